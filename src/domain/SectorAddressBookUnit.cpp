/*
 * Answers the sector address lists' questions about one sector's ma_addr rows and writes those
 * rows, all on the connection it was given and never committing. Counting questions go through
 * Count, which sets the statement, binds parameters by name and reads the first field of the
 * result. List questions read rows into a set of "house index" keys and return the caller's
 * entries that match, in the caller's order. Rows are written in one of two ways: InsertHouses
 * runs one prepared insert per house, while AddHouses hands rows to a TBatchInsert that is created
 * on first use and written out by FlushHouses. m_batchHouses runs parallel to the batch, so a
 * failed batch row can be traced back to its house. Each failure adds one line to Errors(),
 * starting with the shared lead-in, and returns an empty value, false or Failed.
 */
#include "domain/SectorAddressBookUnit.h"

#include "database/BatchInsertUnit.h"
#include "database/ClassConnectionBaseUnit.h"

#include <QDateTime>
#include <QSet>

namespace {

// Put before every error line this class adds, so the user can tell which part of the work failed.
const QString kLeadIn = QStringLiteral("Ошибка при работе с адресами участка.\r\n");

// The parameters are named after their columns. InsertHouses binds the seven values that are the
// same for every row once, then rebinds only house and ind_house for each entry.
const QString kInsert =
    QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,dateoper,oper_id) "
                   "values (:guid,:lpunpp,:city_id,:street_id,:house,:ind_house,:dateins,:dateoper,:oper_id)");

// Builds a row's key in the same form the lists use for an entry, so a row read as ("12", "В")
// compares equal to the entry "12 В". With an empty index the key is just the house, "12".
QString Key(const QString &house, const QString &index)
{
    return index.isEmpty() ? house : house + QLatin1Char(' ') + index;
}

} // namespace

TSectorAddressBook::TSectorAddressBook(TClassConnectionBase *connection) : m_connection(connection)
{
    SetVersion(QStringLiteral("TSectorAddressBook"), QStringLiteral("1.0.0.1"),
               QStringLiteral("14.12.2026\\14.12.2026"));
}

TSectorAddressBook::~TSectorAddressBook() = default;

void TSectorAddressBook::SetConnection(TClassConnectionBase *connection)
{
    // The batch was built on the previous connection. Dropping it discards any rows still waiting,
    // and clearing m_batchHouses with it keeps the batch's row numbers in step with the entries.
    m_connection = connection;
    m_batch.reset();
    m_batchHouses.clear();
}

// Splits at the first blank only. "12 В" gives "12" and "В", "12 к 2" gives "12" and "к 2", and an
// entry with no blank gives an empty index.
void TSectorAddressBook::SplitHouse(const QString &entry, QString &house, QString &index)
{
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    house = blank < 0 ? entry : entry.left(blank);
    index = blank < 0 ? QString() : entry.mid(blank + 1);
}

// " 42 " gives 42. An empty or non-numeric OperatorId gives a null QVariant, so oper_id is written
// as null rather than 0.
QVariant TSectorAddressBook::OperatorValue() const
{
    bool ok = false;
    const int id = OperatorId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant();
}

// Values are bound to names by position; values.value(i) gives an invalid QVariant when values is
// shorter than names. The result is the first column of the first row, read as qint64. An
// exception from the connection becomes an error line and an empty value.
std::optional<qint64> TSectorAddressBook::Count(const QString &sql, const QStringList &names,
                                                const QVariantList &values)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return std::nullopt;
    }
    try {
        m_connection->SetSQL(sql);
        for (int i = 0; i < names.size(); ++i)
            m_connection->SetParamValue(values.value(i), names[i]);
        if (!m_connection->Execute()) {
            Errors().Add(kLeadIn + m_connection->Errors().GetText());
            return std::nullopt;
        }
        return m_connection->GetFieldValue(0).toLongLong();
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return std::nullopt;
    }
}

