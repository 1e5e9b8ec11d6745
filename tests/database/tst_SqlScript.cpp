// The script runner that builds the empty database: how a script splits into
// statements, and what a run leaves behind when a statement fails.

#include "database/ClassConnectionBaseUnit.h"
#include "database/scripts/ClassSqlScriptUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QtTest>

class TestSqlScript : public QObject {
    Q_OBJECT

    static QStringList Texts(const QString &script)
    {
        // Only the statement texts are kept, and line numbers are dropped, so the rows compare
        // against plain strings.
        QStringList texts;
        for (const auto &s : TClassSqlScript::Split(script))
            texts << s.Text;
        return texts;
    }

private Q_SLOTS:
    // clang-format off
    void split_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        // Each terminator is removed and the text around it is trimmed.
        QTest::newRow("plain") << "create table a (x integer);\ncreate table b (y integer);"
                               << QStringList{"create table a (x integer)", "create table b (y integer)"};
        // A final statement with no terminator is still returned.
        QTest::newRow("last without terminator") << "select 1 from rdb$database; select 2 from rdb$database"
                                                  << QStringList{"select 1 from rdb$database", "select 2 from rdb$database"};
        // Statements made only of whitespace are dropped, which leaves an empty list.
        QTest::newRow("empty statements") << " ; ;\n;" << QStringList{};
        // A doubled single quote is an escaped quote, so the text goes on and the semicolons after
        // it still belong to it.
        QTest::newRow("terminator in text") << "insert into t values ('a;b', 'it''s; here');"
                                            << QStringList{"insert into t values ('a;b', 'it''s; here')"};
        // The same doubling applies inside double-quoted names.
        QTest::newRow("terminator in quoted name") << "create table \"a;b\" (\"x\"\"y;\" integer);"
                                                   << QStringList{"create table \"a;b\" (\"x\"\"y;\" integer)"};
        // Comments before a statement are stripped.
        QTest::newRow("line comment before") << "-- first; not a statement\ncreate table a (x integer);"
                                             << QStringList{"create table a (x integer)"};
        QTest::newRow("block comment before") << "/* a; 'b */ create table a (x integer);"
                                              << QStringList{"create table a (x integer)"};
        // A comment inside a statement is kept as it stands. The terminator on the next line ends
        // the statement.
        QTest::newRow("comment inside kept") << "select 1 /* ; */ from rdb$database -- ;\n;"
                                             << QStringList{"select 1 /* ; */ from rdb$database -- ;"};
        // An apostrophe inside a comment does not open a text.
        QTest::newRow("quote in comment") << "-- it's\nselect 1 from rdb$database;"
                                          << QStringList{"select 1 from rdb$database"};
        QTest::newRow("comment marks in text") << "insert into t values ('-- no', '/* no */');"
                                               << QStringList{"insert into t values ('-- no', '/* no */')"};
        // The set term lines give no statements of their own. Under the new terminator, the
        // semicolons in the procedure body are plain text.
        QTest::newRow("set term") << "set term ^ ;\ncreate procedure p as begin x = 1; y = 2; end^\nset term ; ^\n"
                                     "select 1 from rdb$database;"
                                  << QStringList{"create procedure p as begin x = 1; y = 2; end",
                                                 "select 1 from rdb$database"};
        // A terminator may be two characters long, and the keywords are matched regardless of
        // case.
        QTest::newRow("set term, two characters") << "SET TERM !! ;\nexecute block as begin end!!\nSET TERM ; !!\n"
                                                  << QStringList{"execute block as begin end"};
        // set term inside a quoted text is only text, and the terminator stays a semicolon.
        QTest::newRow("set term inside text is text") << "insert into t values ('set term ^ ;'); select 1 from rdb$database;"
                                                      << QStringList{"insert into t values ('set term ^ ;')",
                                                                     "select 1 from rdb$database"};
        // When a text is never closed, the rest of the script becomes one statement and is not
        // lost.
        QTest::newRow("unterminated text") << "insert into t values ('a;" << QStringList{"insert into t values ('a;"};
    }
    // clang-format on
    void split()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        // The lists are joined with a marker, so a failure prints both lists in full and shows
        // where a split went wrong.
        QCOMPARE(Texts(script).join(QStringLiteral(" @@ ")), expected.join(QStringLiteral(" @@ ")));
    }

    void splitCountsLines()
    {
        const auto statements =
            TClassSqlScript::Split(QStringLiteral("/* one\ntwo */\ncreate table a (x integer);\n\n  insert into a "
                                                  "values ('\n');\ninsert into a values (1);"));
        QCOMPARE(statements.size(), 3);
        QCOMPARE(statements[0].Line, 3);
        QCOMPARE(statements[1].Line, 5);
        QCOMPARE(statements[2].Line, 7);
    }

    // A procedure body with ":name" goes through untouched, and a failing
    // statement stops the run, keeping what ran before it.
    void runOnDatabase()
    {
        TScriptedUi ui;
        TTestDatabase db;
        QVERIFY2(db.Create(), qPrintable(db.Error));
        auto c = TClassConnectionBase::CreateFor(&db.Database());
        auto script = MakeObject<TClassSqlScript>();
        const QString text = QStringLiteral("create table t (id integer not null, name varchar(20));\n"
                                            "set term ^ ;\n"
                                            "create procedure twice (x integer) returns (y integer) as\n"
                                            "begin\n"
                                            "  y = :x * 2; -- a comment; with a terminator of the old kind\n"
                                            "  suspend;\n"
                                            "end^\n"
                                            "set term ; ^\n"
                                            "insert into t values (1, 'один; два');\n"
                                            "insert into nowhere values (2);\n"
                                            "insert into t values (3, 'три');\n");
        QVERIFY(!script->Run(*c, text, QStringLiteral("test.sql")));
        // Three statements succeed: create table, create procedure and the first insert. The set
        // term lines are not counted, and the insert after the failure never runs.
        QCOMPARE(script->Executed, 3);
        QCOMPARE(script->Errors().Count(), 1);
        const QString error = script->Errors().GetText();
        QVERIFY2(error.startsWith(QStringLiteral("test.sql:10: ")), qPrintable(error));
        // The engine's message names the unknown table in upper case.
        QVERIFY2(error.contains(QStringLiteral("NOWHERE")), qPrintable(error));
        // twice(21) returning 42 shows the body reached the engine with :x intact.
        QCOMPARE(c->GetValue(QStringLiteral("select y from twice(21)")).toInt(), 42);
        // Only the first row is there: statements before the failure stay, and the one after it
        // never ran.
        QCOMPARE(c->GetValue(QStringLiteral("select list(name) from t")).toString(), QStringLiteral("один; два"));
    }
};

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_SqlScript.moc"
