#pragma once

#include "domain/AddressMatcherUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TClassConnectionBase;

// One row of a list of addresses as read from a file.
struct TAddressListRow {
    int Line = 0; // of the file (a workbook's row), for the messages
    QString Settlement;
    QString Street;
    QString Houses;
};

// Adds a list of addresses (settlement, street, houses) to one sector, with
// the rules of the address dialog and the sector's address lists: the rows
// they would store for the same input (a whole street is house 0, a whole
// settlement street "0000" and house 0, a range one row per house), the same
// checks (a house on a street the sector holds whole is refused; a street
// and its houses in one list are a conflict) and the same questions (an
// address another sector of the same age category serves; the sector's
// rows made redundant by a whole street or settlement).
//
// Prepare matches every row and checks it against the sector as it stands;
// nothing is written. Apply asks the questions through the answers given,
// then writes every accepted row in one transaction, or nothing.
class TSectorAddressImport : public TClassBaseOne {
public:
    explicit TSectorAddressImport(TClassConnectionBase *connection = nullptr);
    ~TSectorAddressImport() override;

    void SetConnection(TClassConnectionBase *connection);

    // The sector, as TSectorAddressBook takes it.
    QString Guid;
    int LpuCode = 0;
    int Atp = 0;
    QString OperatorId;

    enum class TState {
        Adds,      // matched, adds houses
        Nothing,   // matched, everything is in the sector already
        NotFound,  // no place or street of that name
        Ambiguous, // several of that name: Candidates
        Invalid,   // a house list or place the dialog refuses
        Refused,   // the sector holds the street or settlement whole
        Conflict,  // a street (settlement) whole and its houses in one list
    };

    struct TItem {
        TAddressListRow Row;
        TState State = TState::NotFound;
        QString Reason;
        QStringList Candidates;
        QString CityId;
        QString StreetId;     // "0000": the settlement itself
        QString AddressText;  // "г Иваново, ул Ленина"
        QStringList Entries;  // the house list read ("1-15", "20 А"); {"0"}: whole
        QStringList Houses;   // the rows to add, one entry a house ("0" whole)
        QStringList Already;  // held by the sector already (or earlier in the list)
        QStringList Crossing; // of Houses: served by another sector of the same age category
        // A whole street (settlement) while the sector holds houses of it.
        bool HoldsRows = false;

        bool Matched() const { return State == TState::Adds || State == TState::Nothing; }
        bool WholeStreet() const { return Entries == QStringList{QStringLiteral("0")}; }
        // "Строка 3: ...", what the row does or why it cannot.
        QString Describe() const;
    };
    QList<TItem> Items;

    // Matches and checks the rows; false (reason in Errors()) only when the
    // database fails.
    bool Prepare(const QList<TAddressListRow> &rows);
    int MatchedCount() const;
    int UnmatchedCount() const;
    // The houses the matched rows would add.
    int HouseCount() const;

    // The answers Apply asks for. Crossing: mrYes adds the house (or the
    // whole street or settlement), mrNo leaves it, mrCancel ends the import
    // with nothing written. DeleteRows: the sector's rows that a whole
    // street or settlement makes redundant are deleted.
    struct TAnswers {
        std::function<int(const TItem &item, const QString &house)> Crossing;
        std::function<bool(const TItem &item)> DeleteRows;
    };
    enum class TApply { Applied, Cancelled, Failed };
    // Writes the matched rows (the unmatched are left out) in one
    // transaction, committed at the end; Added: the rows inserted.
    TApply Apply(const TAnswers &answers);
    int Added = 0;

    // The questions of the sector's address lists, word for word.
    static QString CrossingQuestion(const TItem &item, const QString &house);
    static QString DeleteRowsQuestion(const TItem &item);
    static const QString &WholeStreetText();

    // "1-15, 20; 22а" into the house list's lines ("1-15", "20", "22 а").
    static QStringList HouseLines(const QString &text);

private:
    struct THeld;
    bool LoadHeld(THeld &held);
    void Match(TItem &item);
    void Check(TItem &item, THeld &held);

    TClassConnectionBase *m_connection = nullptr;
    std::unique_ptr<TAddressMatcher> m_matcher;
};
