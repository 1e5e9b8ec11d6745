// The classifier look-ups of the address dialog against real city and street tables.

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/AddressClassifierUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

// Tests of TAddressClassifier on the fixture's city and street tables: names of places and
// streets, whether the references hold rows, and the picker statements per level.
class TestAddressClassifier : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

    // The city_id (street_id for streets) of every row a picker statement lists.
    QStringList Listed(int level, const QString &code)
    {
        // Listed appends an order by the key so rows compare in a fixed order. A failed statement
        // yields a single "ERROR: " entry, so the comparison shows the message.
        TClassConnectionBase &c = m_fx.Connection();
        const QString key =
            level == TAddressClassifier::lvStreet ? QStringLiteral("street_id") : QStringLiteral("city_id");
        if (!c.Execute(TAddressClassifier::PickerStatement(level, code) + QStringLiteral(" order by ") + key))
            return {QStringLiteral("ERROR: ") + c.Errors().GetText()};
        return TClassConnectionBase::DataSetToStrings(*c.DataSet(), key);
    }

private Q_SLOTS:
    // A fresh fixture for each test, since referencesLoadedOrNot deletes every street.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void names_data()
    {
        QTest::addColumn<QString>("cityId");
        QTest::addColumn<QString>("streetId");
        QTest::addColumn<bool>("typeFirst");
        QTest::addColumn<QString>("name");
        // With typeFirst false the type follows the name ("обл" after the region); with true it
        // precedes it.
        QTest::newRow("region, name first") << TDomainFixture::Region() << "" << false << "Ивановская обл";
        QTest::newRow("city, type first") << TDomainFixture::Town() << "" << true << "г Иваново";
        QTest::newRow("settlement, type first") << TDomainFixture::Village() << "" << true << "п Старая Вичуга";
        // An unknown city still gives a value, the empty string, with no error recorded.
        QTest::newRow("not in the reference") << QStringLiteral("37000099000") << "" << true << "";
        QTest::newRow("street") << TDomainFixture::Town() << TDomainFixture::TownStreet() << true << "пр-кт Ленина";
        // A street id paired with a city it does not belong to gives an empty name.
        QTest::newRow("street of another place")
            << TDomainFixture::Town() << TDomainFixture::VillageStreet() << true << "";
    }
    // clang-format on
    void names()
    {
        QFETCH(QString, cityId);
        QFETCH(QString, streetId);
        QFETCH(bool, typeFirst);
        QFETCH(QString, name);
        TAddressClassifier classifier(&m_fx.Connection());
        const auto found =
            streetId.isEmpty() ? classifier.PlaceName(cityId, typeFirst) : classifier.StreetName(cityId, streetId);
        // A missing value means the look-up failed; the message shows the classifier's errors.
        QVERIFY2(found.has_value(), qPrintable(classifier.Errors().GetText()));
        QCOMPARE(*found, name);
        QCOMPARE(classifier.Errors().Count(), 0);
    }

    void referencesLoadedOrNot()
    {
        TAddressClassifier classifier(&m_fx.Connection());
        QCOMPARE(classifier.HasPlaces(), std::optional<bool>(true));
        QCOMPARE(classifier.HasStreets(), std::optional<bool>(true));
        QVERIFY2(m_fx.Run({QStringLiteral("delete from street")}), qPrintable(m_fx.Error));
        // Right after the delete, HasStreets turns false, so it reads the table on each call
        // instead of keeping its first answer.
        QCOMPARE(classifier.HasStreets(), std::optional<bool>(false));
        QCOMPARE(classifier.HasPlaces(), std::optional<bool>(true));
    }

    // clang-format off
    void pickerStatements_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("listed");
        // A place code is a city id followed by "0000".
        const QString home = TDomainFixture::Region() + QStringLiteral("0000");
        QTest::newRow("regions") << 0 << home << QStringList{TDomainFixture::Region(), TDomainFixture::Federal()};
        QTest::newRow("districts of the region") << 1 << home << QStringList{TDomainFixture::District()};
        QTest::newRow("cities of the region") << 2 << home << QStringList{TDomainFixture::Town()};
        QTest::newRow("settlements of the district")
            << 3 << TDomainFixture::District() + QStringLiteral("0000") << QStringList{TDomainFixture::Village()};
        QTest::newRow("streets of the city")
            << 4 << TDomainFixture::Town() + QStringLiteral("0000")
            << QStringList{TDomainFixture::TownStreet(), QStringLiteral("0002")};
        // A code holding an apostrophe and "or" gives no rows and no "ERROR:" entry: the text
        // widens nothing.
        QTest::newRow("a code that is not digits lists no streets")
            << 4 << QStringLiteral("37000001000' or ''='") << QStringList{};
    }
    // clang-format on
    void pickerStatements()
    {
        QFETCH(int, level);
        QFETCH(QString, code);
        QFETCH(QStringList, listed);
        QCOMPARE(Listed(level, code), listed);
    }
};

QTEST_GUILESS_MAIN(TestAddressClassifier)
#include "tst_AddressClassifier.moc"
