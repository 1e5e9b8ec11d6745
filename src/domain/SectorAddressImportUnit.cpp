/*
 * Turns the rows of an imported address list into planned additions to one sector, then writes
 * them. Prepare reads the held rows once into THeld: this sector's rows, the rows of other sectors
 * of the same institution and category, and the reference's merged streets. It then matches each
 * row to place codes through TAddressMatcher, marks rows that name a place both whole and by
 * single addresses as Conflict, and has Check sort each remaining row's houses into new, already
 * held and crossing another sector. Apply comes after Prepare. It asks every question through the
 * TAnswers callbacks before writing, then writes through a TSectorAddressBook batch on the same
 * connection and commits or rolls back the whole list. Items and Added carry the results to the
 * screen.
 */
#include "domain/SectorAddressImportUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/HouseListUnit.h"
#include "domain/SectorAddressBookUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Put before error lines that come from loading or committing.
const QString kLeadIn = QStringLiteral("Ошибка при загрузке адресов участка.\r\n");
// The street code a row gets when the list names only a settlement; rows with it stand for the
// settlement itself.
const QString kNoStreet = QStringLiteral("0000");
// The house entry for a whole street, or, together with kNoStreet, for a whole settlement.
const QString kWhole = QStringLiteral("0");

// The key for a place in every THeld hash: the two codes joined with no separator.
QString Place(const QString &cityId, const QString &streetId)
{
    return cityId + streetId;
}

// The same "house index" key the address book builds, so rows read from ma_addr compare with
// entries parsed from the list.
QString Key(const QString &house, const QString &index)
{
    return index.isEmpty() ? house : house + QLatin1Char(' ') + index;
}

// "12 В" as the lists show a house: "12/В".
QString HouseShown(const QString &entry)
{
    // Replaces every blank, so "12 к 2" is shown as "12/к/2".
    return QString(entry).replace(QLatin1Char(' '), QLatin1Char('/'));
}

QString Listed(const QStringList &entries)
{
    QStringList shown;
    for (const QString &entry : entries)
        shown << HouseShown(entry);
    return shown.join(QStringLiteral(", "));
}

} // namespace

// The rows of the sector and of the other sectors of the same institution
// and age category, by place (city_id and street_id), as house entries.
struct TSectorAddressImport::THeld {
    // Place key to the set of house entries, for this sector and for the other sectors.
    QHash<QString, QSet<QString>> own;
    QHash<QString, QSet<QString>> others;
    // Settlement codes with rows of the sector, of the others.
    QHash<QString, int> ownInSettlement;
    QHash<QString, int> othersInSettlement;
    // Streets the reference declares the same (merged into one another).
    QHash<QString, QStringList> same;
};

// The matcher runs its lookups on the same connection. SetConnection rebuilds it so that both
// always share one connection.
TSectorAddressImport::TSectorAddressImport(TClassConnectionBase *connection)
    : m_connection(connection), m_matcher(std::make_unique<TAddressMatcher>(connection))
{
    SetVersion(QStringLiteral("TSectorAddressImport"), QStringLiteral("1.0.0.1"),
               QStringLiteral("15.12.2026\\15.12.2026"));
}

TSectorAddressImport::~TSectorAddressImport() = default;

void TSectorAddressImport::SetConnection(TClassConnectionBase *connection)
{
    m_connection = connection;
    m_matcher = std::make_unique<TAddressMatcher>(connection);
}

const QString &TSectorAddressImport::WholeStreetText()
{
    static const QString text =
        QStringLiteral("Уже имеется данная улица\\поселок\r\nс номером дома 0 - вся улица\\поселок");
    return text;
}