std::optional<bool> TSectorAddressBook::HasWholeStreet(const QString &cityId, const QString &streetId)
{
    // Only rows with house 0 count, on either the street itself or street '0000' of the same city.
    // So a sector row (city, '0000', 0) answers true for every street of that city.
    const auto count = Count(QStringLiteral("select count(*) from ma_addr where guid=:guid and house=0 and "
                                            "city_id=:city_id and (street_id='0000' or street_id=:street_id)"),
                             {QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")},
                             {Guid, cityId, streetId});
    if (!count)
        return std::nullopt;
    return *count > 0;
}

std::optional<bool> TSectorAddressBook::HasRowsOf(const QString &cityId, const QString &streetId)
{
    // An empty streetId widens the count to every row the sector has under that city_id, whatever
    // its street.
    const auto count =
        streetId.isEmpty()
            ? Count(QStringLiteral("select count(*) from ma_addr where guid=:guid and city_id=:city_id"),
                    {QStringLiteral("guid"), QStringLiteral("city_id")}, {Guid, cityId})
            : Count(QStringLiteral(
                        "select count(*) from ma_addr where guid=:guid and city_id=:city_id and street_id=:street_id"),
                    {QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")},
                    {Guid, cityId, streetId});
    if (!count)
        return std::nullopt;
    return *count > 0;
}

std::optional<qint64> TSectorAddressBook::IntersectionsOf(const QString &cityId, const QString &streetId)
{
    // The join keeps only rows of other sectors (guid<>) of the same institution whose sector has
    // the same atp. The street condition is appended only when a street is given; otherwise the
    // count covers the whole settlement code. Every house counts, including 0.
    QString sql = QStringLiteral("select count(*) from ma_addr ma join ma_sector ms on ma.guid=ms.guid and "
                                 "ms.atp=:atp and ma.lpunpp=:lpunpp and ma.guid<>:guid and ma.city_id=:city_id");
    QStringList names = {QStringLiteral("atp"), QStringLiteral("lpunpp"), QStringLiteral("guid"),
                         QStringLiteral("city_id")};
    QVariantList values = {Atp, LpuCode, Guid, cityId};
    if (!streetId.isEmpty()) {
        sql += QStringLiteral(" and ma.street_id=:street_id");
        names << QStringLiteral("street_id");
        values << streetId;
    }
    return Count(sql, names, values);
}

std::optional<QStringList> TSectorAddressBook::IntersectingHouses(const QString &cityId, const QString &streetId,
                                                                  const QStringList &houses)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return std::nullopt;
    }
    // One look at the street for the whole list: another sector's house 0
    // meets every house, otherwise the same house and index. The street
    // counts together with the streets the reference declares the same one
    // (merged into it, or the one it is merged into: what comparestreet
    // says); they are found first, so that the rows are then read through
    // the index of the institution's places rather than by asking the
    // procedure about every row of the institution.
    QSet<QString> taken;
    bool wholeStreet = false;
    try {
        // The street asked about is always in the list. The union adds the streets merged into it
        // and the street it is merged into, in either direction.
        QList<QPair<QString, QString>> streets = {{cityId, streetId}};
        m_connection->SetSQL(QStringLiteral(
            "select city_id, street_id from street where city_idm=:city_id and street_idm=:street_id union "
            "select city_idm, street_idm from street where city_id=:city_id2 and street_id=:street_id2 and "
            "city_idm is not null and street_idm is not null"));
        m_connection->SetParams({cityId, streetId, cityId, streetId},
                                {QStringLiteral("city_id"), QStringLiteral("street_id"), QStringLiteral("city_id2"),
                                 QStringLiteral("street_id2")});
        if (!m_connection->Execute()) {
            Errors().Add(kLeadIn + m_connection->Errors().GetText());
            return std::nullopt;
        }
        TDataSet *same = m_connection->DataSet();
        for (same->First(); !same->Eof(); same->Next()) {
            const QPair<QString, QString> street(same->Fields(0).AsString(), same->Fields(1).AsString());
            // Skips a street that was already found, so a pair returned by both halves of the
            // union is read only once.
            if (!streets.contains(street))
                streets << street;
        }
        same->Close();

        // The statement is set once and only its parameters change for each street. Casting the
        // house to integer makes it read back as the same digits an entry carries, so the keys
        // compare with the caller's entries.
        m_connection->SetSQL(QStringLiteral(
            "select distinct cast(ma.house as integer), ma.ind_house from ma_addr ma join ma_sector ms on "
            "ma.guid=ms.guid and ms.atp=:atp where ma.lpunpp=:lpunpp and ma.guid<>:guid and ma.city_id=:city_id and "
            "ma.street_id=:street_id"));
        for (const auto &[city, street] : std::as_const(streets)) {
            m_connection->SetParams({Atp, LpuCode, Guid, city, street},
                                    {QStringLiteral("atp"), QStringLiteral("lpunpp"), QStringLiteral("guid"),
                                     QStringLiteral("city_id"), QStringLiteral("street_id")});
            if (!m_connection->Execute()) {
                Errors().Add(kLeadIn + m_connection->Errors().GetText());
                return std::nullopt;
            }
            TDataSet *rows = m_connection->DataSet();
            for (rows->First(); !rows->Eof(); rows->Next()) {
                const QString house = rows->Fields(0).AsString();
                // House 0 on any of the matched streets means another sector serves the whole
                // street. Every entry is then returned: with ["12", "14 А"] both come back.
                if (house == QLatin1String("0"))
                    wholeStreet = true;
                taken.insert(Key(house, rows->Fields(1).AsString()));
            }
            rows->Close();
        }
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return std::nullopt;
    }
    // Keeps the caller's order, and keeps any entry the caller repeated.
    QStringList result;
    for (const QString &entry : houses)
        if (wholeStreet || taken.contains(entry))
            result << entry;
    return result;
}

