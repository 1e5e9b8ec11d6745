// The checks of an institution's sectors before export, over the registries'
// world of a real database: the doctor and department of every sector, the
// addresses given twice within one age category, and the addresses on
// settlements and streets the classifier no longer holds.

#include "exchange/ClassSectorOptimizatorUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

namespace {

// Runs the sector optimizator against a fresh registries' world for every test function and data
// row. init builds the database, each row's SQL changes go through m_world.Run before any
// optimizator exists, and cleanup stops the world. The Optimizator helper binds the institution
// loaded by code, so rows can choose no institution (0), institution 5 or institution 12.
// CheckSectors must leave exactly the row's findings, in order, from these C1 to C5 lines. Both
// counters must return a number, or -1 together with one error box. Only countFailures may show a
// dialog.
const QString kC1 = QStringLiteral("[DD].[C1].[Не указан код ЛПУ.]");
const QString kC2 = QStringLiteral("[DD].[C2].[Не все участки имеют привязку к врачам.]");
const QString kC3 = QStringLiteral("[DD].[C3].[Не все участки имеют привязку к подразделениям.]");
const QString kC4 = QStringLiteral("[DD].[C4].[Привязанный к участку СНИЛС отсутствует в реестре врачей.]");
const QString kC5 = QStringLiteral("[DD].[C5].[Привязанный к участку код подразд-я отсутствует в реестре подразд-ий.]");

// set is pasted in unquoted, so it can hold several assignments or a null, as the rows below do.
QString Sector(const QString &guid, const QString &set)
{
    return QStringLiteral("update ma_sector set %1 where guid='%2'").arg(set, guid);
}

// lpunpp is fixed at 5, so every added address belongs to institution 5's sectors; in the
// intersection rows house 0 covers the whole street.
QString Address(const QString &guid, const QString &city, const QString &street, int house)
{
    return QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                          "values ('%1',5,'%2','%3',%4,'')")
        .arg(guid, city, street)
        .arg(house);
}

} // namespace

class TestClassSectorOptimizator : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;

    // An optimizator whose institution is code (0: none chosen).
    std::unique_ptr<TClassSectorOptimizator> Optimizator(int code)
    {
        // With code 0 the institution stays unassigned, which is how the no-institution rows get
        // C1 or a count of -1.
        auto optimizator = MakeObject<TClassSectorOptimizator>(&m_world.Database());
        if (code != 0) {
            auto lpu = MakeObject<TClassLpu>(&m_world.Database());
            // QVERIFY2 returns from the function that encloses it, and Optimizator must return a
            // value; the lambda takes that return instead, so a failed load is recorded and the
            // optimizator is still returned.
            [&] { QVERIFY2(lpu->Load(code), qPrintable(lpu->Errors().GetText())); }();
            optimizator->Lpu().Assign(lpu.get());
        }
        return optimizator;
    }