// The opening line names a street only when the item adds a whole, real street. A whole settlement
// or a single house is called an address. House "0" adds no house part; "12 В" appends it as 12/В.
QString TSectorAddressImport::CrossingQuestion(const TItem &item, const QString &house)
{
    const bool street = item.WholeStreet() && item.StreetId != kNoStreet;
    QString address = item.AddressText;
    if (house != kWhole)
        address += QStringLiteral(", дом ") + HouseShown(house);
    return QStringList{street ? QStringLiteral("Данная улица:") : QStringLiteral("Данный адрес:"),
                       address,
                       QStringLiteral("уже имеется в другом участке\\участках"),
                       QStringLiteral("той же возрастной категории."),
                       QStringLiteral("Рекомендуется проверить информацию и удалить дубли."),
                       QStringLiteral("Все равно внести адрес в этот участок?"),
                       QStringLiteral("(рекомендуется нажать \"НЕТ\").")}
        .join(QStringLiteral("\r\n"));
}

QString TSectorAddressImport::DeleteRowsQuestion(const TItem &item)
{
    // The wording depends on whether the whole place is a street or a settlement (kNoStreet).
    return item.StreetId != kNoStreet
               ? QStringLiteral("Имеются уже внесенные дома для данной улицы.\r\nВы вносите улицу полностью. Имеет "
                                "смысл\r\nудалить лишние дома из участка.\r\nУДАЛИТЬ ЛИШНИЕ ДОМА?")
               : QStringLiteral("Имеются уже внесенные дома для данного поселка.\r\nВы вносите населенный пункт "
                                "полностью. Имеет смысл\r\nудалить лишние дома.\r\nУДАЛИТЬ ЛИШНИЕ ДОМА?");
}

QStringList TSectorAddressImport::HouseLines(const QString &text)
{
    // Documents write "22а" for the dialog's "22 а".
    static const QRegularExpression glued(QStringLiteral("^(\\d+)([^\\d\\s-].*)$"));
    QStringList lines;
    // Splits on commas, semicolons and newlines and collapses the blanks in each part. Empty parts
    // are kept as empty lines and passed on to THouseList::Parse.
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;\\n]")))) {
        QString line = part.simplified();
        const QRegularExpressionMatch m = glued.match(line);
        // The pattern needs a digit run followed by a character that is not a digit, blank or
        // hyphen. So "22а" becomes "22 а", while a range such as "10-20" stays as it is.
        if (m.hasMatch())
            line = m.captured(1) + QLatin1Char(' ') + m.captured(2);
        lines << line;
    }
    return lines;
}

QString TSectorAddressImport::TItem::Describe() const
{
    QString text = QStringLiteral("Строка ") + QString::number(Row.Line) + QStringLiteral(": ");
    // The refusing states return at once, with any line breaks in the reason turned into blanks so
    // the description stays on one line. Only the remaining states go on to describe what is
    // added.
    switch (State) {
    case TState::NotFound:
        return text + QStringLiteral("не найдено: ") + Reason;
    case TState::Ambiguous:
        return text + QStringLiteral("неоднозначно: ") + Reason + QStringLiteral(": ") +
               Candidates.join(QStringLiteral("; "));
    case TState::Invalid:
    case TState::Refused:
    case TState::Conflict:
        return text + QStringLiteral("не добавляется: ") +
               (AddressText.isEmpty() ? QString() : AddressText + QStringLiteral(": ")) +
               QString(Reason).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    default:
        break;
    }
    text += AddressText + QStringLiteral(" [") + CityId + QLatin1Char(' ') + StreetId + QStringLiteral("]: ");
    if (Houses.isEmpty())
        text += QStringLiteral("нечего добавить");
    else if (WholeStreet())
        text += StreetId == kNoStreet ? QStringLiteral("добавляется весь населенный пункт")
                                      : QStringLiteral("добавляется вся улица");
    else
        text += QStringLiteral("добавляются дома (") + QString::number(Houses.size()) + QStringLiteral("): ") +
                Listed(Entries);
    if (!Already.isEmpty())
        text += QStringLiteral("; уже в участке: ") + Listed(Already);
    if (!Crossing.isEmpty())
        text += QStringLiteral("; есть в других участках той же возрастной категории: ") +
                (Crossing == QStringList{kWhole} ? QStringLiteral("адреса этого места") : Listed(Crossing));
    if (HoldsRows)
        text += QStringLiteral("; в участке уже есть отдельные дома этого места");
    return text;
}

