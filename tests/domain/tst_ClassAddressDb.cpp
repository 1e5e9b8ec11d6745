// Address checks and texts against real city and street tables.

#include "domain/ClassAddressUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

namespace {

// These texts are compared verbatim with the error and warning lists, so any change of wording in
// the class breaks the rows that use them.
const QString kC2 = QStringLiteral("[C2].[Код НАСЕЛЕННОГО ПУНКТА не найден в справочнике.]");
const QString kC3 = QStringLiteral("[C3].[Код УЛИЦЫ не найден в справочнике.]");
const QString kC4 = QStringLiteral("[C4].[Некорректный населенный пункт.]");
const QString kC5 = QStringLiteral("[C5].[Отсутствует\\некорректен номер дома.]");
const QString kC10 = QStringLiteral("[C10].[Отсутствует\\некорректен почтовый индекс.]");
const QString kW1 = QStringLiteral("[W1].[Номер дома больше 999.]");

} // namespace

// Each test function gets a fresh fixture database from init, and every address that needs lookups
// is created with that database.
class TestClassAddressDb : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

    // An address in the configuration of the whole-settlement and
    // whole-street lists: no house, flat or postal index.
    std::unique_ptr<TClassAddress> Place(const QString &code)
    {
        auto a = MakeObject<TClassAddress>(&m_fx.Database());
        // Turning the house off also turns the flat off, and the postal index is off too, so
        // Validate judges the code alone.
        a->SetHouseEnabled(false);
        a->PostIndexEnabled = false;
        a->SetCode(code);
        return a;
    }

