// A sector's addresses from a list: matching names to the classifier, the
// checks of the address dialog and the sector lists, and the one transaction.

#include "database/ClassConnectionBaseUnit.h"
#include "domain/AddressMatcherUnit.h"
#include "domain/SectorAddressBookUnit.h"
#include "domain/SectorAddressImportUnit.h"
#include "foundation/UiSeamUnit.h"
#include "support/AddressFixtureUnit.h"

#include <QtTest>

namespace {

using TFx = TAddressFixture;
using TState = TSectorAddressImport::TState;

// A village of the second district with the city's name, and a second
// street "Мира" (a prospect) in the city: names that need their
// abbreviation or district to be told apart.
QString Homonym()
{
    // init inserts this code as a village "Иваново" (abbreviation д), so the bare name "Иваново"
    // matches both this village and the city.
    return QStringLiteral("37002000007");
}

// Builds one list row: the line number that messages quote, then the settlement text, the street
// text and the house list text, in that order.
TAddressListRow Row(int line, const QString &settlement, const QString &street, const QString &houses)
{
    return {line, settlement, street, houses};
}

} // namespace

// Registers TState as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(TSectorAddressImport::TState)

class TestSectorAddressImport : public QObject {
    Q_OBJECT

    TAddressFixture m_fx;

    // Creates an import for one of the fixture's sectors and returns ownership to the caller. Atp
    // is 1 only for sector 3, the sector whose rows are described below as the children's. Every
    // other sector gets 0.
    std::unique_ptr<TSectorAddressImport> Import(int sector = 1)
    {
        auto import = std::make_unique<TSectorAddressImport>(&m_fx.Connection());
        import->Guid = TFx::Sector(sector);
        import->LpuCode = TFx::kLpu;
        import->Atp = sector == 3 ? 1 : 0;
        return import;
    }

private Q_SLOTS:
    void init()
    {
        // Creates a fresh address fixture for each test and each data row, so rows added by one
        // case never reach the next.
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // Adds the homonym village, a prospect "Мира" with street code 0006 in the city, and a
        // village "Старое" with a datedel set. These rows back the ambiguous and deleted cases
        // below.
        QVERIFY2(
            m_fx.Run({QStringLiteral("insert into city (city_id,name,sokr) values ('%1','Иваново','д')").arg(Homonym()),
                      QStringLiteral("insert into street (city_id,street_id,name,sokr) values "
                                     "('%1','0006','Мира','пр-кт')")
                          .arg(TFx::City()),
                      QStringLiteral("insert into city (city_id,name,sokr,datedel) values "
                                     "('37002000008','Старое','д','2020-01-01')")}),
            qPrintable(m_fx.Error));
    }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void findsPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("code");
        using R = TAddressMatcher::TResult;
        QTest::newRow("abbreviation before, with a dot") << "г. Иваново" << int(R::Found) << TFx::City();
        QTest::newRow("abbreviation after") << "Иваново г" << int(R::Found) << TFx::City();
        QTest::newRow("abbreviation glued by its dot") << "г.Иваново" << int(R::Found) << TFx::City();
        QTest::newRow("abbreviation spelled out") << "город Иваново" << int(R::Found) << TFx::City();
        // The bare name matches both the city (г) and the homonym village (д), so the match is
        // Ambiguous with an empty code. Its candidates are listed as "code abbreviation name".
        QTest::newRow("name alone, two places of it") << "Иваново" << int(R::Ambiguous) << "";
        // The district prefix alone is enough to pick the village out of the two places named
        // "Иваново".
        QTest::newRow("district prefix tells them apart") << "Заречный р-н, д. Иваново" << int(R::Found) << Homonym();
        QTest::newRow("district prefix without abbreviation") << "Заречный, Иваново" << int(R::Found) << Homonym();
        QTest::newRow("region and district prefix")
            << "Ивановская обл., Заречный р-н, Березовка" << int(R::Found) << TFx::Settlement2();
        // A district that does not hold the name gives NotFound. The matcher does not fall back to
        // the name's other places.
        QTest::newRow("the wrong district") << "Кварсельский р-н, д. Иваново" << int(R::NotFound) << "";
        QTest::newRow("ё against е, upper case") << "Д. БЕРЁЗОВКА" << int(R::Found) << TFx::Settlement2();
        // Blanks are collapsed and the trailing dot after the abbreviation is dropped before
        // matching.
        QTest::newRow("repeated blanks, trailing dot") << "  Луговое    с. " << int(R::Found) << TFx::Settlement1();
        // The abbreviation must agree: Луговое is a "с.", so "д. Луговое" finds nothing.
        QTest::newRow("the wrong abbreviation") << "д. Луговое" << int(R::NotFound) << "";
        QTest::newRow("a district is no place") << "Заречный р-н" << int(R::NotFound) << "";
        QTest::newRow("outside the home region") << "Москва" << int(R::NotFound) << "";
        QTest::newRow("unknown") << "Нигдеево" << int(R::NotFound) << "";
        // The row inserted in init has a datedel, so the matcher skips it as it would an unknown
        // name.
        QTest::newRow("deleted in the reference") << "Старое" << int(R::NotFound) << "";
    }
    // clang-format on
    void findsPlaces()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, code);
        TAddressMatcher matcher(&m_fx.Connection());
        const TAddressMatcher::TMatch match = matcher.FindPlace(text);
        QCOMPARE(int(match.Result), result);
        QCOMPARE(match.Code, code);
        if (match.Result == TAddressMatcher::TResult::Ambiguous)
            QCOMPARE(match.Candidates, (QStringList{TFx::City() + " г Иваново", Homonym() + " д Иваново"}));
        if (match.Result == TAddressMatcher::TResult::NotFound)
            QVERIFY2(match.Reason.contains(text.simplified()), qPrintable(match.Reason));
    }

    // clang-format off
    void findsStreets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("code");
        using R = TAddressMatcher::TResult;
        QTest::newRow("abbreviation before") << "ул. Ленина" << int(R::Found) << TFx::CityStreet(1);
        QTest::newRow("abbreviation after, trailing dot") << "Ленина ул." << int(R::Found) << TFx::CityStreet(1);
        QTest::newRow("no blank after the dot") << "ул.Ленина" << int(R::Found) << TFx::CityStreet(1);
        QTest::newRow("name alone") << "ленина" << int(R::Found) << TFx::CityStreet(1);
        // The city has "ул Мира" (0004) and the prospect 0006 added in init, so the bare name is
        // Ambiguous.
        QTest::newRow("two streets of the name") << "Мира" << int(R::Ambiguous) << "";
        // "пр-т" is accepted as a spelling of the reference abbreviation "пр-кт" and selects 0006.
        QTest::newRow("a common spelling of пр-кт") << "пр-т Мира" << int(R::Found) << "0006";
        QTest::newRow("the other one") << "улица Мира" << int(R::Found) << TFx::CityStreet(4);
        QTest::newRow("the wrong abbreviation") << "пер. Ленина" << int(R::NotFound) << "";
        QTest::newRow("deleted") << "Старая" << int(R::NotFound) << "";
        QTest::newRow("a street of another place") << "Центральная" << int(R::NotFound) << "";
    }
    // clang-format on
    void findsStreets()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, code);
        TAddressMatcher matcher(&m_fx.Connection());
        // Streets are looked up only inside TFx::City(), which is why "Центральная" of another
        // place is NotFound.
        const TAddressMatcher::TMatch match = matcher.FindStreet(TFx::City(), text);
        QCOMPARE(int(match.Result), result);
        QCOMPARE(match.Code, code);
        if (match.Result == TAddressMatcher::TResult::Ambiguous)
            QCOMPARE(match.Candidates, (QStringList{"0004 ул Мира", "0006 пр-кт Мира"}));
    }

    // clang-format off
    void housesOfAList_data()
    {
        QTest::addColumn<QString>("houses");
        QTest::addColumn<QStringList>("lines");
        // Commas and semicolons split the list into lines. A range such as "1-15" stays one line.
        QTest::newRow("commas and a range") << "1-15, 20" << QStringList{"1-15", "20"};
        // A letter index glued to the number is split off by a blank, so "22а" becomes "22 а".
        QTest::newRow("glued index") << "22а; 3 б" << QStringList{"22 а", "3 б"};
        QTest::newRow("a range stays a range") << "5 - 7" << QStringList{"5 - 7"};
    }
    // clang-format on
    void housesOfAList()
    {
        QFETCH(QString, houses);
        QFETCH(QStringList, lines);
        QCOMPARE(TSectorAddressImport::HouseLines(houses), lines);
    }

    // Each row alone against a sector that holds a few rows, another sector
    // of the same category and one of children.
    // clang-format off
    void checksEachRow_data()
    {
        // The expected state, the houses the row would add, the houses this sector already holds,
        // the houses another adult sector serves, and whether the sector already holds rows on the
        // same street.
        QTest::addColumn<TAddressListRow>("row");
        QTest::addColumn<TState>("state");
        QTest::addColumn<QStringList>("houses");
        QTest::addColumn<QStringList>("already");
        QTest::addColumn<QStringList>("crossing");
        QTest::addColumn<bool>("holdsRows");
        const QString city = "г Иваново";
        // The range 1-3 expands to single houses, so the row adds 1, 2, 3 and 7.
        QTest::newRow("a range and a house")
            << Row(2, city, "Садовая", "1-3, 7") << TState::Adds << QStringList{"1", "2", "3", "7"}
            << QStringList{} << QStringList{} << false;
        // Sector 1 holds Ленина (0001) house 5, so "4-6" adds 4 and 6 and reports 5 in Already.
        QTest::newRow("houses held already are not added twice")
            << Row(2, city, "Ленина", "4-6") << TState::Adds << QStringList{"4", "6"} << QStringList{"5"}
            << QStringList{} << false;
        QTest::newRow("all held already")
            << Row(2, city, "Ленина", "5") << TState::Nothing << QStringList{} << QStringList{"5"}
            << QStringList{} << false;
        // Sector 2 holds house 9 and crosses. House 8 of children's sector 3 does not cross.
        QTest::newRow("a house another adult sector serves")
            << Row(2, city, "Ленина", "8-9") << TState::Adds << QStringList{"8", "9"} << QStringList{}
            << QStringList{"9"} << false;
        // Sector 2's house 11 is stored on street 0005, yet it crosses a row for Ленина.
        QTest::newRow("and on the street merged into it")
            << Row(2, city, "Ленина", "11") << TState::Adds << QStringList{"11"} << QStringList{}
            << QStringList{"11"} << false;
        // The index is split off and upper-cased: "12в" becomes "12 В".
        QTest::newRow("a house with its index")
            << Row(2, city, "Ленина", "12в") << TState::Adds << QStringList{"12 В"} << QStringList{}
            << QStringList{} << false;
        // An empty house list means the whole street (house "0"). It crosses sector 2's houses,
        // and HoldsRows is true because sector 1 already holds house 5 on Ленина.
        QTest::newRow("the whole street over the sector's houses")
            << Row(2, city, "Ленина", "") << TState::Adds << QStringList{"0"} << QStringList{}
            << QStringList{"0"} << true;
        QTest::newRow("house 0 is the whole street")
            << Row(2, city, "Садовая", "0") << TState::Adds << QStringList{"0"} << QStringList{}
            << QStringList{} << false;
        // Sector 1 holds "Мира ул" (0004) whole as house 0, so a single house on it is Refused
        // with WholeStreetText as its reason.
        QTest::newRow("a house on a street held whole")
            << Row(2, city, "Мира ул", "3") << TState::Refused << QStringList{} << QStringList{}
            << QStringList{} << false;
        // A whole settlement is house "0". It crosses sector 2's house on a street of Луговое
        // (Settlement1 0001 1).
        QTest::newRow("a whole settlement another sector has a street of")
            << Row(2, "Луговое", "", "") << TState::Adds << QStringList{"0"} << QStringList{}
            << QStringList{"0"} << false;
        QTest::newRow("houses of a settlement without streets")
            << Row(2, "Заречный р-н, Березовка", "", "1-2") << TState::Adds << QStringList{"1", "2"}
            << QStringList{} << QStringList{} << false;
        // With the city and no street the row is Invalid.
        QTest::newRow("a city needs a street")
            << Row(2, city, "", "") << TState::Invalid << QStringList{} << QStringList{} << QStringList{} << false;
        // The range 1-300 fails the dialog's check of a house list, so the row is Invalid before
        // any lookup.
        QTest::newRow("a house list the dialog refuses")
            << Row(2, city, "Садовая", "1-300") << TState::Invalid << QStringList{} << QStringList{}
            << QStringList{} << false;
        QTest::newRow("an unknown street")
            << Row(2, city, "Несуществующая", "1") << TState::NotFound << QStringList{} << QStringList{}
            << QStringList{} << false;
        // An ambiguous place stops the row before its street is looked up.
        QTest::newRow("an ambiguous place")
            << Row(2, "Иваново", "Ленина", "1") << TState::Ambiguous << QStringList{} << QStringList{}
            << QStringList{} << false;
        // A settlement text of only blanks gives NotFound.
        QTest::newRow("no settlement")
            << Row(2, " ", "Ленина", "1") << TState::NotFound << QStringList{} << QStringList{}
            << QStringList{} << false;
    }
    // clang-format on
    void checksEachRow()
    {
        QFETCH(TAddressListRow, row);
        QFETCH(TState, state);
        QFETCH(QStringList, houses);
        QFETCH(QStringList, already);
        QFETCH(QStringList, crossing);
        QFETCH(bool, holdsRows);
        // Each fixture row is "settlement street house". Sector 1 holds Ленина 5 and Мира ул whole
        // (0004 0). Sector 2 holds Ленина 9, street 0005 house 11 and a house in Луговое.
        QVERIFY(m_fx.AddRows(1, {TFx::City() + " 0001 5", TFx::City() + " 0004 0"}));
        QVERIFY(m_fx.AddRows(2, {TFx::City() + " 0001 9", TFx::City() + " 0005 11", TFx::Settlement1() + " 0001 1"}));
        // Children do not compete with adults.
        QVERIFY(m_fx.AddRows(3, {TFx::City() + " 0001 8", TFx::City() + " 0002 1"}));
        auto import = Import();
        // Prepare returns false only on a failure it reports in Errors(). A row that does not
        // match still yields an item with its state.
        QVERIFY2(import->Prepare({row}), qPrintable(import->Errors().GetText()));
        QCOMPARE(import->Items.size(), 1);
        const TSectorAddressImport::TItem &item = import->Items.first();
        QVERIFY2(item.State == state, qPrintable(item.Describe()));
        QCOMPARE(item.Houses, houses);
        QCOMPARE(item.Already, already);
        QCOMPARE(item.Crossing, crossing);
        QCOMPARE(item.HoldsRows, holdsRows);
        // Describe prefixes the row's line number, here 2 from Row(2, ...).
        QVERIFY(item.Describe().startsWith("Строка 2: "));
        if (state == TState::Refused)
            QCOMPARE(item.Reason, TSectorAddressImport::WholeStreetText());
    }

    // What the import finds for a list of houses is what the sector lists
    // ask the address book before they add the same list.
    void agreesWithTheAddressBook()
    {
        // Sector 1 holds Ленина 5 and Садовая (0002) "3 А". Sector 2 holds Ленина 9, 0005 house 11
        // and Садовая whole, so every item below has crossing houses.
        QVERIFY(m_fx.AddRows(1, {TFx::City() + " 0001 5", TFx::City() + " 0002 3 А"}));
        QVERIFY(m_fx.AddRows(2, {TFx::City() + " 0001 9", TFx::City() + " 0005 11", TFx::City() + " 0002 0"}));
        auto import = Import();
        QVERIFY(import->Prepare({Row(1, "г Иваново", "Ленина", "1-12"), Row(2, "г Иваново", "Садовая", "1-4, 3а")}));
        TSectorAddressBook book(&m_fx.Connection());
        book.Guid = TFx::Sector(1);
        book.LpuCode = TFx::kLpu;
        for (const auto &item : std::as_const(import->Items)) {
            // Prepare moves houses the sector already holds out of Houses into Already. Joining
            // the two gives the full list the dialog would send to HousesAlreadyThere.
            QStringList all = item.Houses + item.Already;
            const auto already = book.HousesAlreadyThere(item.CityId, item.StreetId, all);
            const auto crossing = book.IntersectingHouses(item.CityId, item.StreetId, item.Houses);
            // Both book calls return an empty optional when their query fails, and the book's
            // Errors() then explain why.
            QVERIFY2(already && crossing, qPrintable(book.Errors().GetText()));
            QCOMPARE(item.Already, *already);
            QCOMPARE(item.Crossing, *crossing);
            QVERIFY(!item.Crossing.isEmpty());
        }
    }

    // Several rows: conflicts inside the list and houses named twice.
    void checksTheListAsAWhole()
    {
        auto import = Import();
        // Row 1 takes Ленина whole and row 2 names house 3 on it. Row 4 takes Луговое whole and
        // row 3 names a street of it. Rows 5 and 6 both name Садовая house 3.
        QVERIFY(import->Prepare({Row(1, "г Иваново", "Ленина", ""), Row(2, "г Иваново", "Ленина", "3"),
                                 Row(3, "Луговое", "Центральная", "1"), Row(4, "Луговое", "", ""),
                                 Row(5, "г Иваново", "Садовая", "1-3"), Row(6, "г Иваново", "Садовая", "3-4")}));
        QStringList states;
        for (const auto &item : std::as_const(import->Items))
            states << QString::number(int(item.State));
        QCOMPARE(states, (QStringList{QString::number(int(TState::Conflict)), QString::number(int(TState::Conflict)),
                                      QString::number(int(TState::Conflict)), QString::number(int(TState::Conflict)),
                                      QString::number(int(TState::Adds)), QString::number(int(TState::Adds))}));
        // The reason names the earlier row that took the street whole.
        QCOMPARE(import->Items.at(1).Reason, "улица указана целиком в строке 1 и с отдельными адресами здесь");
        // House 3 already came from row 5, so row 6 adds only 4 and reports 3 as Already.
        QCOMPARE(import->Items.at(5).Houses, QStringList{"4"});
        QCOMPARE(import->Items.at(5).Already, QStringList{"3"});
        // The four conflicting rows are unmatched. The house count is 4: houses 1, 2 and 3 of row
        // 5 plus house 4 of row 6.
        QCOMPARE(import->UnmatchedCount(), 4);
        QCOMPARE(import->HouseCount(), 4);
    }

    // The answers to the questions decide; Cancel writes nothing; the
    // unmatched rows are left out.
    // clang-format off
    void appliesInOneTransaction_data()
    {
        QTest::addColumn<int>("crossingAnswer");
        QTest::addColumn<bool>("deleteRows");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("rows");
        const QString c = TFx::City();
        using A = TSectorAddressImport::TApply;
        // Yes adds Ленина whole and deletes sector 1's house 5 in its favour. It also adds Садовая
        // 2, which sector 2 holds, next to 1 and the Луговое house. "Нигде" is skipped.
        QTest::newRow("yes to the crossing, rows deleted")
            << int(mrYes) << true << int(A::Applied)
            << QStringList{c + " 0001 0", c + " 0002 1", c + " 0002 2", TFx::Settlement1() + " 0001 1"};
        // No leaves Ленина out, so house 5 stays, and skips Садовая 2. Only Садовая 1 and the
        // Луговое house are added.
        QTest::newRow("no to the crossing, rows kept")
            << int(mrNo) << false << int(A::Applied)
            << QStringList{c + " 0001 5", c + " 0002 1", TFx::Settlement1() + " 0001 1"};
        // Cancel at the first question writes nothing: only the original house 5 remains.
        QTest::newRow("cancel") << int(mrCancel) << true << int(A::Cancelled) << QStringList{c + " 0001 5"};
    }
    // clang-format on
    void appliesInOneTransaction()
    {
        QFETCH(int, crossingAnswer);
        QFETCH(bool, deleteRows);
        QFETCH(int, result);
        QFETCH(QStringList, rows);
        QVERIFY(m_fx.AddRows(1, {TFx::City() + " 0001 5"}));
        QVERIFY(m_fx.AddRows(2, {TFx::City() + " 0001 9", TFx::City() + " 0002 2"}));
        auto import = Import();
        QVERIFY(import->Prepare({Row(1, "г Иваново", "Ленина", ""), Row(2, "г Иваново", "Садовая", "1-2"),
                                 Row(3, "Луговое", "Центральная", "1"), Row(4, "Нигде", "", "")}));
        QStringList asked;
        TSectorAddressImport::TAnswers answers;
        // Records the second line of each question (the "\r\n" section at index 1), which names
        // the address, and returns the case's answer.
        answers.Crossing = [&](const TSectorAddressImport::TItem &item, const QString &house) {
            asked << TSectorAddressImport::CrossingQuestion(item, house).section("\r\n", 1, 1);
            return crossingAnswer;
        };
        answers.DeleteRows = [&](const TSectorAddressImport::TItem &) { return deleteRows; };
        QCOMPARE(int(import->Apply(answers)), result);
        // The first question always concerns the whole of Ленина from row 1, and Cancel stops
        // after it.
        QCOMPARE(asked.first(), "г Иваново, ул Ленина");
        if (crossingAnswer != mrCancel)
            QCOMPARE(asked, (QStringList{"г Иваново, ул Ленина", "г Иваново, ул Садовая, дом 2"}));
        QCOMPARE(m_fx.Rows(1), rows);
        // Added counts new rows. For Yes: 4 rows, all new, because house 5 was deleted. For No: 3
        // rows minus the kept house 5, which gives 2. For Cancel: 0.
        QCOMPARE(import->Added,
                 result == int(TSectorAddressImport::TApply::Applied) ? rows.size() - (deleteRows ? 0 : 1) : 0);
    }

    // A house the engine refuses stores nothing of the list and names its
    // row, wherever it lies among the rows sent together.
    // clang-format off
    void refusedHouseStoresNothing_data()
    {
        // The house the trigger refuses, and the list row the error must name.
        QTest::addColumn<int>("house");
        QTest::addColumn<int>("line");
        QTest::newRow("first row, sent with the next one's houses") << 3 << 1;
        // House 350 lies in row 2's "100-300, 301-500", which expands to 401 houses.
        QTest::newRow("inside a row of 401 houses") << 350 << 2;
        QTest::newRow("last row, sent at the end") << 7 << 3;
    }
    // clang-format on
    void refusedHouseStoresNothing()
    {
        QFETCH(int, house);
        QFETCH(int, line);
        QVERIFY(m_fx.AddRows(1, {TFx::City() + " 0005 11"}));
        // A before-insert trigger on ma_addr raises the test's exception for the one chosen house
        // only.
        QVERIFY2(m_fx.Run({"create exception qv_test_refused 'refused by the test'",
                           QString("create trigger qv_test_addr for ma_addr before insert as begin if (new.house = %1) "
                                   "then exception qv_test_refused; end")
                               .arg(house)}),
                 qPrintable(m_fx.Error));
        // Kept so the check after Apply can prove that the sector's rows are exactly as they were.
        const QStringList before = m_fx.Rows(1);
        auto import = Import();
        QVERIFY(
            import->Prepare({Row(1, "г Иваново", "Ленина", "1-5"), Row(2, "г Иваново", "Садовая", "100-300, 301-500"),
                             Row(3, "Луговое", "Центральная", "7")}));
        QCOMPARE(import->UnmatchedCount(), 0);
        // 407 houses: 5 from "1-5", 401 from row 2 and 1 from row 3.
        QCOMPARE(import->HouseCount(), 407);
        // Empty answers are passed. Apply must still end as Failed when the database refuses a
        // house.
        QCOMPARE(int(import->Apply({})), int(TSectorAddressImport::TApply::Failed));
        const QString error = import->Errors().GetText();
        // The message leads with the refused house's row, then names the house and carries the
        // database's exception text.
        QVERIFY2(error.startsWith(QString("Строка %1: адреса не добавлены, список не внесен.").arg(line)),
                 qPrintable(error));
        QVERIFY2(error.contains(QString("Дом %1: ").arg(house)), qPrintable(error));
        QVERIFY2(error.contains("refused by the test"), qPrintable(error));
        QCOMPARE(m_fx.Rows(1), before);
        QCOMPARE(import->Added, 0);
    }
};

QTEST_GUILESS_MAIN(TestSectorAddressImport)
#include "tst_SectorAddressImport.moc"