// Reads only this sector's rows on exactly this street; unlike IntersectingHouses, it ignores
// merged streets and other sectors. A house 0 row has the key "0", so it matches only the entry
// "0".
std::optional<QStringList> TSectorAddressBook::HousesAlreadyThere(const QString &cityId, const QString &streetId,
                                                                  const QStringList &houses)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return std::nullopt;
    }
    QSet<QString> held;
    try {
        m_connection->SetSQL(QStringLiteral("select cast(house as integer), ind_house from ma_addr where guid=:guid "
                                            "and city_id=:city_id and street_id=:street_id"));
        m_connection->SetParams({Guid, cityId, streetId},
                                {QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")});
        if (!m_connection->Execute()) {
            Errors().Add(kLeadIn + m_connection->Errors().GetText());
            return std::nullopt;
        }
        TDataSet *rows = m_connection->DataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            held.insert(Key(rows->Fields(0).AsString(), rows->Fields(1).AsString()));
        rows->Close();
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return std::nullopt;
    }
    QStringList result;
    for (const QString &entry : houses)
        if (held.contains(entry))
            result << entry;
    return result;
}

bool TSectorAddressBook::DeleteRowsOf(const QString &cityId, const QString &streetId)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return false;
    }
    try {
        // With an empty streetId every row of the sector under the city_id is deleted, including a
        // whole-settlement row. The delete stays inside the caller's transaction.
        if (streetId.isEmpty())
            m_connection->SetSQL(QStringLiteral("delete from ma_addr where guid=:guid and city_id=:city_id"));
        else
            m_connection->SetSQL(
                QStringLiteral("delete from ma_addr where guid=:guid and city_id=:city_id and street_id=:street_id"));
        m_connection->SetParamValue(Guid, QStringLiteral("guid"));
        m_connection->SetParamValue(cityId, QStringLiteral("city_id"));
        if (!streetId.isEmpty())
            m_connection->SetParamValue(streetId, QStringLiteral("street_id"));
        if (!m_connection->Execute()) {
            Errors().Add(kLeadIn + m_connection->Errors().GetText());
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return false;
    }
}

bool TSectorAddressBook::InsertHouses(const QString &cityId, const QString &streetId, const QStringList &houses)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return false;
    }
    // Holds the entry being inserted, so the message for an exception names that house. It is
    // empty if the exception comes before the loop starts.
    QString current;
    try {
        m_connection->SetSQL(kInsert);
        // dateins and dateoper get the same timestamp for every row of the call.
        const QDateTime now = QDateTime::currentDateTime();
        m_connection->SetParamValue(Guid, QStringLiteral("guid"));
        m_connection->SetParamValue(LpuCode, QStringLiteral("lpunpp"));
        m_connection->SetParamValue(cityId, QStringLiteral("city_id"));
        m_connection->SetParamValue(streetId, QStringLiteral("street_id"));
        m_connection->SetParamValue(now, QStringLiteral("dateins"));
        m_connection->SetParamValue(now, QStringLiteral("dateoper"));
        m_connection->SetParamValue(OperatorValue(), QStringLiteral("oper_id"));
        for (const QString &entry : houses) {
            current = entry;
            QString house;
            QString index;
            SplitHouse(entry, house, index);
            // The house column takes the number and ind_house the rest: "12 В" writes 12 and "В".
            m_connection->SetParamValue(house.toInt(), QStringLiteral("house"));
            m_connection->SetParamValue(index, QStringLiteral("ind_house"));
            // Rows inserted before a failure stay in the transaction; the caller rolls them back.
            if (!m_connection->Execute()) {
                Errors().Add(kLeadIn + QStringLiteral("Дом ") + entry + QStringLiteral(": ") +
                             m_connection->Errors().GetText());
                return false;
            }
        }
        return true;
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + QStringLiteral("Дом ") + current + QStringLiteral(": ") + ExceptionText(e));
        return false;
    }
}

