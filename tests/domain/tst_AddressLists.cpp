// The sector address lists' statements and the conditions of their filter
// against the registries' world: the values reach the statement bound, so
// that a typed text can only ever be compared, never read as SQL.

#include "database/GridQueryUnit.h"
#include "domain/lists/AddressListsUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

using TConditions = QList<QPair<QString, TGridSql>>;
Q_DECLARE_METATYPE(TConditions)

class TestAddressLists : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;

    // In the order of the columns given: a house's row by sector and house.
    QStringList Rows(const TGridSql &statement, const TConditions &conditions, const QStringList &fields,
                     const QString &order = QStringLiteral("1"))
    {
        TGridQuery query;
        // Only the grouped lists carry the marker; the houses end in their where clause.
        if (statement.Text.contains(AddressLists::Marker()))
            query.WhereMarker = AddressLists::Marker();
        query.SetBase(statement);
        for (const auto &condition : conditions)
            query.SetCondition(condition.first, condition.second);
        query.SetOrderBy(order);
        return m_fx.ListRows(query, fields);
    }

    static TConditions Of(int lpu, const QString &guid)
    {
        return {{"lpu", AddressLists::OfInstitution(lpu)}, {"sector", AddressLists::OfSector(guid)}};
    }

private Q_SLOTS:
    // A house with an index beside the world's houses of the first sector.
    void init()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        QVERIFY2(m_fx.Run({QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                          "values ('%1',5,'%2','%3',7,'А')")
                               .arg(TRegistryWorld::kFirst, TDomainFixture::Town(), TDomainFixture::TownStreet())}),
                 qPrintable(m_fx.Error));
    }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void houses_data()
    {
        QTest::addColumn<TConditions>("conditions");
        QTest::addColumn<QStringList>("houses"); // house|ind_house in key order
        const QString first = TRegistryWorld::kFirst;
        QTest::newRow("the sector's houses") << Of(5, first) << QStringList{"1|", "2|", "3|", "7|А"};
        QTest::newRow("every sector of the institution") << TConditions{{"lpu", AddressLists::OfInstitution(5)}}
            << QStringList{"1|", "2|", "3|", "7|А", "4|", "5|", "6|"};
        QTest::newRow("no institution: nothing") << TConditions{{"lpu", AddressLists::OfInstitution(0)}} << QStringList();
        QTest::newRow("not a GUID: nothing") << Of(5, "' or 1=1 --") << QStringList();
        QTest::newRow("another institution's sector") << Of(5, TRegistryWorld::kForeign) << QStringList();
        QTest::newRow("houses from 2 to 3") << Of(5, first) + TConditions{{"from", AddressLists::HousesFrom(2)}, {"to", AddressLists::HousesTo(3)}}
            << QStringList{"2|", "3|"};
        QTest::newRow("houses from 3") << Of(5, first) + TConditions{{"from", AddressLists::HousesFrom(3)}} << QStringList{"3|", "7|А"};
        QTest::newRow("an index") << Of(5, first) + TConditions{{"index", AddressLists::WithHouseIndex("А")}} << QStringList{"7|А"};
        QTest::newRow("an index with an apostrophe is only compared")
            << Of(5, first) + TConditions{{"index", AddressLists::WithHouseIndex("' or '1'='1")}} << QStringList();
    }
    // clang-format on
    void houses()
    {
        QFETCH(TConditions, conditions);
        QFETCH(QStringList, houses);
        QStringList shown;
        for (const QString &row : Rows(AddressLists::Houses(), conditions, {"guid", "house", "ind_house"}, "1,6"))
            shown << row.section(QLatin1Char('|'), 1);
        QCOMPARE(shown, houses);
    }

    // The grouped lists take the conditions in place of their marker: one
    // line per street (or settlement) with the number of its rows.
    void groupedListsCountTheRowsOfAPlace()
    {
        const QStringList streets =
            Rows(AddressLists::Streets(), Of(5, TRegistryWorld::kFirst), {"code", "cntall", "cntzero"});
        QCOMPARE(streets, QStringList{TDomainFixture::Town() + TDomainFixture::TownStreet() + "|4|0"});
        const QStringList settlements =
            Rows(AddressLists::Settlements(), Of(5, TRegistryWorld::kFirst), {"city_id", "cntall", "cntzero"});
        const bool townIsASettlement = TDomainFixture::Town().mid(8, 3) != QStringLiteral("000");
        QCOMPARE(settlements, townIsASettlement ? QStringList{TDomainFixture::Town() + "|4|0"} : QStringList());
    }

    // The quick filter's expressions are columns of every list.
    void filterFieldsAreColumnsOfTheLists()
    {
        for (const TGridSql &list : {AddressLists::Houses(), AddressLists::Streets(), AddressLists::Settlements()})
            for (const QString &code : {AddressLists::StreetCode(), AddressLists::SettlementCode()})
                for (const QString &field : AddressLists::FilterFields(code).mid(0, 5)) {
                    const QStringList rows =
                        Rows(list,
                             Of(5, TRegistryWorld::kFirst) + TConditions{{"f", {" and " + field + " is not null", {}}}},
                             {"guid"});
                    QVERIFY2(rows.isEmpty() || !rows.first().startsWith("ERROR"), qPrintable(field + rows.join('\n')));
                }
    }

    // The deletion of chosen houses names its row by the list's key fields.
    void deletesOneHouseRow()
    {
        TClassConnectionBase &c = m_fx.Connection();
        QVERIFY2(c.ExecuteParams({TRegistryWorld::kFirst, TDomainFixture::Town(), TDomainFixture::TownStreet(), 2, ""},
                                 {"guid", "city_id", "street_id", "house", "ind_house"},
                                 AddressLists::DeleteHouseStatement()),
                 qPrintable(c.Errors().GetText()));
        QVERIFY(c.Commit());
        QCOMPARE(m_fx.Value(QStringLiteral("select list(house, ',') from (select house from ma_addr where guid='%1' "
                                           "order by house)")
                                .arg(TRegistryWorld::kFirst)),
                 QStringLiteral("1,3,7"));
    }
};

QTEST_GUILESS_MAIN(TestAddressLists)
#include "tst_AddressLists.moc"
