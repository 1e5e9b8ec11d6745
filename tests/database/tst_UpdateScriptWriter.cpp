// The update script made from structure updates: statements as single
// lines, the lines of each version, the sources refused, and a made script
// run by the start-up's interpreter on a real database, each version whole
// or not at all.

#include "database/ClassConnectionBaseUnit.h"
#include "database/scripts/ClassUpdateScriptUnit.h"
#include "database/scripts/UpdateScriptWriterUnit.h"
#include "foundation/CodecUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QtTest>

using UpdateScriptWriter::TSource;

// Tests of UpdateScriptWriter. OneLine flattens one statement, and Lines turns update sources into
// script lines or refuses them. A script made by Lines is then run by TClassUpdateScript on a real
// database.
class TestUpdateScriptWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void oneLine_data()
    {
        // OneLine turns each run of line breaks, indents and comments into a single space. Text
        // inside apostrophes or double quotes stays exactly as written.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("line");
        // "(\n  a" becomes "( a": the line break and its indent collapse to one space.
        QTest::newRow("lines and indents")   << "create table x (\n  a integer,\n\tb smallint\n)" << "create table x ( a integer, b smallint )";
        // The comment "-- the key" and the whitespace around it become a single space, giving "a
        // integer, b".
        QTest::newRow("line comment")        << "create table x (\n  a integer, -- the key\n  b smallint\n)" << "create table x ( a integer, b smallint )";
        QTest::newRow("block comment")       << "select 1 /* one\n  two */ from rdb$database" << "select 1 from rdb$database";
        QTest::newRow("quotes kept")         << "select 'a  -- b\t/* c */' from rdb$database" << "select 'a  -- b\t/* c */' from rdb$database";
        QTest::newRow("doubled quote")       << "update t set v='it''s  --  kept'" << "update t set v='it''s  --  kept'";
        QTest::newRow("quoted name")         << "select \"A  B\" from t" << "select \"A  B\" from t";
        // The Cyrillic default is joined onto the same line with its text unchanged.
        QTest::newRow("Cyrillic default")    << "alter table t add c varchar(20)\n default 'Не будет загружен'" << "alter table t add c varchar(20) default 'Не будет загружен'";
    }
    // clang-format on
    void oneLine()
    {
        QFETCH(QString, statement);
        QFETCH(QString, line);
        QCOMPARE(UpdateScriptWriter::OneLine(statement), line);
    }

    void linesOfEachVersion()
    {
        QStringList lines;
        QString error;
        QVERIFY2(
            UpdateScriptWriter::Lines({{"10_update_1.9.0.7.sql", "set sql dialect 3;\ncreate table a (i integer);\n"
                                                                 "-- why\ncreate index a_i on a (i);\n"},
                                       {"11_update_1.9.1.sql", "drop table a;"}},
                                      "1.9.1.0", lines, error),
            qPrintable(error));
        // Each version is wrapped in TRANSSTART and TRANSCOMMIT, and its start line carries the
        // file name. Each statement becomes one SQL line without its semicolon; "set sql dialect
        // 3" gives no line. Before the commit comes an update writing the version into dbset.
        QCOMPARE(
            lines,
            QStringList({"<V>1.9.0.7</V><T>CMD</T><A>TRANSSTART</A><CMT>10_update_1.9.0.7.sql</CMT>",
                         "<V>1.9.0.7</V><T>SQL</T><A>create table a (i integer)</A>",
                         "<V>1.9.0.7</V><T>SQL</T><A>create index a_i on a (i)</A>",
                         "<V>1.9.0.7</V><T>SQL</T><A>update dbset set val_str='1.9.0.7' where "
                         "upper(name)='VERSION'</A>",
                         "<V>1.9.0.7</V><T>CMD</T><A>TRANSCOMMIT</A>",
                         "<V>1.9.1</V><T>CMD</T><A>TRANSSTART</A><CMT>11_update_1.9.1.sql</CMT>",
                         "<V>1.9.1</V><T>SQL</T><A>drop table a</A>",
                         "<V>1.9.1</V><T>SQL</T><A>update dbset set val_str='1.9.1' where upper(name)='VERSION'</A>",
                         "<V>1.9.1</V><T>CMD</T><A>TRANSCOMMIT</A>"}));
    }

    // clang-format off
    void refusedSources_data()
    {
        // The reason must start with the source's name and contain the error column.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("no version in the name") << "10_update.sql"         << "create table a (i integer);"  << "carries no version";
        QTest::newRow("newer than the program") << "10_update_1.9.0.8.sql" << "create table a (i integer);"  << "newer than the program";
        QTest::newRow("not after the one before") << "10_update_1.9.0.5.sql" << "create table a (i integer);" << "does not follow";
        QTest::newRow("a commit inside")        << "10_update_1.9.0.7.sql" << "create table a (i integer);\ncommit;" << ":2: a version's change is one transaction";
        QTest::newRow("the script's tag")       << "10_update_1.9.0.7.sql" << "insert into t (v) values ('</A>');" << ":1: the statement holds <A>";
        // A line break inside quotes survives OneLine, so the statement could not stay on one
        // script line.
        QTest::newRow("a line break in quotes") << "10_update_1.9.0.7.sql" << "insert into t (v) values ('a\nb');" << ":1: the statement holds <A>, </A> or a line break";
        // The script file is written in cp1251, so a source with characters cp1251 cannot hold is
        // refused.
        QTest::newRow("outside cp1251")         << "10_update_1.9.0.7.sql" << "insert into t (v) values ('报告');" << "cp1251 lacks";
    }
    // clang-format on
    void refusedSources()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QList<TSource> sources{{name, text}};
        // A version before the one under test, for the order.
        if (error == "does not follow")
            sources.prepend({"09_update_1.9.0.6.sql", "create table b (i integer);"});
        QStringList lines;
        QString reason;
        QVERIFY(!UpdateScriptWriter::Lines(sources, "1.9.0.7", lines, reason));
        QVERIFY2(reason.startsWith(name) && reason.contains(error), qPrintable(reason));
    }

    // A made script on a database of version 1.9.0.5: the start-up's
    // interpreter runs 1.9.0.6 and 1.9.0.7; a failing statement of 1.9.0.7
    // leaves 1.9.0.6 done and nothing of 1.9.0.7, and once mended the run
    // finishes what is left.
    void madeScriptRunsEachVersionWhole()
    {
        TScriptedUi ui;
        TTestDatabase db;
        QVERIFY2(db.CreateFromTemplate(), qPrintable(db.Error));
        auto c = TClassConnectionBase::CreateFor(&db.Database());
        QVERIFY(c->ExecuteDirect("update dbset set val_str='1.9.0.5' where name='VERSION'") && c->Commit());
        // What a version makes is no table to write into before its commit:
        // the block writes into a table that was there.
        const TSource first{"10_update_1.9.0.6.sql",
                            "create table u_first (i integer, s varchar(30) default 'Не будет загружен' not null);\n"
                            "set term ^ ;\n"
                            "execute block as\n  declare n integer;\nbegin\n  for select count(*) from rdb$database "
                            "into :n do\n    insert into dbset (name, val_str) values ('U_FIRST', :n);\nend^\n"
                            "set term ; ^\n"};
        const auto run = [&](const QString &second, QString &error) {
            QStringList lines;
            QString reason;
            QVERIFY2(UpdateScriptWriter::Lines({first, {"11_update_1.9.0.7.sql", second}}, "1.9.0.7", lines, reason),
                     qPrintable(reason));
            QFile file(db.Folder().File("update_qv.sql"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Lines are joined with CRLF and encoded to cp1251 before writing.
            file.write(Codec::ToCp1251(lines.join("\r\n") + "\r\n"));
            file.close();
            auto script = MakeObject<TClassUpdateScript>(c.get(), db.Folder().Path());
            script->RunUpdateScript(error);
        };
        QString error;
        run("create table u_second (i integer);\ninsert into no_such_table values (1);", error);
        QVERIFY(error.contains("no_such_table"));
        QCOMPARE(c->GetValue("select val_str from dbset where name='VERSION'").toString(), "1.9.0.6");
        // The execute block stored count(*) from rdb$database, which is a single row, hence "1".
        QCOMPARE(c->GetValue("select val_str from dbset where name='U_FIRST'").toString(), "1");
        // The Cyrillic default came through cp1251 and the run unchanged.
        QCOMPARE(c->GetValue("select cast(rdb$default_source as varchar(100)) from rdb$relation_fields where "
                             "rdb$relation_name='U_FIRST' and rdb$field_name='S'")
                     .toString(),
                 "default 'Не будет загружен'");
        // u_second was created inside the failed version, so it is gone with that version's
        // rollback.
        QCOMPARE(c->GetValue("select count(*) from rdb$relations where rdb$relation_name='U_SECOND'").toInt(), 0);

        run("create table u_second (i integer);\nupdate dbset set val_str='2' where name='U_FIRST';\n", error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(c->GetValue("select val_str from dbset where name='VERSION'").toString(), "1.9.0.7");
        QCOMPARE(c->GetValue("select val_str from dbset where name='U_FIRST'").toString(), "2");
        QCOMPARE(c->GetValue("select count(*) from rdb$relations where rdb$relation_name='U_SECOND'").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUpdateScriptWriter)
#include "tst_UpdateScriptWriter.moc"