private Q_SLOTS:
    // Fails the test function with the fixture's Error text if the database cannot be created.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void validatePlace_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        const QString none = QStringLiteral("0000");
        // A place must be a settlement or a street. A city, region, district or federal city on
        // its own fails with C4.
        QTest::newRow("settlement alone") << TDomainFixture::Village() + none << "";
        QTest::newRow("street of a settlement") << TDomainFixture::Village() + TDomainFixture::VillageStreet() << "";
        QTest::newRow("street of a city") << TDomainFixture::Town() + TDomainFixture::TownStreet() << "";
        QTest::newRow("city without street") << TDomainFixture::Town() + none << kC4;
        QTest::newRow("bare region") << TDomainFixture::Region() + none << kC4;
        QTest::newRow("bare district") << TDomainFixture::District() + none << kC4;
        QTest::newRow("federal city alone") << TDomainFixture::Federal() + none << kC4;
        QTest::newRow("street of a federal city") << TDomainFixture::Federal() + TDomainFixture::FederalStreet() << "";
        // An unknown city gives C2, and an unknown street gives C3. A real street fails as well
        // when it is paired with a city it does not belong to.
        QTest::newRow("city not in the reference") << QStringLiteral("370000990000000") << kC2;
        QTest::newRow("street not in the reference") << TDomainFixture::Town() + QStringLiteral("0099") << kC3;
        QTest::newRow("street of another city") << TDomainFixture::Town() + TDomainFixture::VillageStreet() << kC3;
    }
    // clang-format on
    void validatePlace()
    {
        QFETCH(QString, code);
        QFETCH(QString, error);
        auto a = Place(code);
        // SetCode keeps even codes that Validate later refuses. It checks only the form, and the
        // lookups happen in Validate.
        QCOMPARE(a->Code(), code);
        QCOMPARE(a->Validate(true), error.isEmpty());
        QCOMPARE(a->Errors().GetText(), error);
        QCOMPARE(a->Warnings().Count(), 0);
    }

    // clang-format off
    void validateHouse_data()
    {
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");
        QTest::newRow("house") << "12" << "А" << true << "" << "";
        QTest::newRow("empty house") << "" << "" << false << kC5 << "";
        // A warning alone makes the address fail; the lists tell why.
        QTest::newRow("house 1500") << "1500" << "" << false << "" << kW1;
    }
    // clang-format on
    void validateHouse()
    {
        QFETCH(QString, house);
        QFETCH(QString, index);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        auto a = MakeObject<TClassAddress>(&m_fx.Database());
        // The flat and postal index are off, so only the house is judged against the settlement
        // code.
        a->SetFlatEnabled(false);
        a->PostIndexEnabled = false;
        a->SetCode(TDomainFixture::Village() + QStringLiteral("0000"));
        a->SetHouse(house);
        a->SetHouseIndex(index);
        QCOMPARE(a->Validate(true), ok);
        QCOMPARE(a->Errors().GetText(), error);
        QCOMPARE(a->Warnings().GetText(), warning);
    }

    void validatePostIndexAndFlat()
    {
        auto a = MakeObject<TClassAddress>(&m_fx.Database());
        a->SetCode(TDomainFixture::Town() + TDomainFixture::TownStreet());
        a->SetHouse(QStringLiteral("3"));
        // The postal index is on by default, so the first failure is C10. Once that is filled, a
        // flat index without a flat gives C9, and adding flat 7 makes the address valid.
        QVERIFY(!a->Validate(true));
        QCOMPARE(a->Errors().GetText(), kC10);
        a->SetPostIndex(QStringLiteral("153000"));
        a->SetFlatIndex(QStringLiteral("А"));
        QVERIFY(!a->Validate(true));
        QCOMPARE(a->Errors().GetText(), QStringLiteral("[C9].[Отсутствует номер квартиры.]"));
        a->SetFlat(QStringLiteral("7"));
        QVERIFY2(a->Validate(true), qPrintable(a->Errors().GetText()));
    }

    // clang-format off
    void addressText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("postIndex");
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("flat");
        QTest::addColumn<bool>("settlementOnly");
        QTest::addColumn<QString>("expected");
        const QString village = TDomainFixture::Village() + TDomainFixture::VillageStreet();
        // Parts are joined by ", " with the postal index first when given. Passing true stops at
        // the settlement; otherwise the street follows, then "дом" with house/index and "кв" with
        // the flat.
        QTest::newRow("settlement with postal index")
            << village << "155100" << "" << "" << "" << true
            << "155100, Ивановская обл, Вичугский р-н, Старая Вичуга п";
        QTest::newRow("street, house with index, flat")
            << village << "" << "4" << "А" << "7" << false
            << "Ивановская обл, Вичугский р-н, Старая Вичуга п, Центральная ул, дом 4/А, кв 7";
        // The house label is written even with no house number, leaving a trailing blank.
        QTest::newRow("empty house still written")
            << TDomainFixture::Town() + TDomainFixture::TownStreet() << "" << "" << "" << "" << false
            << "Ивановская обл, Иваново г, Ленина пр-кт, дом ";
        // For a federal city, the region is not written; the city comes first.
        QTest::newRow("federal city")
            << TDomainFixture::Federal() + TDomainFixture::FederalStreet() << "" << "1" << "" << "" << false
            << "Москва г, Арбат ул, дом 1";
        // A city missing from the reference leaves only the region and a trailing separator.
        QTest::newRow("name missing from the reference")
            << QStringLiteral("370000990000000") << "" << "" << "" << "" << true << "Ивановская обл, ";
    }
    // clang-format on
    void addressText()
    {
        QFETCH(QString, code);
        QFETCH(QString, postIndex);
        QFETCH(QString, house);
        QFETCH(QString, index);
        QFETCH(QString, flat);
        QFETCH(bool, settlementOnly);
        QFETCH(QString, expected);
        auto a = MakeObject<TClassAddress>(&m_fx.Database());
        a->SetCode(code);
        a->SetPostIndex(postIndex);
        a->SetHouse(house);
        a->SetHouseIndex(index);
        a->SetFlat(flat);
        QCOMPARE(a->GetAddressText(settlementOnly), expected);
        // Building the text shows nothing to the user, even when a name is missing.
        QVERIFY(m_fx.Ui().Shown.isEmpty());
    }

    void addressTextWithoutHouseOrFlat()
    {
        auto a = Place(TDomainFixture::Town() + QStringLiteral("0002"));
        a->SetPostIndex(QStringLiteral("153000"));
        // With the house off, the text ends at the street and has no "дом" part.
        QCOMPARE(a->GetAddressText(false), QStringLiteral("153000, Ивановская обл, Иваново г, 8 Марта ул"));
    }

    void assignKeepsOwnConnection()
    {
        auto a = Place(TDomainFixture::Village() + QStringLiteral("0000"));
        auto b = MakeObject<TClassAddress>();
        // The copy gets a connection of its own, distinct from the source's but to the same
        // database component. So it can still validate after the source is destroyed.
        b->Assign(a.get());
        QVERIFY(b->Connection());
        QVERIFY(b->Connection() != a->Connection());
        QCOMPARE(b->GetConnectionComponent(), &m_fx.Database());
        a.reset();
        QVERIFY(b->Validate(true));
    }
};

QTEST_GUILESS_MAIN(TestClassAddressDb)
#include "tst_ClassAddressDb.moc"
