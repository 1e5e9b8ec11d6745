/*
 * Keeps one address as a 15-digit classifier code split into region, district, city, settlement
 * and street, with a five-character level mask. It also holds the house, flat, their indexes, a
 * post index and a list of houses. Setters correct input when AutoCorrect is set and obey enabled
 * flags that cascade: no street means no house, no house means no flat, and a flat forces the
 * house on. The Check methods and Validate add coded errors and warnings, with Validate querying
 * city and street through the connection. GetAddressText builds readable text from the same
 * tables.
 */
#include "domain/ClassAddressUnit.h"

#include "domain/HomeRegionUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "foundation/CFUnit.h"

#include <algorithm>

namespace {

// kDigits is the character set KeepDigits keeps; kZeroCode is the empty code SetCodePart starts
// from and GetAddressText treats as no address.
const QString kDigits = QStringLiteral("0123456789");
const QString kZeroCode = QStringLiteral("000000000000000");

// The highest house number an address may carry, and the widest range.
constexpr int kMaxHouse = 1999;
// A house above 999 only warns (W1), and one above kMaxHouse is an error (C11). kMaxRangeSpan
// bounds the end minus the start in CheckHouseRange.
constexpr int kMaxRangeSpan = 200;

// Each message carries its code in brackets: the C lines go to Errors and the W line to Warnings.
const QString kC1 = QStringLiteral("[C1].[Код адреса отсутствует или некорректен.]");
const QString kC2 = QStringLiteral("[C2].[Код НАСЕЛЕННОГО ПУНКТА не найден в справочнике.]");
const QString kC3 = QStringLiteral("[C3].[Код УЛИЦЫ не найден в справочнике.]");
const QString kC4 = QStringLiteral("[C4].[Некорректный населенный пункт.]");
const QString kC5 = QStringLiteral("[C5].[Отсутствует\\некорректен номер дома.]");
const QString kC6 = QStringLiteral("[C6].[Некорректен индекс дома.]");
const QString kC7 = QStringLiteral("[C7].[Некорректен номер квартиры.]");
const QString kC8 = QStringLiteral("[C8].[Некорректен индекс квартиры.]");
const QString kC9 = QStringLiteral("[C9].[Отсутствует номер квартиры.]");
const QString kC10 = QStringLiteral("[C10].[Отсутствует\\некорректен почтовый индекс.]");
const QString kC11 = QStringLiteral("[C11].[Номер дома больше 1999.]");
const QString kC12 = QStringLiteral("[C12].[Пустой массив домов.]");
const QString kW1 = QStringLiteral("[W1].[Номер дома больше 999.]");

bool IsCapitalCyrillic(QChar c)
{
    // Ё lies outside this range, so KeepIndexChars drops it and NormalizeHouseEntry rejects it.
    return c.unicode() >= 0x0410 && c.unicode() <= 0x042F; // А-Я without Ё
}

bool IsDigit(QChar c)
{
    // Only ASCII digits count, unlike QChar::isDigit, which also accepts the digits of other
    // scripts.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QString KeepDigits(const QString &text)
{
    return TClassCFString::KeepChars(text, kDigits);
}

// Digits and the capital letters А-Я of the upper-cased text.
QString KeepIndexChars(const QString &text)
{
    QString result;
    // Text is upper-cased first, so "а" is kept as "А"; Latin letters, punctuation and blanks are
    // dropped.
    for (const QChar c : text.toUpper())
        if (IsDigit(c) || IsCapitalCyrillic(c))
            result.append(c);
    return result;
}

// A text of digits only that fits an integer.
bool ReadNumber(const QString &text, int &value)
{
    // IsDigits comes first because toInt alone would accept a sign or surrounding blanks; a digit
    // string too long for int then fails through ok.
    if (!SqlLiteral::IsDigits(text))
        return false;
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// The value of a digits-only house number; a number too long for an integer
// counts as far beyond any house.
qint64 HouseValue(const QString &digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Example: twenty digits overflow toLongLong and give the maximum, which CheckHouse then
    // rejects as above kMaxHouse.
    return ok ? value : std::numeric_limits<qint64>::max();
}

} // namespace

TClassAddress::TClassAddress(TComponent *owner) : TClassBaseDB(owner)
{
    SetVersion(QStringLiteral("TClassAddress"), QStringLiteral("1.0.0.12"), QStringLiteral("18.06.2010\\06.10.2016"));
    // With an owner the connection comes from it; without one, CountOf and NameOf find nothing, so
    // Validate reports C2.
    if (owner)
        SetConnection(owner);
    Clear();
    // The default code is the home region with every lower part zero.
    DefaultCode = QString(kHomeRegion) + QStringLiteral("0000000000000");
    m_streetEnabled = true;
    m_houseListMode = false;
    m_houseEnabled = true;
    m_flatEnabled = true;
    PostIndexEnabled = true;
}

TClassAddress::~TClassAddress() = default;

const QStringList &TClassAddress::FederalCities()
{
    // Federal cities are compared by their 11-digit city_id; IsFederalCity cuts any longer code to
    // 11 digits first.
    static const QStringList codes = {QStringLiteral("77000000000"), QStringLiteral("78000000000"),
                                      QStringLiteral("92000000000"), QStringLiteral("99000000000")};
    return codes;
}

const TEntityColumns<TClassAddress> &TClassAddress::Columns()
{
    using TColumn = TEntityColumn<TClassAddress>;
    // Clear and Assign both pass this list to EntityColumns, so the list decides which fields they
    // reset and copy.
    static const TEntityColumns<TClassAddress> columns = {
        {&TClassAddress::m_code},
        {&TClassAddress::m_levels},
        {&TClassAddress::m_cityId},
        {&TClassAddress::m_region},
        {&TClassAddress::m_district},
        {&TClassAddress::m_city},
        {&TClassAddress::m_settlement},
        {&TClassAddress::m_streetId},
        {&TClassAddress::m_postIndex},
        {&TClassAddress::m_house},
        {&TClassAddress::m_indHouse},
        {&TClassAddress::m_flat},
        {&TClassAddress::m_flatIndex},
        // How the address is edited, not what it says: Clear keeps it.
        TColumn::Kept(&TClassAddress::DefaultCode),
        TColumn::Kept(TColumn(&TClassAddress::m_streetEnabled)),
        TColumn::Kept(TColumn(&TClassAddress::m_houseListMode)),
        TColumn::Kept(TColumn(&TClassAddress::m_houseEnabled)),
        TColumn::Kept(TColumn(&TClassAddress::m_flatEnabled)),
        TColumn::Kept(TColumn(&TClassAddress::PostIndexEnabled)),
    };
    return columns;
}

void TClassAddress::Clear()
{
    TClassBaseDB::Clear();
    EntityColumns::Clear(*this, Columns());
    // Houses is not among the columns, so it is emptied here by hand.
    Houses.clear();
}

void TClassAddress::Assign(const TClassBaseOne *source)
{
    // Clearing first means that a source which is not a TClassAddress leaves this address empty
    // rather than half-kept.
    Clear();
    TClassBaseDB::Assign(source);
    const auto *address = dynamic_cast<const TClassAddress *>(source);
    if (!address)
        return;
    // The copy takes the source's connection component, so its look-ups run on the same database.
    SetConnection(address->GetConnectionComponent());
    // Houses is not among the columns, so an assigned address starts with an empty house list.
    EntityColumns::Assign(*this, *address, Columns());
}

void TClassAddress::SetCode(const QString &code)
{
    // With AutoCorrect off, a code holding any non-digit is cleared rather than cleaned.
    const QString text = AutoCorrect ? KeepDigits(code) : code;
    if (text.size() != 15 || !SqlLiteral::IsDigits(text)) {
        // A code that is not one never stays half-set: the whole address goes.
        Clear();
        return;
    }
    m_code = text;
    m_cityId = text.left(11);
    m_region = text.mid(0, 2);
    m_district = text.mid(2, 3);
    m_city = text.mid(5, 3);
    m_settlement = text.mid(8, 3);
    m_streetId = text.mid(11, 4);
    // A part counts as present unless all its digits are zero. Example: 370020000000000 gives
    // levels "11000", region and district only.
    auto present = [](const QString &part) { return part.count(QLatin1Char('0')) == part.size() ? '0' : '1'; };
    // After a valid code m_levels always has five characters; Validate and GetAddressText index it
    // from 0 to 4.
    m_levels.clear();
    m_levels += QLatin1Char(present(m_region));
    m_levels += QLatin1Char(present(m_district));
    m_levels += QLatin1Char(present(m_city));
    m_levels += QLatin1Char(present(m_settlement));
    m_levels += QLatin1Char(present(m_streetId));
}

void TClassAddress::SetCodePart(int position, int length, const QString &text)
{
    const QString digits = KeepDigits(text);
    if (digits.size() != length) {
        SetCode(QString());
        return;
    }
    // With no code yet, the part is written into an all-zero code.
    QString code = m_code.isEmpty() ? kZeroCode : m_code;
    code.replace(position - 1, length, digits);
    SetCode(code);
}

void TClassAddress::SetStreetEnabled(bool value)
{
    m_streetEnabled = value;
    // Turning a level off cascades downward: no street leaves no house and so no flat. Turning one
    // on leaves the lower levels as they were.
    if (!value)
        SetHouseEnabled(false);
}

void TClassAddress::SetHouseEnabled(bool value)
{
    m_houseEnabled = value;
    if (!value)
        m_flatEnabled = false;
}

void TClassAddress::SetFlatEnabled(bool value)
{
    m_flatEnabled = value;
    // A flat needs a house, so enabling the flat enables the house too, but not the street.
    if (value)
        m_houseEnabled = true;
}

void TClassAddress::SetHouseListMode(bool value)
{
    m_houseListMode = value;
    // List mode takes its houses from Houses, so the single house, and with it the flat, is
    // disabled.
    if (value)
        SetHouseEnabled(false);
}

void TClassAddress::SetPostIndex(const QString &text)
{
    m_postIndex = text;
    // Without AutoCorrect any text is kept; with it, only exactly six digits survive.
    if (AutoCorrect && !(text.size() == 6 && SqlLiteral::IsDigits(text)))
        m_postIndex.clear();
}

void TClassAddress::SetHouse(const QString &text)
{
    // Clearing first means a disabled house always ends up empty, whatever text is passed.
    m_house.clear();
    if (!m_houseEnabled)
        return;
    m_house = text;
    if (AutoCorrect) {
        m_house = KeepDigits(text);
        int number = 0;
        // A house number that does not fit an int is cleared, and its index goes with it.
        if (!ReadNumber(m_house, number)) {
            m_house.clear();
            m_indHouse.clear();
        }
    }
}

void TClassAddress::SetHouseIndex(const QString &text)
{
    m_indHouse.clear();
    if (!m_houseEnabled)
        return;
    // The index is stored in the form CheckHouseIndex compares against, or empty when it cannot be
    // normalized.
    m_indHouse = AutoCorrect ? NormalizeHouseIndex(text) : text;
}

void TClassAddress::SetFlat(const QString &text)
{
    m_flat.clear();
    if (!m_flatEnabled)
        return;
    m_flat = text;
    if (AutoCorrect) {
        m_flat = KeepDigits(text);
        int number = 0;
        if (!ReadNumber(m_flat, number)) {
            m_flat.clear();
            m_flatIndex.clear();
        }
    }
}

void TClassAddress::SetFlatIndex(const QString &text)
{
    m_flatIndex.clear();
    if (!m_flatEnabled)
        return;
    // A flat index keeps only its first digit or capital letter.
    m_flatIndex = AutoCorrect ? KeepIndexChars(text).left(1) : text;
}

QString TClassAddress::NormalizeHouseIndex(const QString &text)
{
    // Example: "1б" gives "1Б" and "б1" gives "Б1". "12б" gives pattern "001", which is allowed,
    // but a letter may not go with a two-digit number, so the result is empty.
    const QString kept = KeepIndexChars(text);
    if (kept.isEmpty() || kept.size() > 3)
        return QString();
    // A single character, digit or letter, is kept as it is, so a lone "0" passes here.
    if (kept.size() == 1)
        return kept;
    QString pattern;
    QString digits;
    QString letters;
    for (const QChar c : kept) {
        if (IsDigit(c)) {
            pattern += QLatin1Char('0');
            digits += c;
        } else {
            pattern += QLatin1Char('1');
            letters += c;
        }
    }
    // A letter may stand before or after a number, not in its middle, and
    // letters do not split around a digit.
    static const QStringList rejected = {QStringLiteral("101"), QStringLiteral("010"), QStringLiteral("110"),
                                         QStringLiteral("011")};
    if (rejected.contains(pattern))
        return QString();
    // Letters alone, up to three, are kept as they are.
    if (digits.isEmpty())
        return letters;
    // toInt drops leading zeros, so "05" becomes "5". A number of zero is refused, and a letter is
    // allowed only beside a single-digit number.
    const QString number = QString::number(digits.toInt());
    if (number == QLatin1String("0") || (!letters.isEmpty() && number.size() > 1))
        return QString();
    // The letter stays on its side of the number.
    return pattern.startsWith(QLatin1Char('1')) ? letters + number : number + letters;
}

bool TClassAddress::CheckHouseIndex(const QString &index, bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    if (index.isEmpty())
        return true;
    // An index is valid only if it is already in normalized form, so a lower-case or zero-padded
    // index is refused.
    if (index != NormalizeHouseIndex(index)) {
        Errors().Add(kC6);
        return false;
    }
    return true;
}

bool TClassAddress::CheckHouse(const QString &house, const QString &index, bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    if (!SqlLiteral::IsDigits(house)) {
        Errors().Add(kC5);
        return false;
    }
    const qint64 number = HouseValue(house);
    // From 1000 the house warns but still passes unless it is above kMaxHouse. House 0 passes but
    // may not carry an index.
    if (number >= 1000)
        Warnings().Add(kW1);
    if (number > kMaxHouse) {
        Errors().Add(kC11);
        return false;
    }
    if (number == 0 && !index.trimmed().isEmpty()) {
        Errors().Add(kC6);
        return false;
    }
    return index.isEmpty() ? true : CheckHouseIndex(index, false);
}

bool TClassAddress::CheckHouseRange(const QString &from, const QString &to)
{
    // Messages are cleared only by the first check, so the errors of both ends add up.
    const bool fromOk = CheckHouse(from, QString(), true);
    const bool toOk = CheckHouse(to, QString(), false);
    if (!fromOk || !toOk)
        return false;
    const qint64 a = HouseValue(from);
    const qint64 b = HouseValue(to);
    // Example: 10 to 210 passes with a span of 200, while 10 to 211 and 20 to 10 do not; these two
    // failures add no error text.
    return b >= a && b - a <= kMaxRangeSpan;
}

bool TClassAddress::CheckFlat(const QString &flat, const QString &index, bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    // An empty flat is allowed; only an index without a flat is refused (C9).
    if (!flat.isEmpty() && !SqlLiteral::IsDigits(flat)) {
        Errors().Add(kC7);
        return false;
    }
    // The index must be one character, a digit or a capital Cyrillic letter, that KeepIndexChars
    // leaves unchanged.
    if (!index.isEmpty() && (index.size() > 1 || KeepIndexChars(index) != index)) {
        Errors().Add(kC8);
        return false;
    }
    if (!index.isEmpty() && flat.isEmpty()) {
        Errors().Add(kC9);
        return false;
    }
    return true;
}

bool TClassAddress::CheckPostIndex(const QString &index, bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    if (index.size() == 6 && SqlLiteral::IsDigits(index))
        return true;
    Errors().Add(kC10);
    return false;
}

bool TClassAddress::CheckHouses(bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    if (Houses.isEmpty()) {
        Errors().Add(kC12);
        return false;
    }
    for (const QString &entry : std::as_const(Houses)) {
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        // The number is the text before the first blank and the index is the rest, which is the
        // form NormalizeHouseEntry gives for a single house.
        const QString number = blank < 0 ? entry : entry.left(blank);
        const QString index = blank < 0 ? QString() : entry.mid(blank + 1);
        const bool ok = CheckHouse(number, index, false);
        // However many houses exceed 999, the warning stands once.
        Warnings().RemoveDuplicates();
        // Checking stops at the first bad house, so later houses add no errors.
        if (!ok)
            return false;
    }
    return true;
}

bool TClassAddress::IsFederalCity(const QString &cityCode)
{
    return FederalCities().contains(cityCode.left(11));
}

qint64 TClassAddress::CountOf(const QString &sql, const QStringList &names, const QStringList &values)
{
    TClassConnectionBase *connection = Connection();
    // Without a connection, or on an exception, the count is 0, which Validate reports as not
    // found.
    if (!connection)
        return 0;
    try {
        connection->SetSQL(sql);
        for (int i = 0; i < names.size(); ++i)
            connection->SetParamValue(values.value(i), names[i]);
        if (!connection->Execute()) {
            // The reason stays visible next to the "not found" line.
            Errors().AddList(connection->Errors().Lines());
            return 0;
        }
        return connection->GetFieldValue(0).toLongLong();
    } catch (const std::exception &) {
        return 0;
    }
}

bool TClassAddress::Validate(bool clearFirst)
{
    if (clearFirst)
        Messages.Clear();
    // Counts are taken first so the result reflects only messages added by this call. A house
    // above 999 therefore makes Validate return false even though every check passed.
    const int errors = Errors().Count();
    const int warnings = Warnings().Count();

    if (m_code.size() != 15 || !SqlLiteral::IsDigits(m_code)) {
        Errors().Add(kC1);
        return false;
    }
    // Each reference check ends validation at its first failure.
    if (CountOf(QStringLiteral("select count(*) from city where city_id=:city_id"), {QStringLiteral("city_id")},
                {m_cityId}) == 0) {
        Errors().Add(kC2);
        return false;
    }
    // Street id 0000 means no street, so only a set street is looked up.
    if (m_streetId != QLatin1String("0000") &&
        CountOf(QStringLiteral("select count(*) from street where city_id=:city_id and street_id=:street_id"),
                {QStringLiteral("city_id"), QStringLiteral("street_id")}, {m_cityId, m_streetId}) == 0) {
        Errors().Add(kC3);
        return false;
    }

    // A bare region, district or city is no address; a city needs a street,
    // a settlement may stand alone; a federal city is a city with streets.
    const bool region = m_levels[0] == QLatin1Char('1');
    const bool city = m_levels[2] == QLatin1Char('1');
    const bool settlement = m_levels[3] == QLatin1Char('1');
    const bool street = m_levels[4] == QLatin1Char('1');
    // Example: a city with a street passes, and a settlement alone passes. A city with neither a
    // street nor a settlement fails, as does a region with a district and a street but no city or
    // settlement.
    bool placeOk = region && (settlement || street);
    if (IsFederalCity(m_cityId))
        placeOk = placeOk && street;
    else
        placeOk = placeOk && (city || settlement);
    if (!placeOk) {
        Errors().Add(kC4);
        return false;
    }

    // House, flat and post index are checked only when enabled, in that order, stopping at the
    // first failure.
    if (m_houseEnabled && !CheckHouse(m_house, m_indHouse, false))
        return false;
    if (m_flatEnabled && !CheckFlat(m_flat, m_flatIndex, false))
        return false;
    if (PostIndexEnabled && !CheckPostIndex(m_postIndex, false))
        return false;
    return Errors().Count() == errors && Warnings().Count() == warnings;
}

QString TClassAddress::NameOf(const QString &sql)
{
    TClassConnectionBase *connection = Connection();
    if (!connection)
        return QString();
    try {
        return connection->GetValue(sql).toString();
    } catch (const std::exception &) {
        return QString();
    }
}

QString TClassAddress::GetAddressText(bool settlementOnly)
{
    // An empty or all-zero code gives an empty text, not just the post index.
    if (m_code.isEmpty() || m_code == kZeroCode)
        return QString();
    // The code parts are digits only (SetCode guarantees it), so they are
    // spliced into the lookups as they are.
    const QString cityName = QStringLiteral("select name||' '||sokr from city where city_id='");
    QString text = m_postIndex.isEmpty() ? QString() : m_postIndex + QStringLiteral(", ");
    // Each present level is looked up by its own city_id: the code's leading digits padded with
    // zeros to 11. Example: the district of 370020010050000 uses 37002000000.
    if (m_levels[0] == QLatin1Char('1'))
        text += NameOf(cityName + m_region + QStringLiteral("000000000") + QStringLiteral("'"));
    if (m_levels[1] == QLatin1Char('1'))
        text +=
            QStringLiteral(", ") + NameOf(cityName + m_code.left(5) + QStringLiteral("000000") + QStringLiteral("'"));
    if (m_levels[2] == QLatin1Char('1'))
        text += QStringLiteral(", ") + NameOf(cityName + m_code.left(8) + QStringLiteral("000") + QStringLiteral("'"));
    if (m_levels[3] == QLatin1Char('1'))
        text += QStringLiteral(", ") + NameOf(cityName + m_cityId + QStringLiteral("'"));
    // settlementOnly stops after the place and leaves out the street, house and flat.
    if (settlementOnly)
        return text;
    if (m_levels[4] == QLatin1Char('1'))
        text += QStringLiteral(", ") + NameOf(QStringLiteral("select name||' '||sokr from street where city_id='") +
                                              m_cityId + QStringLiteral("'") + QStringLiteral(" and street_id=") +
                                              QStringLiteral("'") + m_streetId + QStringLiteral("'"));
    if (m_houseEnabled) {
        // The house part is written whenever the house is enabled, even with an empty number; the
        // flat part also needs a number.
        text += QStringLiteral(", дом ") + m_house;
        if (!m_indHouse.isEmpty())
            text += QStringLiteral("/") + m_indHouse;
    }
    if (m_flatEnabled && !m_flat.isEmpty()) {
        text += QStringLiteral(", кв ") + m_flat;
        if (!m_flatIndex.isEmpty())
            text += QStringLiteral("/") + m_flatIndex;
    }
    return text;
}

QString TClassAddress::NormalizeHouseEntry(const QString &text)
{
    // Example: " 12 - 15 " becomes "12-15", "7 а" becomes "7 А" and "0-5" becomes "0".
    QString line = TClassCFString::CollapseRepeats(text, QStringLiteral(" ")).trimmed().toUpper();
    if (line.isEmpty())
        return QString();
    line.replace(QLatin1String(" -"), QLatin1String("-"));
    line.replace(QLatin1String("- "), QLatin1String("-"));

    const int blanks = static_cast<int>(line.count(QLatin1Char(' ')));
    const int dashes = static_cast<int>(line.count(QLatin1Char('-')));
    // An entry is one number, a number and an index separated by one blank, or a range with one
    // inner dash. Anything else gives empty, which SetHouses skips.
    if (blanks > 0 && dashes > 0)
        return QString();
    if (dashes == 0 && blanks > 1)
        return QString();
    if (dashes > 1 || line.startsWith(QLatin1Char('-')) || line.endsWith(QLatin1Char('-')))
        return QString();
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && !IsDigit(c) && !IsCapitalCyrillic(c))
            return QString();

    if (dashes == 0 && blanks == 0) {
        int number = 0;
        // QString::number drops leading zeros, so "007" is stored as "7".
        return ReadNumber(line, number) ? QString::number(number) : QString();
    }
    if (dashes == 0) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        int number = 0;
        if (!ReadNumber(line.left(blank), number))
            return QString();
        const QString index = NormalizeHouseIndex(line.mid(blank + 1));
        if (index.isEmpty())
            return QString();
        // The whole street has no index.
        return number == 0 ? QStringLiteral("0") : QString::number(number) + QLatin1Char(' ') + index;
    }
    const qsizetype dash = line.indexOf(QLatin1Char('-'));
    int from = 0;
    int to = 0;
    if (!ReadNumber(line.left(dash), from) || !ReadNumber(line.mid(dash + 1), to) || to < from)
        return QString();
    // A range that touches zero stands for the whole street, like house 0.
    if (from == 0 || to == 0)
        return QStringLiteral("0");
    // A range of one number collapses to that number.
    if (from == to)
        return QString::number(from);
    return QString::number(from) + QLatin1Char('-') + QString::number(to);
}