bool TSectorAddressImport::LoadHeld(THeld &held)
{
    if (!m_connection) {
        Errors().Add(kLeadIn + QStringLiteral("Нет соединения с базой данных."));
        return false;
    }
    try {
        // Runs one query, passes each row to take and closes the data set. On a failed Execute it
        // adds the connection's reason and returns false.
        auto read = [this](const QString &sql, const QVariantList &values, const QStringList &names,
                           const std::function<void(TDataSet &)> &take) {
            m_connection->SetSQL(sql);
            m_connection->SetParams(values, names);
            if (!m_connection->Execute()) {
                Errors().Add(kLeadIn + m_connection->Errors().GetText());
                return false;
            }
            TDataSet *rows = m_connection->DataSet();
            for (rows->First(); !rows->Eof(); rows->Next())
                take(*rows);
            rows->Close();
            return true;
        };
        // The three reads run in order, and && stops at the first one that fails, whose error line
        // is already in Errors().
        const bool ok =
            read(QStringLiteral("select city_id, street_id, cast(house as integer), ind_house from ma_addr where "
                                "guid=:guid"),
                 {Guid}, {QStringLiteral("guid")},
                 [&held](TDataSet &rows) {
                     const QString city = rows.Fields(0).AsString();
                     held.own[Place(city, rows.Fields(1).AsString())].insert(
                         Key(rows.Fields(2).AsString(), rows.Fields(3).AsString()));
                     // Counts every row of the sector under its city, house 0 included. Check uses
                     // the count for a whole settlement.
                     ++held.ownInSettlement[city];
                 }) &&
            read(QStringLiteral("select ma.city_id, ma.street_id, cast(ma.house as integer), ma.ind_house from ma_addr "
                                "ma join ma_sector ms on ma.guid=ms.guid and ms.atp=:atp where ma.lpunpp=:lpunpp and "
                                "ma.guid<>:guid"),
                 {Atp, LpuCode, Guid}, {QStringLiteral("atp"), QStringLiteral("lpunpp"), QStringLiteral("guid")},
                 [&held](TDataSet &rows) {
                     const QString city = rows.Fields(0).AsString();
                     held.others[Place(city, rows.Fields(1).AsString())].insert(
                         Key(rows.Fields(2).AsString(), rows.Fields(3).AsString()));
                     ++held.othersInSettlement[city];
                 }) &&
            read(QStringLiteral("select city_id, street_id, city_idm, street_idm from street where city_idm is not "
                                "null and street_idm is not null"),
                 {}, {}, [&held](TDataSet &rows) {
                     const QString street = Place(rows.Fields(0).AsString(), rows.Fields(1).AsString());
                     const QString main = Place(rows.Fields(2).AsString(), rows.Fields(3).AsString());
                     held.same[main] << street;
                     held.same[street] << main;
                 });
        return ok;
    } catch (const std::exception &e) {
        Errors().Add(kLeadIn + ExceptionText(e));
        return false;
    }
}

