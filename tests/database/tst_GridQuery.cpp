/*
 * Exercises TGridQuery against a real database: how it builds a select from a base statement, a
 * filter, numbered where parts, named conditions with bound values and an order clause; how it
 * finds a row in an open result by key values, reading further pages as needed; how it saves row
 * keys for the next result; and how it runs statements once per chosen row with the key values
 * bound. init makes a fresh database holding the 300-row t_rows before each case, and cleanup
 * drops it. Results are opened on m_list, while Connection gives separate connections for running
 * statements and for reading what they changed.
 */
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/GridQueryUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QtTest>

namespace {

// The row count made in init; a locate that finds nothing reads exactly this many.
const int kRows = 300;
// Rows Locate reads per page after the one row the opening fetches.
const int kPage = 20;
// where 1=1 lets every filter, part and condition begin with and.
const QString kBase = QStringLiteral("select id, name, grp, born from t_rows where 1=1");
const QString kOrdered = kBase + QStringLiteral(" order by id");
// Bumps grp by ten for each time the statement ran on the row.
const QString kBump = QStringLiteral("update t_rows set grp = grp + 10 where id = :id");
// The opening line the error text of a failed execution must start with.
const QString kExecuteLeadIn = QStringLiteral("Ошибка при выполнении запроса.");

} // namespace

class TestGridQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TClassConnectionBase> m_list; // the connection whose result a list shows

    // Each call makes a new connection to the test database, apart from m_list, so statements and
    // checks run beside the open list result.
    std::unique_ptr<TClassConnectionBase> Connection() { return TClassConnectionBase::CreateFor(&m_db->Database()); }

    // Opens sql on the list's connection: the result stays open with its
    // first row fetched, as a list has it before the view asks for more.
    TDataSet *Open(const QString &sql)
    {
        // On failure the errors are logged and null is returned, so the caller's QVERIFY(ds) fails
        // with the reason in the log.
        if (!m_list->Execute(sql)) {
            qWarning("%s", qPrintable(m_list->Errors().GetText()));
            return nullptr;
        }
        return m_list->DataSet();
    }

    // Rows whose grp was bumped, as "id*times" in id order.
    QString Bumped()
    {
        auto c = Connection();
        // grp starts as mod(id, 4) and each bump adds 10, so (grp - mod(id, 4)) / 10 counts the
        // bumps and grp >= 10 keeps only bumped rows: id 5 bumped twice has grp 21, giving 5*2.
        if (!c->Execute(QStringLiteral("select id, (grp - mod(id, 4)) / 10 from t_rows where grp >= 10 order by id")))
            return c->Errors().GetText();
        TDataSet *ds = c->DataSet();
        QStringList out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out.append(ds->Fields(0).AsString() + QLatin1Char('*') + ds->Fields(1).AsString());
        // Empty when no row was bumped.
        return out.join(QLatin1Char(','));
    }