int TClassAddress::SetHouses(const QStringList &entries, bool normalise)
{
    Houses.clear();
    for (const QString &entry : entries) {
        const QString normal = NormalizeHouseEntry(entry);
        if (normal.isEmpty())
            continue;
        // Entries that fail normalization are skipped even when normalise is false; in that case
        // the raw text is kept as typed and compared as typed for duplicates.
        const QString taken = normalise ? normal : entry;
        const qsizetype dash = taken.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            if (!Houses.contains(taken))
                Houses.append(taken);
            continue;
        }
        const int from = taken.left(dash).trimmed().toInt();
        int to = taken.mid(dash + 1).trimmed().toInt();
        // Numbers beyond the last house are all invalid alike: one of them is
        // enough for the check to report, and a typed 1-2000000000 must not
        // become two billion rows.
        to = std::min(to, std::max(from, kMaxHouse + 1));
        // Example: "1998-2005" adds only 1998, 1999 and 2000, and 2000 is enough for CheckHouses
        // to report C11.
        for (int number = from; number <= to; ++number) {
            const QString house = QString::number(number);
            // Duplicates across entries are skipped, and houses keep the order in which they were
            // first seen.
            if (!Houses.contains(house))
                Houses.append(house);
        }
    }
    // The count is of distinct houses after expansion, not of entries.
    return static_cast<int>(Houses.size());
}