void TSectorAddressImport::Match(TItem &item)
{
    const TAddressListRow &row = item.Row;
    // Each failure below sets State and Reason and returns. CityId and AddressText may be filled
    // already by then.
    if (row.Settlement.trimmed().isEmpty()) {
        item.State = TState::NotFound;
        item.Reason = QStringLiteral("не указан населенный пункт");
        return;
    }
    const TAddressMatcher::TMatch place = m_matcher->FindPlace(row.Settlement);
    if (place.Result != TAddressMatcher::TResult::Found) {
        // Any matcher result other than Found or Ambiguous counts as NotFound.
        item.State = place.Result == TAddressMatcher::TResult::Ambiguous ? TState::Ambiguous : TState::NotFound;
        item.Reason = place.Reason;
        item.Candidates = place.Candidates;
        return;
    }
    item.CityId = place.Code;
    item.AddressText = place.Name;
    item.StreetId = kNoStreet;
    if (!row.Street.trimmed().isEmpty()) {
        const TAddressMatcher::TMatch street = m_matcher->FindStreet(place.Code, row.Street);
        if (street.Result != TAddressMatcher::TResult::Found) {
            item.State = street.Result == TAddressMatcher::TResult::Ambiguous ? TState::Ambiguous : TState::NotFound;
            // The settlement's name is added in parentheses, so the user can tell which settlement
            // the street was looked for in.
            item.Reason = street.Reason + QStringLiteral(" (") + place.Name + QLatin1Char(')');
            item.Candidates = street.Candidates;
            return;
        }
        item.StreetId = street.Code;
        item.AddressText += QStringLiteral(", ") + street.Name;
    } else if (place.Code.mid(8, 3) == QLatin1String("000")) {
        // A city stands only with its streets (the address dialog's check).
        item.State = TState::Invalid;
        item.Reason = QStringLiteral("[C4].[Некорректный населенный пункт.] Для города нужно указать улицу.");
        return;
    }
    if (row.Houses.trimmed().isEmpty()) {
        // A row with no houses asks for the whole street, or the whole settlement when no street
        // was given.
        item.Entries = QStringList{kWhole};
    } else {
        const THouseList list = THouseList::Parse(HouseLines(row.Houses));
        // The row is Invalid if Parse rejected any part or produced no entries at all; the reason
        // lists the rejected parts.
        if (!list.Rejected.isEmpty() || list.Entries.isEmpty()) {
            item.State = TState::Invalid;
            item.Reason = QStringLiteral("не разобраны дома: ") + list.Rejected.join(QStringLiteral(", "));
            return;
        }
        item.Entries = list.Entries;
    }
    item.State = TState::Adds;
}

void TSectorAddressImport::Check(TItem &item, THeld &held)
{
    const QString place = Place(item.CityId, item.StreetId);
    // operator[] leaves an empty set for a place not seen yet. The same entry is filled with this
    // row's houses at the end.
    const QSet<QString> &own = held.own[place];
    // The sector holds the street whole, or the whole settlement.
    if (own.contains(kWhole) || held.own[Place(item.CityId, kNoStreet)].contains(kWhole)) {
        item.State = TState::Refused;
        item.Reason = WholeStreetText();
        return;
    }
    if (item.WholeStreet()) {
        item.Houses = QStringList{kWhole};
        const bool settlement = item.StreetId == kNoStreet;
        // For a whole settlement, any row of another sector under the city counts as crossing. For
        // a whole street, only rows on that exact street count; merged streets are not looked at
        // here.
        const int others =
            settlement ? held.othersInSettlement.value(item.CityId) : static_cast<int>(held.others.value(place).size());
        if (others > 0)
            item.Crossing = QStringList{kWhole};
        // HoldsRows marks single rows that the whole place would make redundant. Apply offers to
        // delete them only when just "0" was accepted.
        item.HoldsRows = settlement ? held.ownInSettlement.value(item.CityId) > 0 : !own.isEmpty();
    } else {
        TClassAddress houses;
        // The entries go through TClassAddress, and its Houses list, not Entries, is what is
        // compared and added.
        houses.SetHouses(item.Entries, false);
        // The other sectors' rows on the street and on the streets the
        // reference declares the same one.
        QSet<QString> taken = held.others.value(place);
        for (const QString &same : held.same.value(place))
            taken.unite(held.others.value(same));
        // Another sector's house 0 on this street or on a merged one makes every new house a
        // crossing.
        const bool wholeTaken = taken.contains(kWhole);
        for (const QString &entry : std::as_const(houses.Houses)) {
            if (own.contains(entry)) {
                item.Already << entry;
                continue;
            }
            item.Houses << entry;
            if (wholeTaken || taken.contains(entry))
                item.Crossing << entry;
        }
    }
    // Every house is already held, so the row adds nothing.
    if (item.Houses.isEmpty())
        item.State = TState::Nothing;
    // Later rows see what this one adds: a house is never added twice.
    QSet<QString> &mine = held.own[place];
    for (const QString &entry : std::as_const(item.Houses))
        mine.insert(entry);
    // Grows the settlement count, so a later whole-settlement row of the same city sees these
    // houses as rows it holds.
    held.ownInSettlement[item.CityId] += static_cast<int>(item.Houses.size());
}

