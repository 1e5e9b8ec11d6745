#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TBatchInsert;
class TClassConnectionBase;

// The address rows of one sector (ma_addr): what the sector address lists
// ask before they add (does another sector of the same age category serve
// the address, does the sector already hold the whole street, which rows a
// whole street makes redundant) and the statements that add, change and
// delete rows.
//
// It runs everything on the connection it is given (the list's execution
// connection) and never commits: a screen makes one transaction of a whole
// operation and commits or rolls it back. Failures return an empty value or
// false with one line in Errors().
class TSectorAddressBook : public TClassBaseOne {
public:
    explicit TSectorAddressBook(TClassConnectionBase *connection = nullptr);
    ~TSectorAddressBook() override;

    // Drops the rows AddHouses left waiting.
    void SetConnection(TClassConnectionBase *connection);
    TClassConnectionBase *Connection() const { return m_connection; }

    // The sector the rows belong to.
    QString Guid;
    int LpuCode = 0;
    // 0 adults, 1 children, 2 both: only sectors of the same category compete.
    int Atp = 0;
    // Written into oper_id; not a number writes null.
    QString OperatorId;

    // The sector holds the whole street (house 0), or the whole settlement
    // the street lies in.
    std::optional<bool> HasWholeStreet(const QString &cityId, const QString &streetId);
    // The sector holds rows of the street (streetId given) or of the
    // settlement code (streetId empty).
    std::optional<bool> HasRowsOf(const QString &cityId, const QString &streetId);

    // The entries of houses ("12", "12 В") that another sector of the same
    // institution and age category serves: the same house and index on the
    // same street (or one the reference declares the same), or that street
    // whole. In the order of houses.
    std::optional<QStringList> IntersectingHouses(const QString &cityId, const QString &streetId,
                                                  const QStringList &houses);
    // Rows of other sectors of the same category on the street (any house),
    // or in the settlement code (streetId empty).
    std::optional<qint64> IntersectionsOf(const QString &cityId, const QString &streetId);
    // The entries of houses the sector already holds on the street.
    std::optional<QStringList> HousesAlreadyThere(const QString &cityId, const QString &streetId,
                                                  const QStringList &houses);

    // Deletes the sector's rows of the street (streetId given) or of the
    // settlement code (streetId empty).
    bool DeleteRowsOf(const QString &cityId, const QString &streetId);
    // One row per entry ("12" or "12 В"), one prepared statement for all; it
    // stops at the first failure with the house named in Errors().
    bool InsertHouses(const QString &cityId, const QString &streetId, const QStringList &houses);
    // The same rows for a long list: they wait and go many to a round trip,
    // reaching the database at the latest with FlushHouses (call it before
    // anything reads or deletes the sector's rows, and before the commit).
    // A failure (here or in FlushHouses) names the house in Errors(), and
    // FailedHouse() is its number among every house added this way (from
    // 0); the caller rolls back.
    bool AddHouses(const QString &cityId, const QString &streetId, const QStringList &houses);
    bool FlushHouses();
    qint64 FailedHouse() const { return m_failedHouse; }
    // What became of a moved row: moved; not moved because the sector
    // holds the new address already (nothing changed, nothing in Errors());
    // or not moved for another reason (the statement failed, or the row is
    // gone), with the reason in Errors().
    enum class THouseUpdate { Updated, AlreadyThere, Failed };
    // Moves one row to a new place.
    THouseUpdate UpdateHouse(const QString &oldCityId, const QString &oldStreetId, const QString &oldHouse,
                             const QString &oldIndex, const QString &cityId, const QString &streetId,
                             const QString &house, const QString &index);

    // "12 В" into "12" and "В"; "12" into "12" and "".
    static void SplitHouse(const QString &entry, QString &house, QString &index);

private:
    std::optional<qint64> Count(const QString &sql, const QStringList &names, const QVariantList &values);
    QVariant OperatorValue() const;
    bool BatchFailed();

    TClassConnectionBase *m_connection = nullptr;
    std::unique_ptr<TBatchInsert> m_batch;
    // The entries of the houses added to the batch, in their order.
    QStringList m_batchHouses;
    qint64 m_failedHouse = -1;
};
