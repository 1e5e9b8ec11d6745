// The reference of institutions as its chooser walks it, against the
// domain fixture's tree: territory 1 with institution 5 on the top level,
// institution 12 below 5.

#include "database/GridQueryUnit.h"
#include "domain/lists/LpuTreeUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

// Checks LpuTree's queries and lookups against the fixture's small tree of territory 1,
// institution 5 and institution 12.
class TestLpuTree : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

private Q_SLOTS:
    // Each test gets a freshly created fixture database; its Error text explains a failed
    // creation.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void levels_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("npp");
        QTest::addColumn<bool>("fundOnly");
        QTest::addColumn<QStringList>("codes");
        // Every row is repeated for the table source and the view source, so both must list the
        // same levels; the prefix keeps row names unique.
        for (const int source : {int(LpuTree::kTable), int(LpuTree::kView)}) {
            const QByteArray of = source == LpuTree::kTable ? "table: " : "view: ";
            QTest::newRow(of + "the top level of territories") << source << 1 << false << QStringList{"1"};
            QTest::newRow(of + "the territory's institutions") << source << 5 << false << QStringList{"5"};
            QTest::newRow(of + "below an institution") << source << 12 << false << QStringList{"12"};
            // Institution 12 is not in the fund's system, so adding the "oms" condition leaves its
            // level empty.
            QTest::newRow(of + "only the fund's system") << source << 12 << true << QStringList();
            QTest::newRow(of + "an unknown code: nothing") << source << 999 << false << QStringList();
        }
    }
    // clang-format on
    void levels()
    {
        QFETCH(int, source);
        QFETCH(int, npp);
        QFETCH(bool, fundOnly);
        QFETCH(QStringList, codes);
        TGridQuery query;
        query.SetBase(LpuTree::Institutions(source));
        // The "level" condition limits the rows to those on the same level as npp; an unknown npp
        // such as 999 yields no rows.
        query.SetCondition(QStringLiteral("level"), LpuTree::SameLevelAs(source, npp));
        if (fundOnly)
            query.SetCondition(QStringLiteral("oms"), LpuTree::InFundSystem(source));
        query.SetOrderBy(LpuTree::InstitutionsOrder());
        // ListRows returns the npp column of each row in InstitutionsOrder, compared as strings.
        QCOMPARE(m_fx.ListRows(query, {"npp"}), codes);
    }

    // clang-format off
    void firstMatching_data()
    {
        QTest::addColumn<int>("match");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("code");
        QTest::newRow("words of the name in order") << int(LpuTree::TMatch::Name) << QStringList{"ГОРОДСКАЯ", "5"} << "5";
        // "Т" matches several names; the first in order, code "1", is returned.
        QTest::newRow("the least of several")       << int(LpuTree::TMatch::Name) << QStringList{"Т"} << "1";
        // Words must appear in the name in the given order, so reversing them finds nothing.
        QTest::newRow("words out of order")         << int(LpuTree::TMatch::Name) << QStringList{"5", "ГОРОДСКАЯ"} << "";
        // "%" and an apostrophe are matched as literal characters, so neither finds a row.
        QTest::newRow("a percent sign is a character") << int(LpuTree::TMatch::Name) << QStringList{"%"} << "";
        QTest::newRow("an apostrophe is a character")  << int(LpuTree::TMatch::Name) << QStringList{"' OR ''='"} << "";
        // A word longer than the column matches nothing but must not make the query fail.
        QTest::newRow("longer than the column")      << int(LpuTree::TMatch::Name) << QStringList{QString(300, QChar(u'Ж'))} << "";
        QTest::newRow("a part of the address")      << int(LpuTree::TMatch::Address) << QStringList{"ЛЕНИНА"} << "5";
    }
    // clang-format on
    void firstMatching()
    {
        QFETCH(int, match);
        QFETCH(QStringList, words);
        QFETCH(QString, code);
        const std::optional<QString> found =
            LpuTree::FirstMatching(m_fx.Connection(), LpuTree::kTable, LpuTree::TMatch(match), words);
        // nullopt means the query failed, so the connection's error text is shown; an empty string
        // means no match, as the rows expecting "" rely on.
        QVERIFY2(found.has_value(), qPrintable(m_fx.Connection().Errors().GetText()));
        QCOMPARE(*found, code);
    }

    void looksUpNamesAndChildren()
    {
        TClassConnectionBase &c = m_fx.Connection();
        QCOMPARE(LpuTree::Name(c, 12).value_or("failed"), QStringLiteral("Фельдшерский пункт"));
        // An unknown code gives an empty name, not a failure, so value_or never substitutes
        // "failed".
        QCOMPARE(LpuTree::Name(c, 999).value_or("failed"), QString());
        // Institution 5 has one child, 12, which has none; FirstChild(5) returns that child's
        // code.
        QCOMPARE(LpuTree::ChildCount(c, 5).value_or(-1), 1);
        QCOMPARE(LpuTree::ChildCount(c, 12).value_or(-1), 0);
        QCOMPARE(LpuTree::FirstChild(c, 5).value_or("failed"), QStringLiteral("12"));
    }
};

QTEST_GUILESS_MAIN(TestLpuTree)
#include "tst_LpuTree.moc"