bool TSectorAddressImport::Prepare(const QList<TAddressListRow> &rows)
{
    // Cleared first, so a failed load leaves an empty plan rather than the previous one.
    Messages.Clear();
    Items.clear();
    THeld held;
    if (!LoadHeld(held))
        return false;
    for (const TAddressListRow &row : rows) {
        TItem item;
        item.Row = row;
        Match(item);
        // A matcher error, unlike a failed match, stops the preparation. Items then holds only the
        // rows before the one that failed.
        if (m_matcher->Errors().Count() > 0) {
            Errors().AddList(m_matcher->Errors().Lines());
            return false;
        }
        Items << item;
    }
    // A street (or a settlement) whole in one row and with houses (or
    // streets) in another: which one the user meant is not guessed.
    QHash<QString, int> wholeAt;
    // If one place is named whole in several rows, the last of them is kept.
    for (const TItem &item : std::as_const(Items))
        if (item.State == TState::Adds && item.WholeStreet())
            wholeAt.insert(Place(item.CityId, item.StreetId), item.Row.Line);
    // The whole places met by a row of single addresses, and that row.
    QHash<QString, int> metAt;
    for (TItem &item : Items) {
        if (item.State != TState::Adds)
            continue;
        const bool settlementWhole = item.WholeStreet() && item.StreetId == kNoStreet;
        const QString street = item.WholeStreet() ? QString() : Place(item.CityId, item.StreetId);
        const QString settlement = settlementWhole ? QString() : Place(item.CityId, kNoStreet);
        // For example, row 3 names settlement X whole and row 5 names X, street S, house 12. Row
        // 5's street key is not in wholeAt, but its settlement key is, so row 5 becomes a Conflict
        // naming row 3 and metAt records row 5. The next loop then marks row 3 as well. A
        // whole-street row meets a whole-settlement row through its settlement key in the same
        // way.
        const QString met = wholeAt.contains(street) ? street : wholeAt.contains(settlement) ? settlement : QString();
        if (met.isEmpty())
            continue;
        item.State = TState::Conflict;
        item.Reason = (met == street ? QStringLiteral("улица указана целиком в строке ")
                                     : QStringLiteral("населенный пункт указан целиком в строке ")) +
                      QString::number(wholeAt.value(met)) + QStringLiteral(" и с отдельными адресами здесь");
        metAt.insert(met, item.Row.Line);
    }
    for (TItem &item : Items) {
        const QString place = Place(item.CityId, item.StreetId);
        if (item.State == TState::Adds && item.WholeStreet() && metAt.contains(place)) {
            item.State = TState::Conflict;
            item.Reason = QStringLiteral("указано целиком здесь и с отдельными адресами в строке ") +
                          QString::number(metAt.value(place));
        }
    }
    // Runs after the conflict passes, so conflicting rows neither get checked nor reserve houses
    // in THeld for later rows.
    for (TItem &item : Items)
        if (item.State == TState::Adds)
            Check(item, held);
    return true;
}

int TSectorAddressImport::MatchedCount() const
{
    int count = 0;
    for (const TItem &item : Items)
        count += item.Matched() ? 1 : 0;
    return count;
}

int TSectorAddressImport::UnmatchedCount() const
{
    return static_cast<int>(Items.size()) - MatchedCount();
}