bool TSectorAddressBook::AddHouses(const QString &cityId, const QString &streetId, const QStringList &houses)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return false;
    }
    // Created on the first call. The nine columns follow kInsert's order, and the values given to
    // Add below must keep that order.
    if (!m_batch)
        m_batch = std::make_unique<TBatchInsert>(
            *m_connection, QStringLiteral("ma_addr"),
            QStringList{QStringLiteral("guid"), QStringLiteral("lpunpp"), QStringLiteral("city_id"),
                        QStringLiteral("street_id"), QStringLiteral("house"), QStringLiteral("ind_house"),
                        QStringLiteral("dateins"), QStringLiteral("dateoper"), QStringLiteral("oper_id")});
    const QDateTime now = QDateTime::currentDateTime();
    const QVariant oper = OperatorValue();
    for (const QString &entry : houses) {
        QString house;
        QString index;
        SplitHouse(entry, house, index);
        // The entry is appended before Add, so m_batchHouses holds every row handed to the batch,
        // including the one being added. Add may send earlier rows, so a failure reported here can
        // belong to a previous house; BatchFailed looks that up.
        m_batchHouses << entry;
        try {
            if (!m_batch->Add({Guid, LpuCode, cityId, streetId, house.toInt(), index, now, now, oper}))
                return BatchFailed();
        } catch (const std::exception &e) {
            // An exception blames the entry just appended, the last one in m_batchHouses.
            m_failedHouse = m_batchHouses.size() - 1;
            Errors().Add(kLeadIn + QStringLiteral("Дом ") + entry + QStringLiteral(": ") + ExceptionText(e));
            return false;
        }
    }
    return true;
}

bool TSectorAddressBook::FlushHouses()
{
    try {
        // With no batch nothing was ever added, so there is nothing to write and the result is
        // true. Otherwise the result is Flush's; on failure BatchFailed records the failed row and
        // returns false. Rows that are never flushed are never written.
        return !m_batch || m_batch->Flush() || BatchFailed();
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return false;
    }
}

bool TSectorAddressBook::BatchFailed()
{
    // Without a row of its own the failure was the statement's, not a house's.
    m_failedHouse = m_batch->FailedRow();
    // A row number outside m_batchHouses, such as -1, gives a message with no house named, only
    // the batch's own text. FailedHouse() reports that same number.
    const QString house = m_failedHouse >= 0 && m_failedHouse < m_batchHouses.size()
                              ? QStringLiteral("Дом ") + m_batchHouses.at(m_failedHouse) + QStringLiteral(": ")
                              : QString();
    Errors().Add(kLeadIn + house + m_batch->Errors().GetText());
    return false;
}

TSectorAddressBook::THouseUpdate TSectorAddressBook::UpdateHouse(const QString &oldCityId, const QString &oldStreetId,
                                                                 const QString &oldHouse, const QString &oldIndex,
                                                                 const QString &cityId, const QString &streetId,
                                                                 const QString &house, const QString &index)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return THouseUpdate::Failed;
    }
    // The duplicate is looked for first, so that it is told apart from
    // every other refusal of the statement.
    const bool moved =
        cityId != oldCityId || streetId != oldStreetId || house.toInt() != oldHouse.toInt() || index != oldIndex;
    if (moved) {
        const auto there =
            Count(QStringLiteral("select count(*) from ma_addr where guid=:guid and city_id=:city_id and "
                                 "street_id=:street_id and house=:house and ind_house=:ind_house"),
                  {QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id"),
                   QStringLiteral("house"), QStringLiteral("ind_house")},
                  {Guid, cityId, streetId, house.toInt(), index});
        if (!there)
            return THouseUpdate::Failed;
        // AlreadyThere returns without touching the row and without adding an error line.
        if (*there > 0)
            return THouseUpdate::AlreadyThere;
    }
    try {
        // The old row is found by every column of its address, with the old house compared as a
        // number.
        m_connection->SetSQL(QStringLiteral(
            "update ma_addr set city_id=:city_id,street_id=:street_id,house=:house,ind_house=:ind_house,"
            "dateoper=:dateoper,oper_id=:oper_id where guid=:guid and city_id=:old_cid and street_id=:old_sid and "
            "house=:old_hs and ind_house=:old_ihs"));
        m_connection->SetParams({cityId, streetId, house.toInt(), index, QDateTime::currentDateTime(), OperatorValue(),
                                 Guid, oldCityId, oldStreetId, oldHouse.toInt(), oldIndex},
                                {QStringLiteral("city_id"), QStringLiteral("street_id"), QStringLiteral("house"),
                                 QStringLiteral("ind_house"), QStringLiteral("dateoper"), QStringLiteral("oper_id"),
                                 QStringLiteral("guid"), QStringLiteral("old_cid"), QStringLiteral("old_sid"),
                                 QStringLiteral("old_hs"), QStringLiteral("old_ihs")});
        if (!m_connection->Execute()) {
            Errors().Add(kLeadIn + m_connection->Errors().GetText());
            return THouseUpdate::Failed;
        }
        // The code takes RecordCount as the number of rows the update changed. Zero means the old
        // address is no longer the sector's, so Failed is returned with that reason.
        if (m_connection->RecordCount() < 1) {
            Errors().Add(kLeadIn + QStringLiteral("Адреса больше нет в участке: его изменили или удалили на другом "
                                                  "рабочем месте."));
            return THouseUpdate::Failed;
        }
        return THouseUpdate::Updated;
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return THouseUpdate::Failed;
    }
}