private Q_SLOTS:
    // Rows 1..300: id, a name, grp = id mod 4 and born = 01.01.2000 + id days.
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_db = std::make_unique<TTestDatabase>();
        // Each case starts from a fresh copy of the template database.
        QVERIFY2(m_db->CreateFromTemplate(), qPrintable(m_db->Error));
        auto c = Connection();
        QVERIFY2(c->ExecuteDirect(QStringLiteral("create table t_rows (id integer not null primary key, "
                                                 "name varchar(40), grp integer, born date)")) &&
                     c->Commit(),
                 qPrintable(c->Errors().GetText()));
        // A recursive common table expression yields n from 1 to kRows, one row each, so id 6 has
        // grp 2 and born 07.01.2000.
        QVERIFY2(c->ExecuteDirect(QStringLiteral("insert into t_rows (id, name, grp, born) "
                                                 "with recursive r (n) as (select 1 from rdb$database union all "
                                                 "select n + 1 from r where n < %1) "
                                                 "select n, 'Имя ' || n, mod(n, 4), dateadd(n day to date "
                                                 "'2000-01-01') from r")
                                      .arg(kRows)) &&
                     c->Commit(),
                 qPrintable(c->Errors().GetText()));
        // Made after the table is committed, so the list sees all the rows.
        m_list = Connection();
    }

    void cleanup()
    {
        // The list's connection goes before the database it was made for, and the database before
        // the UI.
        m_list.reset();
        m_db.reset();
        m_ui.reset();
    }

    // --- statement ---------------------------------------------------------------------

    // clang-format off
    void composesStatement_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("rows");

        // Two union branches, each ending in the marker, so conditions must land in both.
        const QString unionBase =
            "select id, name, grp, born from t_rows where id <= 10 :wherereplace: union all "
            "select id, name, grp, born from t_rows where id > 290 :wherereplace:";

        // The filter is trimmed and wrapped in one space on each side, a part likewise, and a
        // blank part is kept as an empty entry; ids up to 100 with grp 1 are 1, 5 and so on to 97,
        // which is 25 rows.
        QTest::newRow("blanks trimmed, a blank part is none")
            << kBase << QString() << "  and grp = 1 " << QList<int>{0, 1} << QStringList{"and id <= 100", "   "}
            << QString() << QStringList{" and id <= 100 ", ""}
            << kBase + " and grp = 1  and id <= 100 " << 25;
        // Setting index 2 on an empty list pads indices 0 and 1 with empty entries; ids 291 to 300
        // give 10 rows.
        QTest::newRow("a part past the end fills the gap")
            << kBase << QString() << QString() << QList<int>{2} << QStringList{"and id > 290"}
            << QString() << QStringList{"", "", " and id > 290 "}
            << kBase + " and id > 290 " << 10;
        QTest::newRow("a part set again replaces it")
            << kBase << QString() << QString() << QList<int>{0, 0} << QStringList{"and id > 5", "and id <= 10"}
            << QString() << QStringList{" and id <= 10 "}
            << kBase + " and id <= 10 " << 10;
        // SetWherePart returns false for -1 and leaves the parts alone.
        QTest::newRow("a negative index changes nothing")
            << kBase << QString() << QString() << QList<int>{0, -1} << QStringList{"and id <= 10", "and id > 5"}
            << QString() << QStringList{" and id <= 10 "}
            << kBase + " and id <= 10 " << 10;
        // The order clause follows the filter's closing blank with one more space, giving two
        // spaces before order.
        QTest::newRow("order after the conditions")
            << kBase << QString() << "and id <= 3" << QList<int>() << QStringList()
            << "2 desc, 1" << QStringList()
            << kBase + " and id <= 3  order by 2 desc, 1" << 3;
        QTest::newRow("a blank order is no clause")
            << kBase << QString() << "and id <= 3" << QList<int>() << QStringList()
            << "  " << QStringList()
            << kBase + " and id <= 3 " << 3;
        // Filter and parts replace the marker in each branch and the order clause is appended once
        // to the whole; grp 1 gives ids 1, 5 and 9 in the first branch and 293 and 297 in the
        // second, 5 rows.
        QTest::newRow("marker: every branch conditioned, one order at the end")
            << unionBase << ":wherereplace:" << "and grp = 1" << QList<int>{0} << QStringList{"and id > 0"}
            << "1" << QStringList{" and id > 0 "}
            << "select id, name, grp, born from t_rows where id <= 10  and grp = 1  and id > 0  union all "
               "select id, name, grp, born from t_rows where id > 290  and grp = 1  and id > 0  order by 1"
            << 5;
        // The marker is removed, leaving the blanks around it; each branch gives 10 rows.
        QTest::newRow("marker without conditions leaves nothing behind")
            << unionBase << ":wherereplace:" << QString() << QList<int>() << QStringList()
            << QString() << QStringList()
            << "select id, name, grp, born from t_rows where id <= 10  union all "
               "select id, name, grp, born from t_rows where id > 290 "
            << 20;
    }
    // clang-format on
    void composesStatement()
    {
        QFETCH(QString, base);
        QFETCH(QString, marker);
        QFETCH(QString, filter);
        QFETCH(QList<int>, indices);
        QFETCH(QStringList, conditions);
        QFETCH(QString, order);
        QFETCH(QStringList, parts);
        QFETCH(QString, statement);
        QFETCH(int, rows);

        TGridQuery q;
        q.WhereMarker = marker;
        q.SetBaseSQL(base);
        q.SetWhereFilter(filter);
        for (int i = 0; i < indices.size(); ++i)
            QCOMPARE(q.SetWherePart(indices[i], conditions[i]), indices[i] >= 0);
        q.SetOrderBy(order);
        QCOMPARE(q.WhereParts, parts);
        // WhereStatementAll joins the parts alone; the filter is not in it, as the first row
        // shows.
        QCOMPARE(q.WhereStatementAll(), parts.join(QString()));
        QCOMPARE(q.Statement(), statement);
        // The base keeps its markers; only Statement has them replaced.
        QCOMPARE(q.BaseSQL(), base);

        // The engine takes it and finds the rows the conditions say.
        TDataSet *ds = Open(q.Statement());
        QVERIFY(ds);
        // Reads every row so RecordCount counts the whole result and not just the first row.
        ds->FetchAll();
        QCOMPARE(ds->RecordCount(), rows);
    }

    // clang-format off
    void clearsParts_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("parts");

        const QStringList three{"and grp = 1", "and id > 100", "and id <= 200"};
        // The cleared part stays as an empty entry so later indices keep their places.
        QTest::newRow("one part emptied, the others kept")
            << three << QList<int>{1} << true << QStringList{" and grp = 1 ", "", " and id <= 200 "};
        // Index 5 is ignored; index 0 still clears, so the call reports a change.
        QTest::newRow("indices past the end ignored")
            << three << QList<int>{5, 0} << true << QStringList{"", " and id > 100 ", " and id <= 200 "};
        // -1 anywhere in the list empties WhereParts, whatever else is listed.
        QTest::newRow("-1 drops every part")
            << three << QList<int>{2, -1} << true << QStringList();
        // With no parts nothing changes, and ClearWhereParts reports false even for -1.
        QTest::newRow("no parts: nothing to do")
            << QStringList() << QList<int>{-1} << false << QStringList();
    }
    // clang-format on
    void clearsParts()
    {
        QFETCH(QStringList, set);
        QFETCH(QList<int>, indices);
        QFETCH(bool, changed);
        QFETCH(QStringList, parts);

        TGridQuery q;
        q.SetBaseSQL(kBase);
        for (int i = 0; i < set.size(); ++i)
            q.SetWherePart(i, set[i]);
        QCOMPARE(q.ClearWhereParts(indices), changed);
        QCOMPARE(q.WhereParts, parts);
        // No filter was set, so the statement is the base plus the joined parts.
        QCOMPARE(q.Statement(), kBase + parts.join(QString()));
    }

    void clearKeepsOnlyTheMarker()
    {
        TGridQuery q;
        q.WhereMarker = QStringLiteral(":wherereplace:");
        q.SetBaseSQL(kBase + QStringLiteral(" :wherereplace:"));
        q.SetWhereFilter(QStringLiteral("and grp = 1"));
        q.SetWherePart(0, QStringLiteral("and id > 1"));
        q.SetOrderBy(QStringLiteral("1"));
        // Key field names are trimmed and upper-cased, and KeyFieldList joins them with
        // semicolons.
        q.SetKeyFields({QStringLiteral(" id "), QStringLiteral("Grp")});
        QCOMPARE(q.KeyCount(), 2);
        QCOMPARE(q.KeyFieldList(), QStringLiteral("ID;GRP"));
        // Two values for two key fields are accepted.
        QVERIFY(q.SetSavedKeys({QStringLiteral("5"), QStringLiteral("1")}));

        // Clear empties everything but WhereMarker, the base included, so Statement becomes empty.
        q.Clear();
        QCOMPARE(q.WhereMarker, QStringLiteral(":wherereplace:"));
        QCOMPARE(q.Statement(), QString());
        QVERIFY(q.WhereFilter.isEmpty());
        QVERIFY(q.WhereParts.isEmpty());
        QVERIFY(q.OrderBy.isEmpty());
        QVERIFY(q.SavedKeys.isEmpty());
        QVERIFY(q.KeyFields().isEmpty());
        QCOMPARE(q.KeyCount(), 0);
        QVERIFY(q.KeyFieldList().isEmpty());
    }

    // --- named conditions with bound values -------------------------------------------------

    // clang-format off
    void bindsNamedConditions_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QStringList>("names");  // conditions set in this order
        QTest::addColumn<QStringList>("texts");  // empty: the condition dropped
        QTest::addColumn<QVariantList>("values"); // one per condition, bound as :v<i>
        QTest::addColumn<QString>("conditions"); // as they stand in the statement
        QTest::addColumn<int>("rows");

        // The base's top is 300, so grp 1 picks 75 of the 300 rows.
        QTest::newRow("one condition with its value")
            << QString() << QStringList{"grp"} << QStringList{"and grp = :v0"} << QVariantList{1}
            << " and grp = :v0 " << 75;
        // grp 1 and id up to 20: ids 1, 5, 9, 13 and 17.
        QTest::newRow("two, in the order first set")
            << QString() << QStringList{"grp", "id"} << QStringList{"and grp = :v0", "and id <= :v1"}
            << QVariantList{1, 20} << " and grp = :v0  and id <= :v1 " << 5;
        // grp set again keeps its first place with v2 = 2: ids 2, 6, 10, 14 and 18.
        QTest::newRow("set again: replaced in its place")
            << QString() << QStringList{"grp", "id", "grp"}
            << QStringList{"and grp = :v0", "and id <= :v1", "and grp = :v2"} << QVariantList{1, 20, 2}
            << " and grp = :v2  and id <= :v1 " << 5;
        // A blank text drops grp, its value included, leaving id up to 20: 20 rows.
        QTest::newRow("an empty one drops it")
            << QString() << QStringList{"grp", "id", "grp"} << QStringList{"and grp = :v0", "and id <= :v1", " "}
            << QVariantList{1, 20, 0} << " and id <= :v1 " << 20;
        // The value is bound as a parameter, so its quotes never enter the statement and no name
        // equals it.
        QTest::newRow("a text value is compared, never read")
            << QString() << QStringList{"name"} << QStringList{"and name = :v0"} << QVariantList{"x' or ''='"}
            << " and name = :v0 " << 0;
        // born before 05.01.2000 holds ids 1 to 3, born on the 2nd to the 4th.
        QTest::newRow("a date value")
            << QString() << QStringList{"born"} << QStringList{"and born < :v0"} << QVariantList{QDate(2000, 1, 5)}
            << " and born < :v0 " << 3;
        // The same :v0 appears in both branches; grp 2 gives ids 2, 6 and 10, then 294 and 298.
        QTest::newRow("a value used in every branch of a union")
            << ":wherereplace:" << QStringList{"grp"} << QStringList{"and grp = :v0"} << QVariantList{2}
            << " and grp = :v0 " << 5;
    }
    // clang-format on
    void bindsNamedConditions()
    {
        QFETCH(QString, marker);
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        QFETCH(QVariantList, values);
        QFETCH(QString, conditions);
        QFETCH(int, rows);

        TGridQuery q;
        q.WhereMarker = marker;
        // The base carries its own value, top, which appears in the first branch when there is a
        // marker.
        q.SetBase({marker.isEmpty() ? QStringLiteral("select id from t_rows where id <= :top")
                                    : QStringLiteral("select id from t_rows where id <= 10 and id <= :top "
                                                     ":wherereplace: union all select id from t_rows where id > 290 "
                                                     ":wherereplace:"),
                   {{QStringLiteral("top"), 300}}});
        // Condition i binds its value as v<i>, so a replaced condition brings a new name.
        for (int i = 0; i < names.size(); ++i)
            q.SetCondition(names[i], {texts[i], {{QStringLiteral("v%1").arg(i), values[i]}}});
        QCOMPARE(q.WhereStatementAll(), conditions);
        // Each name holds what was set last under it.
        for (int i = 0; i < names.size(); ++i)
            if (names.lastIndexOf(names[i]) == i)
                QCOMPARE(q.Condition(names[i]).Values.value(QStringLiteral("v%1").arg(i)),
                         texts[i].trimmed().isEmpty() ? QVariant() : values[i]);

        // The engine runs it with every value of the base and the conditions in force.
        const QVariantMap bound = q.Values();
        QVERIFY(bound.contains(QStringLiteral("top")));
        // keys() and values() of one QVariantMap come in the same key order, so each value meets
        // its name.
        QVERIFY2(m_list->ExecuteParams(bound.values(), bound.keys(), q.Statement()),
                 qPrintable(m_list->Errors().GetText()));
        m_list->DataSet()->FetchAll();
        QCOMPARE(m_list->DataSet()->RecordCount(), rows);
    }

    void clearForgetsTheConditionsAndValues()
    {
        TGridQuery q;
        q.SetBase({kBase + QStringLiteral(" and id <= :top"), {{QStringLiteral("top"), 5}}});
        q.SetCondition(QStringLiteral("grp"), {QStringLiteral("and grp = :g"), {{QStringLiteral("g"), 1}}});
        q.Clear();
        // Clear drops the base's values along with the conditions.
        QVERIFY(q.Values().isEmpty());
        QVERIFY(q.WhereStatementAll().isEmpty());
        QVERIFY(q.Condition(QStringLiteral("grp")).IsEmpty());
        // A plain base statement has no values of its own.
        q.SetBase({kBase, {{QStringLiteral("top"), 5}}});
        // Setting the base again as plain SQL drops the top value SetBase brought.
        q.SetBaseSQL(kBase);
        QVERIFY(q.Values().isEmpty());
    }

    // --- finding a row by its keys ----------------------------------------------------------

    // clang-format off
    void locates_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("read"); // rows in the buffer afterwards

        // The first row comes with the opening; then pages of 20.
        QTest::newRow("the first row, nothing more read")    << QStringList{"id"} << QStringList{"1"}   << 0   << 1;
        // Index 249 (id 250) lies past the opening row, so pages of 20 are read until it is in: 1
        // + 13 × 20 = 261 rows.
        QTest::newRow("a later page, read up to it")         << QStringList{"id"} << QStringList{"250"} << 249 << 261;
        // grp 2 with born 07.01.2000 is id 6 at index 5, inside the first page: 1 + 20 = 21 rows.
        QTest::newRow("a date key as the field shows it")
            << QStringList{"grp", "born"} << QStringList{"2", "07.01.2000"}                               << 5   << 21;
        // id 6 has grp 2, not 1, so no row matches and the whole result is read.
        QTest::newRow("one of two keys differs: read it all")
            << QStringList{"grp", "born"} << QStringList{"1", "07.01.2000"}                               << -1  << 300;
        QTest::newRow("not in the result: read it all")      << QStringList{"id"} << QStringList{"301"} << -1  << 300;
        // A key field the result lacks gives -1 at once, without reading and without an error.
        QTest::newRow("a key field the result lacks")        << QStringList{"code"} << QStringList{"1"} << -1  << 1;
        // A count of values unlike the count of key fields is refused before reading.
        QTest::newRow("fewer values than key fields")
            << QStringList{"id", "grp"} << QStringList{"5"}                                               << -1  << 1;
        QTest::newRow("no key fields")                       << QStringList() << QStringList()          << -1  << 1;
    }
    // clang-format on
    void locates()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, values);
        QFETCH(int, row);
        QFETCH(int, read);

        TGridQuery q;
        q.SetKeyFields(keys);
        TDataSet *ds = Open(kOrdered);
        QVERIFY(ds);
        // Only the one row fetched by the opening.
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(q.Locate(*ds, values, kPage), row);
        QCOMPARE(ds->RecordCount(), read);
        // None of these cases records an error, not even the missing field.
        QCOMPARE(q.Errors().Count(), 0);
        if (row >= 0)
            QCOMPARE(q.RowKeys(*ds, row), values);
    }

    void locateFailsWhileFetching()
    {
        TGridQuery q;
        q.SetKeyFields({QStringLiteral("id")});
        // Row 250 cannot be computed: the engine fails when it is fetched.
        TDataSet *ds = Open(QStringLiteral("select id, 1 / (id - 250) v from t_rows order by id"));
        QVERIFY(ds);
        // Reaching id 290 means fetching id 250, which fails: -1, and one error that starts with
        // the fetch-error line and carries the engine's division-by-zero text.
        QCOMPARE(q.Locate(*ds, {QStringLiteral("290")}, kPage), -1);
        QCOMPARE(q.Errors().Count(), 1);
        QVERIFY2(q.Errors().GetText().startsWith(QStringLiteral("Ошибка при выборке записей.")),
                 qPrintable(q.Errors().GetText()));
        QVERIFY2(q.Errors().GetText().contains(QStringLiteral("zero"), Qt::CaseInsensitive),
                 qPrintable(q.Errors().GetText()));
        // The 249 rows fetched before the failing one stay in the buffer.
        QCOMPARE(ds->RecordCount(), 249);
        // What did come is still searched, and the old reason is gone.
        QCOMPARE(q.Locate(*ds, {QStringLiteral("10")}, kPage), 9);
        QCOMPARE(q.Errors().Count(), 0);
    }

    void keysSavedAndFoundInTheNextResult()
    {
        TGridQuery q;
        q.SetKeyFields({QStringLiteral("id")});
        TDataSet *ds = Open(kOrdered);
        QVERIFY(ds);
        // SetRecNo counts from 1, since record 42 holds id 42, while Locate returns indices from
        // 0.
        QVERIFY(ds->SetRecNo(42));
        q.SaveKeys(*ds);
        QCOMPARE(q.SavedKeys, QStringList{QStringLiteral("42")});
        // Two values for one key field are refused and the saved keys stay.
        QVERIFY(!q.SetSavedKeys({QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(q.SavedKeys, QStringList{QStringLiteral("42")});

        // Another order puts it far down: found there.
        ds = Open(kBase + QStringLiteral(" order by id desc"));
        QVERIFY(ds);
        // In descending order id 300 is index 0, so id 42 is at 300 - 42 = 258.
        QCOMPARE(q.Locate(*ds, q.SavedKeys, kPage), kRows - 42);

        // Without key fields nothing is saved.
        TGridQuery keyless;
        keyless.SaveKeys(*ds);
        QVERIFY(keyless.SavedKeys.isEmpty());
    }

    void notedRowOutlivesAResultClosedUnderIt()
    {
        TGridQuery q;
        q.SetKeyFields({QStringLiteral("id")});
        TDataSet *ds = Open(kOrdered);
        QVERIFY(ds);
        QVERIFY(ds->SetRecNo(7));
        // Keys of record 7 are noted while the result is still open.
        q.NoteRow(*ds);
        // A commit anywhere ends every open result.
        QVERIFY(Connection()->Commit());
        QVERIFY(!ds->Active());
        q.SaveKeys(*ds); // too late: the result is gone
        QVERIFY(q.SavedKeys.isEmpty());
        // Moves the noted keys into SavedKeys even though the result has closed.
        q.SaveNotedRow();
        QCOMPARE(q.SavedKeys, QStringList{QStringLiteral("7")});

        // Noted keys serve once.
        QVERIFY(q.SetSavedKeys({QStringLiteral("1")}));
        // The noted keys were used up, so the keys set just before are left in place.
        q.SaveNotedRow();
        QCOMPARE(q.SavedKeys, QStringList{QStringLiteral("1")});
    }

    // --- work on chosen rows -------------------------------------------------------------------

    // clang-format off
    void execForRows_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("rows"); // buffer rows of the result ordered by id
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("bumped");

        // Divides by zero for id 4; for id 2, 1 / -2 is 0 in integer division, so that row is not
        // changed.
        const QString guarded = "update t_rows set grp = grp + 10 where id = :id and 1 / (id - 4) > 0";
        // Rows 4 and 2 are ids 5 and 3; two bumps each, every run changing one row, give 4.
        QTest::newRow("each statement for each row")
            << QStringList{"id"} << QList<int>{4, 2} << QStringList{kBump, kBump} << 4 << QString() << "3*2,5*2";
        // Row 0 has grp 1, and one run changes ids 1, 5, 9, 13 and 17, so the result is 5.
        QTest::newRow("changed rows are summed, not statements")
            << QStringList{"grp"} << QList<int>{0}
            << QStringList{"update t_rows set grp = grp + 10 where mod(id, 4) = :grp and id <= 20"}
            << 5 << QString() << "1*1,5*1,9*1,13*1,17*1";
        // With no :id it still runs once for the one chosen row.
        QTest::newRow("a statement without the parameter runs as it stands")
            << QStringList{"id"} << QList<int>{0}
            << QStringList{"update t_rows set grp = grp + 10 where id = 20"} << 1 << QString() << "20*1";
        // Row 6 is id 7 with grp 3; both key values are bound by name.
        QTest::newRow("two key fields by name, blanks trimmed")
            << QStringList{" id ", "grp"} << QList<int>{6}
            << QStringList{"update t_rows set grp = grp + 10 where id = :id and grp = :grp"} << 1 << QString() << "7*1";
        // Row 1 (id 2): bumped, the guard changes nothing; row 3 (id 4):
        // bumped, the guard divides by zero; row 5 is never reached.
        QTest::newRow("a failure part way: what was done before it")
            << QStringList{"id"} << QList<int>{1, 3, 5} << QStringList{kBump, guarded} << 2 << guarded << "2*1,4*1";
        // No rows: nothing runs and the result is 0.
        QTest::newRow("no rows")
            << QStringList{"id"} << QList<int>() << QStringList{kBump} << 0 << QString() << "";
        // Rows but no key fields give -1 and nothing runs.
        QTest::newRow("no key fields")
            << QStringList() << QList<int>{0} << QStringList{kBump} << -1 << QString() << "";
        // With no rows the result is 0, even without key fields.
        QTest::newRow("neither rows nor key fields")
            << QStringList() << QList<int>() << QStringList{kBump} << 0 << QString() << "";
    }
    // clang-format on
    void execForRows()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, statements);
        QFETCH(int, result);
        QFETCH(QString, failed);
        QFETCH(QString, bumped);

        TGridQuery q;
        q.SetKeyFields(keys);
        TDataSet *ds = Open(kBase + QStringLiteral(" and id <= 20 order by id"));
        QVERIFY(ds);
        ds->FetchAll(); // chosen rows are rows the list has shown
        auto exec = Connection();
        // Chosen rows are buffer indices of the list; the statements run on exec, not on the
        // list's connection.
        QCOMPARE(q.ExecForRows(*exec, *ds, std::vector<int>(rows.begin(), rows.end()), statements), result);
        // The text of the statement that failed, or empty when none did.
        QCOMPARE(q.FailedStatement(), failed);
        if (failed.isEmpty()) {
            QCOMPARE(q.Errors().Count(), 0);
        } else {
            QVERIFY2(q.Errors().GetText().startsWith(kExecuteLeadIn), qPrintable(q.Errors().GetText()));
            // q reports the same error text as the connection the statements ran on.
            QCOMPARE(q.Errors().GetText(), exec->Errors().GetText());
        }
        QCOMPARE(Bumped(), bumped);
        // No message reached the scripted UI, failures included.
        QVERIFY(m_ui->Shown.isEmpty());
    }

    void execForRowsForgetsTheLastFailure()
    {
        TGridQuery q;
        q.SetKeyFields({QStringLiteral("id")});
        TDataSet *ds = Open(kOrdered);
        QVERIFY(ds);
        auto exec = Connection();
        const QString duplicate = QStringLiteral("insert into t_rows (id) values (:id)");
        // Inserting id 1 again breaks the primary key: 0 rows changed and the insert named as
        // failed.
        QCOMPARE(q.ExecForRows(*exec, *ds, {0}, {duplicate}), 0);
        QCOMPARE(q.FailedStatement(), duplicate);
        // A run that succeeds clears both the failed statement and the errors.
        QCOMPARE(q.ExecForRows(*exec, *ds, {0}, {kBump}), 1);
        QVERIFY(q.FailedStatement().isEmpty());
        QCOMPARE(q.Errors().Count(), 0);
    }

    void execForRowsWithAKeyTheResultLacksIsAMistake()
    {
        TGridQuery q;
        q.SetKeyFields({QStringLiteral("id"), QStringLiteral("code")});
        TDataSet *ds = Open(kOrdered);
        QVERIFY(ds);
        auto exec = Connection();
        // A key field missing from the result raises EDatabaseError before any statement has
        // changed a row.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.ExecForRows(*exec, *ds, {0}, {kBump}));
        QCOMPARE(Bumped(), QString());
    }
};

QTEST_GUILESS_MAIN(TestGridQuery)
#include "tst_GridQuery.moc"
