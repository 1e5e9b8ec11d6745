// The registries' lists against the registries' world: each statement with
// its institution bound gives that institution's rows only, and the sector
// type's condition narrows them.

#include "database/GridQueryUnit.h"
#include "domain/lists/RegistryListsUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

// Each test function, and each row of its data, runs against a fresh registries' world: init
// creates it and stops the test on failure with the fixture's error text, and cleanup stops it
// again.
class TestRegistryLists : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;

    // Builds a grid query from the statement as its base, puts the condition under the key "c" and
    // applies the order. The fixture then returns one string per row, with the chosen fields'
    // values joined by '|' in the order given. The default condition is empty and leaves the
    // statement's rows as they are.
    QStringList Rows(const TGridSql &statement, const QStringList &fields, const TGridSql &condition = {},
                     const QString &order = QString())
    {
        TGridQuery query;
        query.SetBase(statement);
        query.SetCondition(QStringLiteral("c"), condition);
        query.SetOrderBy(order);
        return m_fx.ListRows(query, fields);
    }

private Q_SLOTS:
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void departments_data()
    {
        QTest::addColumn<int>("lpu");
        QTest::addColumn<QStringList>("rows"); // dept_id|cnt_sect
        // Institution 5 has departments 1 and 2 with two sectors each. Each expected string is
        // dept_id and cnt_sect joined by '|', for example "1|2".
        QTest::newRow("the institution's departments with their sectors") << 5 << QStringList{"1|2", "2|2"};
        // An institution with no departments and an institution code that does not exist both give
        // an empty list, not an error row.
        QTest::newRow("an institution without departments")                    << 12 << QStringList();
        QTest::newRow("an unknown institution")                         << 999 << QStringList();
    }
    // clang-format on
    void departments()
    {
        QFETCH(int, lpu);
        QFETCH(QStringList, rows);
        // Ordering by t.dept_id fixes the row order, so a plain list comparison can be used.
        QCOMPARE(Rows(RegistryLists::Departments(lpu), {"dept_id", "cnt_sect"}, {}, "t.dept_id"), rows);
    }

    // clang-format off
    void doctors_data()
    {
        QTest::addColumn<int>("lpu");
        QTest::addColumn<QStringList>("rows"); // ss|kvalname|cnt_sect|colour
        // "<null>" is how ListRows writes a null column, so the doctor row has no colour and the
        // feldsher row has clSkyBlue.
        QTest::newRow("the doctor of three sectors, the feldsher of one") << 5
            << QStringList{TRegistryWorld::kDoctor + "|Врач|3|<null>",
                           TRegistryWorld::kNurse + "|Фельдшер|1|clSkyBlue"};
        QTest::newRow("no doctors of its own") << 12 << QStringList();
    }
    // clang-format on
    void doctors()
    {
        QFETCH(int, lpu);
        QFETCH(QStringList, rows);
        QCOMPARE(Rows(RegistryLists::Doctors(lpu), {"ss", "kvalname", "cnt_sect", "colorbrush_kvalname"}, {},
                      RegistryLists::DoctorOrder()),
                 rows);
    }

    // clang-format off
    void sectors_data()
    {
        QTest::addColumn<int>("lpu");
        QTest::addColumn<int>("type"); // 0: every type
        QTest::addColumn<QStringList>("rows"); // guid|cnt_addr|atpname
        QTest::newRow("every sector of the institution") << 5 << 0
            << QStringList{TRegistryWorld::kFirst + "|3|Взр", TRegistryWorld::kSecond + "|2|Взр",
                           TRegistryWorld::kChild + "|1|Дет", TRegistryWorld::kOther + "|0|Дет"};
        // Type 2 keeps only the two children's sectors ("Дет"), including kOther with no addresses
        // (cnt_addr 0).
        QTest::newRow("one type") << 5 << 2
            << QStringList{TRegistryWorld::kChild + "|1|Дет", TRegistryWorld::kOther + "|0|Дет"};
        QTest::newRow("a type without sectors") << 5 << 3 << QStringList();
        // With institution 12 bound, only its own sector kForeign comes back, even though
        // institution 5 also has type-1 sectors.
        QTest::newRow("the other institution") << 12 << 1 << QStringList{TRegistryWorld::kForeign + "|1|Взр"};
    }
    // clang-format on
    void sectors()
    {
        QFETCH(int, lpu);
        QFETCH(int, type);
        QFETCH(QStringList, rows);
        // A type of 0 passes an empty TGridSql, so no type condition is added; any positive type
        // adds SectorsOfType as the "c" condition.
        QCOMPARE(Rows(RegistryLists::Sectors(lpu), {"guid", "cnt_addr", "atpname"},
                      type > 0 ? RegistryLists::SectorsOfType(type) : TGridSql(), RegistryLists::SectorOrder()),
                 rows);
    }

    // The quick filter compares these expressions: each is a valid column
    // expression of its list.
    void filterFieldsAreColumnsOfTheirLists()
    {
        const QList<QPair<TGridSql, QStringList>> lists = {
            {RegistryLists::Departments(5), RegistryLists::DepartmentFilterFields()},
            {RegistryLists::Doctors(5), RegistryLists::DoctorFilterFields()},
            {RegistryLists::Sectors(5), RegistryLists::SectorFilterFields()}};
        for (const auto &list : lists)
            for (const QString &field : list.second) {
                // The condition text begins with " and ", so it is appended to the statement's own
                // conditions as one more term.
                const TGridSql condition{QStringLiteral(" and ") + field + QStringLiteral(" is not null"), {}};
                const QStringList rows = Rows(list.first, {"lpunpp"}, condition);
                // A failed statement comes back as a row that starts with "ERROR". The first check
                // catches a field expression the database rejects. The second requires at least
                // one row of institution 5 where the field is not null. Both checks print the
                // field so the failing one can be identified.
                QVERIFY2(rows.isEmpty() || !rows.first().startsWith("ERROR"), qPrintable(field + rows.join('\n')));
                QVERIFY2(!rows.isEmpty(), qPrintable(field));
            }
    }
};

// The test runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestRegistryLists)
#include "tst_RegistryLists.moc"