// The houses planned by the rows that count as matched.
int TSectorAddressImport::HouseCount() const
{
    int count = 0;
    for (const TItem &item : Items)
        count += item.Matched() ? static_cast<int>(item.Houses.size()) : 0;
    return count;
}

TSectorAddressImport::TApply TSectorAddressImport::Apply(const TAnswers &answers)
{
    // Reset first, so an early return leaves Added at 0.
    Added = 0;
    // Every question first, then the writing.
    QList<QStringList> accepted;
    QList<bool> deleting;
    for (const TItem &item : std::as_const(Items)) {
        QStringList houses;
        bool remove = false;
        if (item.State == TState::Adds) {
            for (const QString &entry : item.Houses) {
                if (item.Crossing.contains(entry)) {
                    // With no Crossing callback the answer is No. Cancel stops before anything is
                    // written, and any answer other than Yes skips just that house.
                    const int answer = answers.Crossing ? answers.Crossing(item, entry) : mrNo;
                    if (answer == mrCancel)
                        return TApply::Cancelled;
                    if (answer != mrYes)
                        continue;
                }
                houses << entry;
            }
            // The deletion is offered only when the item holds single rows and "0" was accepted;
            // without the callback nothing is deleted. Items that do not add keep an empty list
            // and are skipped when writing.
            remove = item.HoldsRows && houses == QStringList{kWhole} && answers.DeleteRows && answers.DeleteRows(item);
        }
        accepted << houses;
        deleting << remove;
    }
    // Shares the connection and the sector's fields, so its writes join this transaction and are
    // committed or rolled back with the list.
    TSectorAddressBook book(m_connection);
    book.Guid = Guid;
    book.LpuCode = LpuCode;
    book.Atp = Atp;
    book.OperatorId = OperatorId;
    // The rows go many to a round trip; a failure is told by the row the
    // refused house came from (or the row being written).
    QList<qint64> firstHouse; // of each item, among the houses added
    qint64 added = 0;
    // Rolls back the whole list and blames a row. The failed house's number is mapped to the item
    // whose first house is the last one not above it. With 3, 0 and 2 houses, firstHouse is [0, 3,
    // 3], and house 4 gives upper_bound position 3, minus 1, item 2; items with no houses are
    // passed over. Without a failed house, the row given as current is named.
    const auto failed = [&](qsizetype current) {
        m_connection->Rollback();
        const qint64 house = book.FailedHouse();
        qsizetype at = current;
        if (house >= 0)
            at = std::upper_bound(firstHouse.cbegin(), firstHouse.cend(), house) - firstHouse.cbegin() - 1;
        Errors().Add(QStringLiteral("Строка ") + QString::number(Items.at(at).Row.Line) +
                     QStringLiteral(": адреса не добавлены, список не внесен.\r\n") + book.Errors().GetText());
        return TApply::Failed;
    };
    for (qsizetype i = 0; i < Items.size(); ++i) {
        const TItem &item = Items.at(i);
        // Appended for every item, including skipped ones, so firstHouse's indexes match Items.
        firstHouse << added;
        if (accepted.at(i).isEmpty())
            continue;
        // The rows waiting are written before any is deleted.
        if (deleting.at(i) && !(book.FlushHouses() &&
                                book.DeleteRowsOf(item.CityId, item.StreetId == kNoStreet ? QString() : item.StreetId)))
            return failed(i);
        if (!book.AddHouses(item.CityId, item.StreetId, accepted.at(i)))
            return failed(i);
        added += accepted.at(i).size();
    }
    // Writes whatever is still waiting. A failure that names no house blames the last row.
    if (!book.FlushHouses())
        return failed(Items.size() - 1);
    // If the commit fails, the error is added, everything is rolled back and Added stays 0.
    if (!m_connection->Commit()) {
        Errors().Add(kLeadIn + m_connection->Errors().GetText());
        m_connection->Rollback();
        return TApply::Failed;
    }
    // Set only once the commit has succeeded.
    Added = static_cast<int>(added);
    return TApply::Applied;
}
