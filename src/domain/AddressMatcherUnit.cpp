/*
 * Matches written place and street names against the home region's city rows and against a place's
 * street rows. Rows are read into a TIndex, which holds the entries plus a hash from normalized
 * name to entry positions. Places are read on the first FindPlace, and the streets of each city_id
 * on the first FindStreet for it; both are then cached. Fitting collects rows by name, with an
 * optional abbreviation that must match the row's. FindPlace keeps cities and settlements lying
 * below every earlier comma part, and Decide turns the positions into Found, Ambiguous or
 * NotFound. A failed read gives Failed.
 */
#include "domain/AddressMatcherUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/HomeRegionUnit.h"

#include <QSet>

#include <algorithm>

namespace {

const QString kLeadIn = QStringLiteral("Ошибка при чтении справочника адресов.\r\n");

// The part of a code that names a place and every place below it:
// "37002" for the district 37002000000.
QString AncestorPrefix(const QString &cityId)
{
    // Drops trailing groups of three zeros, at most three times, stopping at a group that is not
    // all zeros. Example: 37002000000 loses 000 twice and gives 37002; 37000000000 gives 37; a
    // settlement such as 37002001005 keeps all 11 digits.
    QString prefix = cityId;
    for (const int width : {3, 3, 3}) {
        if (prefix.size() > 2 && prefix.right(width) == QString(width, QLatin1Char('0')))
            prefix.chop(width);
        else
            break;
    }
    return prefix;
}

// A city or a settlement: what may hold streets or stand alone.
bool IsPlace(const QString &cityId)
{
    // True when the city part (digits 6 to 8) or the settlement part (digits 9 to 11) is not 000,
    // so regions and districts never count as places.
    return cityId.size() == 11 &&
           (cityId.mid(5, 3) != QLatin1String("000") || cityId.mid(8, 3) != QLatin1String("000"));
}

} // namespace

TAddressMatcher::TAddressMatcher(TClassConnectionBase *connection) : m_connection(connection)
{
    SetVersion(QStringLiteral("TAddressMatcher"), QStringLiteral("1.0.0.1"), QStringLiteral("15.12.2026\\15.12.2026"));
}

TAddressMatcher::~TAddressMatcher() = default;

QString TAddressMatcher::Normalized(const QString &text)
{
    // simplified collapses inner blanks before lower-casing. The trailing dot is dropped once, so
    // "ул." and "ул" compare equal.
    QString result = text.simplified().toLower();
    result.replace(QChar(0x0451), QChar(0x0435)); // ё as е
    if (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result.trimmed();
}

QString TAddressMatcher::CanonicalSokr(const QString &sokr)
{
    // Spellings documents use for the reference's abbreviations.
    // clang-format off
    static const QHash<QString, QString> spellings = {
        {QStringLiteral("пр-т"), QStringLiteral("пр-кт")},       {QStringLiteral("просп"), QStringLiteral("пр-кт")},
        {QStringLiteral("проспект"), QStringLiteral("пр-кт")},   {QStringLiteral("улица"), QStringLiteral("ул")},
        {QStringLiteral("переулок"), QStringLiteral("пер")},     {QStringLiteral("площадь"), QStringLiteral("пл")},
        {QStringLiteral("бульвар"), QStringLiteral("б-р")},      {QStringLiteral("шоссе"), QStringLiteral("ш")},
        {QStringLiteral("набережная"), QStringLiteral("наб")},   {QStringLiteral("микрорайон"), QStringLiteral("мкр")},
        {QStringLiteral("город"), QStringLiteral("г")},          {QStringLiteral("деревня"), QStringLiteral("д")},
        {QStringLiteral("село"), QStringLiteral("с")},           {QStringLiteral("поселок"), QStringLiteral("п")},
        {QStringLiteral("район"), QStringLiteral("р-н")},        {QStringLiteral("область"), QStringLiteral("обл")},
    };
    // clang-format on
    const QString normal = Normalized(sokr);
    // An unknown spelling comes back normalized as it is, so the reference's own abbreviations
    // pass through unchanged.
    return spellings.value(normal, normal);
}

bool TAddressMatcher::ReadIndex(const QString &sql, const QString &name, const QString &value, TIndex &index)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return false;
    }
    try {
        m_connection->SetSQL(sql);
        m_connection->SetParamValue(value, name);
        if (!m_connection->Execute()) {
            Errors().Add(kLeadIn + m_connection->Errors().GetText());
            return false;
        }
        TDataSet *rows = m_connection->DataSet();
        // Columns are read by position, so every query passed here must select code, name, sokr
        // and datedel in that order.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TEntry entry;
            entry.code = rows->Fields(0).AsString();
            entry.name = Normalized(rows->Fields(1).AsString());
            entry.sokr = CanonicalSokr(rows->Fields(2).AsString());
            // shown keeps the reference's own case and spelling, type first; it becomes the Name
            // and the candidate lines.
            entry.shown = (rows->Fields(2).AsString() + QLatin1Char(' ') + rows->Fields(1).AsString()).trimmed();
            // Any non-null datedel marks the row deleted, whatever its value.
            entry.deleted = !rows->Fields(3).IsNull();
            // Several rows may share a name; the hash maps the name to all their positions, in the
            // query's order.
            index.byName[entry.name] << static_cast<int>(index.entries.size());
            index.entries << entry;
        }
        rows->Close();
        return true;
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return false;
    }
}

