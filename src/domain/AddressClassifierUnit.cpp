/*
 * Reads the city and street reference tables for the address dialog through one connection. Name
 * look-ups and the has-any-rows checks all go through Text, which runs a parameterised
 * single-value query and turns an exception into an error line plus an empty optional.
 * PickerStatement is static and needs no connection. It splices the digit parts of a code into the
 * statement of the list for each level, and falls back to an all-zero code when the given text is
 * not digits.
 */
#include "domain/AddressClassifierUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/SqlLiteralUnit.h"

namespace {

// Prefix of every error line that Text adds, placed before the exception's own text.
const QString kLeadIn = QStringLiteral("Произошла ошибка при выполнении запроса!\r\n");

// Shared select list of the four place levels. It ends in "where " so each level appends only its
// condition, and colorfont is 'clRed' for rows that carry a datedel.
const QString kCityColumns = QStringLiteral(
    "select name, city_id, sokr, indx, dateoper, okato,dateins,datedel,case when datedel is not null then 'clRed' "
    "end colorfont from city where ");

} // namespace

TAddressClassifier::TAddressClassifier(TClassConnectionBase *connection) : m_connection(connection)
{
    SetVersion(QStringLiteral("TAddressClassifier"), QStringLiteral("1.0.0.1"),
               QStringLiteral("15.12.2026\\15.12.2026"));
}

TAddressClassifier::~TAddressClassifier() = default;

std::optional<QString> TAddressClassifier::Text(const QString &sql, const QVariantList &values,
                                                const QStringList &names)
{
    // With no connection the answer is an empty string, not nullopt, so HasPlaces and HasStreets
    // then report false rather than a failure.
    if (!m_connection)
        return QString();
    try {
        // The value query shows its own failure.
        return m_connection->GetValueParams(values, names, sql).toString();
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        // nullopt tells callers the query failed, as distinct from an empty text, which means no
        // row matched.
        return std::nullopt;
    }
}

std::optional<QString> TAddressClassifier::PlaceName(const QString &cityId, bool typeFirst)
{
    // typeFirst only swaps the order of the two columns in the concatenation; city_id is bound as
    // a parameter.
    return Text(typeFirst ? QStringLiteral("select sokr||' '||name from city where city_id=:city_id")
                          : QStringLiteral("select name||' '||sokr from city where city_id=:city_id"),
                {cityId}, {QStringLiteral("city_id")});
}

std::optional<QString> TAddressClassifier::StreetName(const QString &cityId, const QString &streetId)
{
    return Text(QStringLiteral("select sokr||' '||name from street where city_id=:city_id and street_id=:street_id"),
                {cityId, streetId}, {QStringLiteral("city_id"), QStringLiteral("street_id")});
}

std::optional<bool> TAddressClassifier::HasPlaces()
{
    // An empty text means the table has no rows; the first value is read only to see whether it
    // exists.
    const auto first = Text(QStringLiteral("select first 1 city_id from city"), {}, {});
    if (!first)
        return std::nullopt;
    return !first->isEmpty();
}

std::optional<bool> TAddressClassifier::HasStreets()
{
    const auto first = Text(QStringLiteral("select first 1 city_id from street"), {}, {});
    if (!first)
        return std::nullopt;
    return !first->isEmpty();
}

QString TAddressClassifier::PickerStatement(int level, const QString &given)
{
    // The list's grid runs its text as it stands: only digits reach it.
    const QString code = SqlLiteral::IsDigits(given) ? given : QStringLiteral("000000000000000");
    // A 15-digit code splits 2+3+3+3+4 into region, district, city, settlement and street; the
    // first three parts build the like patterns below.
    const QString region = code.mid(0, 2);
    const QString district = code.mid(2, 3);
    const QString city = code.mid(5, 3);
    switch (level) {
    case lvRegion:
        // Regions are the rows whose last nine digits are zero, with the all-zero id left out; '_'
        // matches any one character.
        return kCityColumns + QStringLiteral("city_id<>'00000000000' and city_id like '__000000000'");
    case lvDistrict:
        // Example: region 37 gives city_id<>'37000000000' and city_id like '37___000000', so the
        // region's own row drops out and only its districts remain.
        return kCityColumns + QStringLiteral("city_id<>'") + region + QStringLiteral("000000000' and city_id like '") +
               region + QStringLiteral("___000000'");
    case lvCity:
        return kCityColumns + QStringLiteral("city_id like '") + region + district +
               QStringLiteral("___000' and substring(city_id from 6 for 3)<>'000'");
    case lvSettlement:
        // For settlements the first eight digits are fixed and the last three must not be 000,
        // which would be the city's own row.
        return kCityColumns + QStringLiteral("city_id like '") + region + district + city +
               QStringLiteral("___' and substring(city_id from 9 for 3)<>'000'");
    default:
        // Any other level, lvStreet included, lists the streets of the place whose city_id is the
        // first 11 digits of code. addrmain shows the main address of rows that have a street_idm.
        return QStringLiteral(
                   "select name, city_id, street_id, sokr, indx,street_npp,city_idm,street_idm,dateoper,datedel,"
                   "dateins ,case when t.street_idm is not null then (select p.saddr from "
                   "getaddr2(t.city_idm,t.street_idm,null,null) p)||' ['||t.city_idm||t.street_idm||']' end addrmain "
                   ",case when t.datedel is not null then 'clRed' end colorfont ,case when t.street_idm is not null "
                   "then 'clYellow' end colorbrush_addrmain from street t where city_id='") +
               code.mid(0, 11) + QStringLiteral("'");
    }
}