private Q_SLOTS:
    // A failed create aborts the row and reports the world's own error text.
    void init() { QVERIFY2(m_world.Create(), qPrintable(m_world.Error)); }
    void cleanup() { m_world.Stop(); }

    void construction()
    {
        auto optimizator = Optimizator(0);
        QCOMPARE(optimizator->Version, QStringLiteral("1.0.0.6"));
        QCOMPARE(optimizator->VersionDates, QStringLiteral("17.04.2012\\20.07.2016"));
        QCOMPARE(optimizator->QueryIndex, 0);
        // The institution is read from its own table, on the same database.
        QCOMPARE(optimizator->Lpu().QueryIndex, 1);
        QCOMPARE(optimizator->Lpu().GetConnectionComponent(), &m_world.Database());
        // Index 1 and index 2 both leave the institution's index at 0, so it does not simply
        // follow the optimizator's index.
        optimizator->SetQueryIndex(1);
        QCOMPARE(optimizator->Lpu().QueryIndex, 0);
        optimizator->SetQueryIndex(2);
        QCOMPARE(optimizator->Lpu().QueryIndex, 0);
    }

    // clang-format off
    void checkSectors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("findings");
        const QString other = TRegistryWorld::kOther;
        // Institution 5 in the world as built gives no finding at all.
        QTest::newRow("complete registries")        << 5  << QStringList{} << QStringList{};
        // An empty text counts like a missing doctor: it gives C2 alone, not C4.
        QTest::newRow("doctor an empty text")       << 5  << QStringList{Sector(other, "doct_ss=''")} << QStringList{kC2};
        // With both missing, both findings come, and C2 comes before C3.
        QTest::newRow("no doctor, no department")   << 5  << QStringList{Sector(other, "doct_ss=null, dept_id=null")}
                                                    << QStringList{kC2, kC3};
        QTest::newRow("department an empty text")   << 5  << QStringList{Sector(other, "dept_id=''")} << QStringList{kC3};
        QTest::newRow("doctor not in the registry") << 5  << QStringList{Sector(other, "doct_ss='12345678901'")}
                                                    << QStringList{kC4};
        // Only the registry lookup fails here, so it gives C5 and not C3.
        QTest::newRow("department not in registry") << 5  << QStringList{Sector(other, "dept_id='77'")} << QStringList{kC5};
        // Institution 12's sector names institution 5's doctor and department.
        QTest::newRow("another institution's registry") << 12 << QStringList{} << QStringList{kC4, kC5};
        // The addresses are deleted before the sectors they belong to. With no sectors at all
        // there is no finding, yet CheckSectors still returns false.
        QTest::newRow("no sectors")                 << 5  << QStringList{"delete from ma_addr where lpunpp=5",
                                                                         "delete from ma_sector where lpunpp=5"}
                                                    << QStringList{};
        // Without an institution the only line left is C1.
        QTest::newRow("no institution")             << 0  << QStringList{} << QStringList{kC1};
    }
    // clang-format on
    void checkSectors()
    {
        QFETCH(int, code);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, findings);
        // The changes are applied before the optimizator and its institution are loaded.
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        auto optimizator = Optimizator(code);
        // A stale error is planted first, so the exact comparison below shows that CheckSectors
        // clears earlier errors and does not append to them.
        optimizator->Errors().Add(QStringLiteral("left from before"));
        // Every row returns false, even a row with no finding, so the rows differ only in the
        // error lines they leave.
        QCOMPARE(optimizator->CheckSectors(), false);
        QCOMPARE(optimizator->Errors().Lines(), findings);
        // On failure the texts of any shown dialogs are printed.
        QVERIFY2(m_world.Ui().Shown.isEmpty(), qPrintable(m_world.ShownText()));
    }

    // clang-format off
    void countIntersections_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("expected");
        const QString town = TDomainFixture::Town();
        const QString street = TDomainFixture::TownStreet();
        QTest::newRow("every house once") << QStringList{} << 0;
        // kFirst and kSecond are both for adults: one pair.
        QTest::newRow("a house in two sectors of one age")
            << QStringList{Address(TRegistryWorld::kSecond, town, street, 1)} << 1;
        // kChild is for children: no overlap with kFirst.
        QTest::newRow("a house in sectors of two ages")
            << QStringList{Address(TRegistryWorld::kChild, town, street, 1)} << 0;
        // The whole street against the five adults' houses on it.
        QTest::newRow("a whole street and houses on it")
            << QStringList{Address(TRegistryWorld::kSecond, town, street, 0)} << 5;
    }
    // clang-format on
    void countIntersections()
    {
        QFETCH(QStringList, changes);
        QFETCH(int, expected);
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        // The count is of overlapping pairs within one age category. The one added house gives 1,
        // and a whole-street address gives one pair for each adult house on that street, which is
        // 5.
        QCOMPARE(Optimizator(5)->CountIntersections(), expected);
        QVERIFY2(m_world.Ui().Shown.isEmpty(), qPrintable(m_world.ShownText()));
    }

    // clang-format off
    void countDeletedAddresses_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("expected");
        const QString town = TDomainFixture::Town();
        const QString street = TDomainFixture::TownStreet();
        // Setting datedel marks the street deleted, but its row stays in the classifier.
        const QString deleteStreet = QStringLiteral("update street set datedel=current_date where city_id='%1' "
                                                    "and street_id='%2'").arg(town, street);
        QTest::newRow("every place in the classifier") << QStringList{} << 0;
        // A settlement code that is not in the classifier counts the same as a deleted one: one
        // finding.
        QTest::newRow("a settlement the classifier lacks")
            << QStringList{Address(TRegistryWorld::kOther, "37999000000", "0000", 0)} << 1;
        // The village exists when the address is added and is marked deleted afterwards.
        QTest::newRow("a settlement deleted")
            << QStringList{Address(TRegistryWorld::kOther, TDomainFixture::Village(), "0000", 0),
                           QStringLiteral("update city set datedel=current_date where city_id='%1'")
                               .arg(TDomainFixture::Village())} << 1;
        // One finding per sector on that street: kFirst, kSecond and kChild.
        QTest::newRow("a street deleted") << QStringList{deleteStreet} << 3;
        // Whatever mode a sector is in, its addresses count.
        QTest::newRow("a street deleted, a sector in another mode")
            << QStringList{deleteStreet, Sector(TRegistryWorld::kFirst, "umode=1")} << 3;
    }
    // clang-format on
    void countDeletedAddresses()
    {
        QFETCH(QStringList, changes);
        QFETCH(int, expected);
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        // Each row's expected value is the number of sectors with such an address, not the number
        // of addresses.
        QCOMPARE(Optimizator(5)->CountDeletedAddresses(), expected);
        QVERIFY2(m_world.Ui().Shown.isEmpty(), qPrintable(m_world.ShownText()));
    }

    // clang-format off
    void countFailures_data()
    {
        QTest::addColumn<bool>("intersections");
        QTest::addColumn<QString>("dropped"); // a view gone from the database, or none
        QTest::addColumn<QString>("box");
        // A counter fails in one of two ways: there is no institution, or institution 5 is chosen
        // but the counter's view is dropped.
        QTest::newRow("intersections, no institution")   << true  << QString()
                                                         << "Не удалось вычислить пересечения адресов!";
        QTest::newRow("deleted places, no institution")  << false << QString()
                                                         << "Не удалось вычислить удаленные н.п.\\улицы!";
        QTest::newRow("intersections, the view missing") << true  << "ma_cscross_v"
                                                         << "Не удалось вычислить пересечения адресов!";
        QTest::newRow("deleted places, the view missing") << false << "ma_csdel_v"
                                                          << "Не удалось вычислить удаленные н.п.\\улицы!";
    }
    // clang-format on
    void countFailures()
    {
        QFETCH(bool, intersections);
        QFETCH(QString, dropped);
        QFETCH(QString, box);
        if (!dropped.isEmpty())
            QVERIFY2(m_world.Run({QStringLiteral("drop view ") + dropped}), qPrintable(m_world.Error));
        // A row with a dropped view loads institution 5, so the missing view alone causes the
        // failure; the other rows pass 0 and get no institution.
        auto optimizator = Optimizator(dropped.isEmpty() ? 0 : 5);
        const int count = intersections ? optimizator->CountIntersections() : optimizator->CountDeletedAddresses();
        QCOMPARE(count, -1);
        // Exactly one box must appear, carrying the counter's own message, the error title and the
        // error type, and the failure must also stay in Errors.
        QCOMPARE(m_world.Ui().ShownTexts("message"), QStringList{box});
        QCOMPARE(m_world.Ui().Shown.first().title, QStringLiteral("Ошибка"));
        QCOMPARE(m_world.Ui().Shown.first().dlgType, mtError);
        QVERIFY(optimizator->Errors().Count() > 0);
    }
};

QTEST_GUILESS_MAIN(TestClassSectorOptimizator)
#include "tst_ClassSectorOptimizator.moc"