bool TAddressMatcher::LoadPlaces()
{
    // Once loaded, places are never re-read. A failed load leaves the flag false, so the next call
    // tries again.
    if (m_placesLoaded)
        return true;
    // Reset first so that a retry after a failed, partly filled read starts from an empty index.
    m_places = TIndex();
    m_placesLoaded = ReadIndex(
        QStringLiteral(
            "select city_id, name, sokr, datedel from city where city_id starting with :region order by city_id"),
        QStringLiteral("region"), QString(kHomeRegion), m_places);
    return m_placesLoaded;
}

bool TAddressMatcher::LoadStreets(const QString &cityId)
{
    if (m_streets.contains(cityId))
        return true;
    TIndex index;
    if (!ReadIndex(QStringLiteral(
                       "select street_id, name, sokr, datedel from street where city_id=:city_id order by street_id"),
                   QStringLiteral("city_id"), cityId, index))
        return false;
    // Only a complete read is cached; after a failure the place has no entry and the next
    // FindStreet reads it again.
    m_streets.insert(cityId, index);
    return true;
}

QList<int> TAddressMatcher::Fitting(const TIndex &index, const QString &text)
{
    const QString t = Normalized(text);
    // The exact name comes first: "ленина" finds every row named so, whatever its abbreviation.
    QList<int> found = index.byName.value(t);
    if (t.isEmpty())
        return found;
    // An abbreviation before the name ("ул. ленина", "ул.ленина", "ул ленина")
    // or after it ("ленина ул"); the row must carry that abbreviation.
    auto add = [&](const QString &name, const QString &sokr) {
        for (const int i : index.byName.value(name.trimmed()))
            if (index.entries.at(i).sokr == CanonicalSokr(sokr) && !found.contains(i))
                found << i;
    };
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    // A dot before the first blank splits "ул.ленина" into "ул" and "ленина"; dot > 0 skips a text
    // that starts with a dot.
    if (dot > 0 && (blank < 0 || dot < blank))
        add(t.mid(dot + 1), t.left(dot));
    if (blank > 0) {
        // Example: "ул ленина" tries name "ленина" with abbreviation "ул", then name "ул" with
        // abbreviation "ленина". Only the first can fit, because add compares the row's
        // abbreviation.
        add(t.mid(blank + 1), t.left(blank));
        const qsizetype last = t.lastIndexOf(QLatin1Char(' '));
        add(t.left(last), t.mid(last + 1));
        // Abbreviations of two words ("тер. снт").
        const qsizetype second = t.indexOf(QLatin1Char(' '), blank + 1);
        // Example: "тер. снт березка" also tries name "березка" under the two-word abbreviation
        // "тер. снт".
        if (second > 0)
            add(t.mid(second + 1), t.left(second));
    }
    // found holds no duplicates, in the order the attempts added them.
    return found;
}

TAddressMatcher::TMatch TAddressMatcher::Decide(const TIndex &index, const QList<int> &fitting, const QString &text,
                                                const QString &what)
{
    TMatch match;
    QList<int> live;
    QList<int> deleted;
    // Deleted rows are set aside: they never make a match and only change the NotFound reason.
    for (const int i : fitting)
        (index.entries.at(i).deleted ? deleted : live) << i;
    // Exactly one live row is Found, even when deleted rows share its name.
    if (live.size() == 1) {
        match.Result = TResult::Found;
        match.Code = index.entries.at(live.first()).code;
        match.Name = index.entries.at(live.first()).shown;
        return match;
    }
    if (live.size() > 1) {
        match.Result = TResult::Ambiguous;
        match.Reason = what + QStringLiteral(" \"") + text + QStringLiteral("\" неоднозначно");
        // Each candidate line is the code, a blank and the shown name, in the order of fitting.
        for (const int i : live)
            match.Candidates << index.entries.at(i).code + QLatin1Char(' ') + index.entries.at(i).shown;
        return match;
    }
    match.Result = TResult::NotFound;
    match.Reason = what + QStringLiteral(" \"") + text + QStringLiteral("\" не найдено в справочнике");
    if (!deleted.isEmpty())
        match.Reason += QStringLiteral(" (есть только помеченные как удаленные)");
    return match;
}

TAddressMatcher::TMatch TAddressMatcher::FindPlace(const QString &text)
{
    TMatch match;
    if (!LoadPlaces()) {
        match.Result = TResult::Failed;
        match.Reason = Errors().GetText();
        return match;
    }
    QStringList parts = text.split(QLatin1Char(','));
    // The text after the last comma is the place itself, and every part before it only narrows the
    // choice. A text without commas leaves parts empty.
    const QString place = parts.takeLast().trimmed();
    // The place itself: the rows of cities and settlements only, below every
    // part written before it.
    QSet<int> kept;
    for (const int i : Fitting(m_places, place))
        if (IsPlace(m_places.entries.at(i).code))
            kept.insert(i);
    // For each earlier part, a kept place survives only if it lies strictly below some row that
    // fits that part, judged by code prefixes.
    for (const QString &part : std::as_const(parts)) {
        if (part.trimmed().isEmpty())
            continue;
        QStringList prefixes;
        for (const int i : Fitting(m_places, part))
            prefixes << AncestorPrefix(m_places.entries.at(i).code);
        for (auto it = kept.begin(); it != kept.end();) {
            const QString &code = m_places.entries.at(*it).code;
            bool below = false;
            for (const QString &prefix : std::as_const(prefixes))
                below = below || (code.startsWith(prefix) && AncestorPrefix(code) != prefix);
            it = below ? std::next(it) : kept.erase(it);
        }
    }
    // QSet has no order; sorting the positions restores the reference's city_id order for the
    // candidate list.
    QList<int> ordered(kept.begin(), kept.end());
    std::sort(ordered.begin(), ordered.end());
    // The reason quotes the whole written text, commas included, with its blanks collapsed.
    return Decide(m_places, ordered, text.simplified(), QStringLiteral("Населенный пункт"));
}

TAddressMatcher::TMatch TAddressMatcher::FindStreet(const QString &cityId, const QString &text)
{
    TMatch match;
    if (!LoadStreets(cityId)) {
        match.Result = TResult::Failed;
        match.Reason = Errors().GetText();
        return match;
    }
    // LoadStreets has just made sure the key exists, so operator[] finds it rather than inserting
    // an empty index.
    const TIndex &streets = m_streets[cityId];
    return Decide(streets, Fitting(streets, text), text.simplified(), QStringLiteral("Улица"));
}
