/*
 * Tests the Firebird connection against the test frame's empty database, plus the factory that
 * maps a component's class name to a connection class. Most tests get connections from CreateFor
 * on the frame's one database component, so they share its transaction. A commit on one connection
 * closes another's open result, and a new transaction is open at once. MakeTable creates and
 * commits table t and FillRows fills it through parameters; the tests then check results, row
 * counts, the error list and the messages the frame records. The last test runs the engine's
 * command-line tools on the database file while the program is detached.
 */
#include "database/firebird/ClassConnectionIBUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "database/firebird/IBQueryUnit.h"
#include "support/ProcessRunUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

namespace {

// Lead-in of every failed statement's error text, checked both in the error list and in the shown
// message.
const QString kLeadIn = QStringLiteral("Ошибка при выполнении запроса. TClassConnectionExecuteIB.Execute\r\n");

// A component whose class name is whatever string the test gives, so the factory can be fed any
// name, with blanks or in other letter case included.
class TNamedComponent : public TComponent {
public:
    explicit TNamedComponent(QString name) : m_name(std::move(name)) {}
    QString ClassName() const override { return m_name; }

private:
    QString m_name;
};

// The database header's forced writes as isql reads them from the file,
// apart from the program's attachment: "1", "0", or what went wrong.
QString ForcedWritesByIsql(const QString &path, const QString &folder)
{
    const QString script = QDir(folder).filePath(QStringLiteral("forced.sql"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write("select mon$forced_writes from mon$database;\n") < 0)
        return QStringLiteral("cannot write ") + script;
    file.close();
    // Runs isql quietly as SYSDBA on the file itself. The answer is the last word of the output
    // once whitespace is collapsed; a failed run returns the combined output instead, so the
    // comparison with "1" or "0" shows what went wrong.
    const TProcessRun run = RunProcess(QStringLiteral("isql-fb"), {"-q", "-user", "SYSDBA", "-i", script, path});
    const QStringList words = run.out.simplified().split(QLatin1Char(' '));
    return run.status == 0 && !words.isEmpty() ? words.last() : run.Both();
}

} // namespace

class TestConnectionIB : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

    // Each call builds a new connection object on the frame's one database component.
    std::unique_ptr<TClassConnectionBase> Connection() { return TClassConnectionBase::CreateFor(&m_frame.Database()); }

    void MakeTable(TClassConnectionBase &c)
    {
        QVERIFY2(c.Execute(QStringLiteral("create table t (id integer not null, name varchar(100), d timestamp)")),
                 qPrintable(c.Errors().GetText()));
        // Committed so that later statements and other connections on the same database see the
        // table.
        QVERIFY(c.Commit());
    }

    void FillRows(TClassConnectionBase &c, int count)
    {
        // The statement is set once and only its parameters change per row, giving ids 1 to count
        // and names "row 1" upward. Execute without text runs the statement already set.
        c.SetSQL(QStringLiteral("insert into t (id, name) values (:id, :name)"));
        for (int i = 1; i <= count; ++i) {
            c.SetParamValue(i, QStringLiteral("id"));
            c.SetParamValue(QStringLiteral("row %1").arg(i), QStringLiteral("name"));
            QVERIFY2(c.Execute(), qPrintable(c.Errors().GetText()));
        }
        QVERIFY(c.Commit());
    }

private Q_SLOTS:
    // Each test starts from an empty database.
    void init() { QVERIFY2(m_frame.Start(TTestFrame::TWith::EmptyDatabase), qPrintable(m_frame.Error)); }

    void cleanup() { m_frame.Stop(); }

    // clang-format off
    void connectionClassByComponentName_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ib") << "TIBDatabase" << "TClassConnectionIB";
        // Class names are matched after trimming blanks and without regard to case.
        QTest::newRow("ib, blanks and case") << "  tibdatabase " << "TClassConnectionIB";
        QTest::newRow("ado") << "TADOConnection" << "TClassConnectionADO";
        QTest::newRow("oracle") << "TOraSession" << "TClassConnectionORA";
        QTest::newRow("dbf") << "TApolloDataSet" << "TClassConnectionApollo";
        QTest::newRow("client dataset") << "TClientDataSet" << "TClassConnectionClientDS";
        // A dataset class not named above maps to the generic dataset connection.
        QTest::newRow("any other dataset") << "TMemTable" << "TClassConnectionDS";
    }
    // clang-format on
    void connectionClassByComponentName()
    {
        QFETCH(QString, component);
        QFETCH(QString, expected);
        TNamedComponent c(component);
        QCOMPARE(TClassConnectionBase::ConnectionClassFor(&c), expected);
    }

    // clang-format off
    void unknownKindFailsClearly_data()
    {
        // These names map to connection classes that CreateFor cannot create. It throws
        // EClassNotFound, whose message starts with "Class TClassConnection" and ends with " not
        // found".
        QTest::addColumn<QString>("component");
        QTest::newRow("ado") << "TADOConnection";
        QTest::newRow("oracle") << "TOraSession";
        QTest::newRow("client dataset") << "TClientDataSet";
    }
    // clang-format on
    void unknownKindFailsClearly()
    {
        QFETCH(QString, component);
        TNamedComponent c(component);
        try {
            TClassConnectionBase::CreateFor(&c);
            QFAIL("no exception");
        } catch (const EClassNotFound &e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Class TClassConnection")));
            QVERIFY(e.Message().endsWith(QStringLiteral(" not found")));
        }
    }

    void createForSharesOneAttachment()
    {
        auto c = Connection();
        QCOMPARE(c->ClassName(), QStringLiteral("TClassConnectionIB"));
        QCOMPARE(c->Version, QStringLiteral("1.0.0.24"));
        QCOMPARE(c->GetKindName(), QStringLiteral("IB"));
        QVERIFY(c->AutoTransaction);
        // Connected at once because the connection uses the frame's already attached database; no
        // message is shown.
        QVERIFY(c->GetConnected());
        QVERIFY(m_frame.Ui().Shown.isEmpty());
    }

    // clang-format off
    void selectDetection_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("isSelect");
        QTest::addColumn<bool>("hasResult");
        QTest::newRow("plain") << "select 1 from rdb$database" << true << true;
        // Leading whitespace and mixed case still count as a select.
        QTest::newRow("leading blanks") << "   \r\n\tSeLeCt 1 from rdb$database" << true << true;
        // A query that starts with "with" is not taken for a select: it runs, but no result is
        // opened, so the field value reads as invalid.
        QTest::newRow("with") << "with x as (select 1 a from rdb$database) select a from x" << false << false;
        QTest::newRow("update") << "update rdb$database set rdb$description = rdb$description where 1=0" << false << false;
    }
    // clang-format on
    void selectDetection()
    {
        QFETCH(QString, sql);
        QFETCH(bool, isSelect);
        QFETCH(bool, hasResult);
        auto c = Connection();
        QVERIFY2(c->Execute(sql), qPrintable(c->Errors().GetText()));
        QCOMPARE(c->IsSelect, isSelect);
        QCOMPARE(c->DataSet()->Active(), hasResult);
        if (hasResult)
            QCOMPARE(c->GetFieldValue(0).toInt(), 1);
        else
            QVERIFY(!c->GetFieldValue(0).isValid());
    }

    void missingParameterReachesCaller()
    {
        auto c = Connection();
        MakeTable(*c);
        // Naming a parameter the statement lacks throws rather than being reported. Afterwards the
        // statement's own parameter is found whatever its letter case, the unknown one is not, and
        // reading the unknown one throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->ExecuteParams({1}, {QStringLiteral("nosuch")},
                                                                  QStringLiteral("insert into t (id) values (:id)")));
        QVERIFY(!c->ParamExists(QStringLiteral("nosuch")));
        QVERIFY(c->ParamExists(QStringLiteral("ID")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->GetParamValue(QStringLiteral("nosuch")));
    }

    void unreadableParameterFileSaysWhyInRussian()
    {
        auto c = Connection();
        MakeTable(*c);
        c->SetSQL(QStringLiteral("insert into t (id) values (:id)"));
        const QString missing = m_frame.Folder().File(QStringLiteral("нет_такого.bin"));
        try {
            c->LoadParamFromFile(missing, QStringLiteral("id"));
            QFAIL("no exception");
        } catch (const EClassException &e) {
            // The message quotes the path and adds the system's reason, in Russian, after a CRLF.
            QCOMPARE(e.Message(), QStringLiteral("Не удалось открыть файл \"") + missing +
                                      QStringLiteral("\".\r\nНет такого файла или папки"));
        }
    }

    void failingStatementLeavesLeadInAndServerMessage()
    {
        auto c = Connection();
        // The unknown table gives one error: the lead-in followed by the server's text, which
        // names the table.
        QVERIFY(!c->Execute(QStringLiteral("select * from no_such_table")));
        QCOMPARE(c->Errors().Count(), 1);
        const QString text = c->Errors().GetText();
        QVERIFY2(text.startsWith(kLeadIn), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive), qPrintable(text));
        // The next statement starts with clean lists.
        QVERIFY(c->Execute(QStringLiteral("select 1 from rdb$database")));
        QCOMPARE(c->Errors().Count(), 0);
    }

    void getValueShowsErrorAndYieldsEmpty()
    {
        auto c = Connection();
        // GetValue shows a failure as an exception box, which the frame records, and returns an
        // invalid value instead of throwing.
        const QVariant value = c->GetValue(QStringLiteral("select nothing_here from rdb$database"));
        QVERIFY(!value.isValid());
        QCOMPARE(m_frame.Ui().Shown.size(), 1);
        QCOMPARE(m_frame.Ui().Shown[0].kind, QStringLiteral("exception"));
        QVERIFY(m_frame.Ui().Shown[0].text.startsWith(kLeadIn));

        // A successful query adds no box, and neither does a query without rows; the latter
        // returns an invalid value.
        QCOMPARE(c->GetValue(QStringLiteral("select 42 from rdb$database")).toInt(), 42);
        QCOMPARE(m_frame.Ui().Shown.size(), 1);
        // No row: an empty value and no box.
        QVERIFY(!c->GetValue(QStringLiteral("select 1 from rdb$database where 1=0")).isValid());
        QCOMPARE(m_frame.Ui().Shown.size(), 1);
    }

    void commitOnOneConnectionClosesAnothersResult()
    {
        auto writer = Connection();
        MakeTable(*writer);
        FillRows(*writer, 3);
        auto reader = Connection();
        QVERIFY(reader->Execute(QStringLiteral("select id from t order by id")));
        QVERIFY(reader->DataSet()->Active());
        QVERIFY(writer->Execute(QStringLiteral("update t set name = 'x' where id = 1")));
        QVERIFY(writer->Commit());
        // The writer's commit ends the shared transaction, which closes the reader's result, so
        // its field reads as invalid.
        QVERIFY(!reader->DataSet()->Active());
        QVERIFY(!reader->GetFieldValue(0).isValid());
        // A new transaction is open at once, and the reader works again.
        QVERIFY(reader->InTransaction());
        QVERIFY(reader->Execute(QStringLiteral("select count(*) from t where name = 'x'")));
        QCOMPARE(reader->GetFieldValue(0).toInt(), 1);
    }

    void preparedStatementSurvivesCommits()
    {
        auto c = Connection();
        MakeTable(*c);
        c->SetSQL(QStringLiteral("insert into t (id) values (:id)"));
        for (int i = 0; i < 3; ++i) {
            // Without a name, the value goes to the statement's first parameter.
            c->SetParamValue(i);
            QVERIFY2(c->Execute(), qPrintable(c->Errors().GetText()));
            // After an insert, RecordCount gives the number of affected rows, here 1, and the
            // prepared statement still runs after each commit.
            QCOMPARE(c->RecordCount(), 1);
            QVERIFY(c->Commit());
        }
        QCOMPARE(c->GetValue(QStringLiteral("select count(*) from t")).toInt(), 3);
    }

    void recordCountFetchesAll()
    {
        auto c = Connection();
        MakeTable(*c);
        // Enough rows that, after ten have been read, fewer than all have been fetched.
        FillRows(*c, 1000);
        QVERIFY(c->Execute(QStringLiteral("select id from t order by id")));
        TDataSet *ds = c->DataSet();
        // Nine Next calls from the first row leave the cursor on id 10.
        for (int i = 0; i < 9; ++i)
            ds->Next();
        QCOMPARE(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 10);
        // Without the flag, the count covers only the rows fetched so far; with it, all rows are
        // fetched.
        QVERIFY(c->RecordCount(false) < 1000);
        QCOMPARE(c->RecordCount(true), 1000);
        // The current row stays where it was.
        QCOMPARE(ds->FieldByName(QStringLiteral("id")).AsInteger(), 10);
        QVERIFY(!ds->Eof());
    }

    void recordCountOfChange()
    {
        auto c = Connection();
        MakeTable(*c);
        FillRows(*c, 5);
        QVERIFY(c->Execute(QStringLiteral("update t set name = 'y' where id > 2")));
        // An update's count is the number of rows it changed: ids 3, 4 and 5 of the five.
        QCOMPARE(c->RecordCount(), 3);
        auto fresh = Connection();
        // A connection that has run nothing answers -1.
        QCOMPARE(fresh->RecordCount(), -1);
    }

    void walkingRows()
    {
        auto c = Connection();
        MakeTable(*c);
        FillRows(*c, 3);
        QVERIFY(c->Execute(QStringLiteral("select id, name from t order by id")));
        TDataSet *ds = c->DataSet();
        QStringList names;
        for (ds->First(); !ds->Eof(); ds->Next())
            names.append(c->FieldByName(QStringLiteral("NAME")).AsString());
        QCOMPARE(names, (QStringList{"row 1", "row 2", "row 3"}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->FieldByName(QStringLiteral("missing")));
        // With a field name, the strings are that field's values; without one, they are the first
        // field's values, here the ids.
        QCOMPARE(TClassConnectionBase::DataSetToStrings(*ds, QStringLiteral("name")),
                 (QStringList{"row 1", "row 2", "row 3"}));
        QCOMPARE(TClassConnectionBase::DataSetToStrings(*ds), (QStringList{"1", "2", "3"}));

        // An empty result stands at Eof at once and reports IsEmpty.
        QVERIFY(c->Execute(QStringLiteral("select id from t where id < 0")));
        QVERIFY(ds->Eof());
        QVERIFY(ds->IsEmpty());
    }

    // clang-format off
    void cyrillicRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("surname with apostrophe") << QStringLiteral("О'НИЛ Ёлкин-Щукин");
        QTest::newRow("all letters") << QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        // Each of these signs has a single byte in cp1251, so the byte-length check below still
        // holds.
        QTest::newRow("signs of cp1251") << QStringLiteral("№ «кавычки» — €");
    }
    // clang-format on
    void cyrillicRoundTrip()
    {
        QFETCH(QString, text);
        auto c = Connection();
        MakeTable(*c);
        QVERIFY(c->ExecuteParams({1, text}, {QStringLiteral("id"), QStringLiteral("name")},
                                 QStringLiteral("insert into t (id, name) values (:id, :name)")));
        QVERIFY(c->Commit());
        QCOMPARE(c->GetValue(QStringLiteral("select name from t where id = 1")).toString(), text);
        // Stored in the database's own code page, one byte a letter.
        QCOMPARE(c->GetValue(QStringLiteral("select octet_length(name) from t where id = 1")).toInt(),
                 static_cast<int>(text.size()));
    }

    void characterOutsideCodePageFails()
    {
        auto c = Connection();
        MakeTable(*c);
        // Characters outside the database's code page make the insert fail with the usual lead-in.
        QVERIFY(!c->ExecuteParams({1, QStringLiteral("漢字")}, {QStringLiteral("id"), QStringLiteral("name")},
                                  QStringLiteral("insert into t (id, name) values (:id, :name)")));
        QVERIFY(c->Errors().GetText().startsWith(kLeadIn));
    }

    void rollbackUndoes()
    {
        auto c = Connection();
        MakeTable(*c);
        QVERIFY(c->Execute(QStringLiteral("insert into t (id) values (7)")));
        QCOMPARE(c->GetValue(QStringLiteral("select count(*) from t")).toInt(), 1);
        // Rollback undoes the uncommitted insert and leaves a new transaction open.
        QVERIFY(c->Rollback());
        QVERIFY(c->InTransaction());
        QCOMPARE(c->GetValue(QStringLiteral("select count(*) from t")).toInt(), 0);

        // Committed work survives a new attachment.
        QVERIFY(c->Execute(QStringLiteral("insert into t (id) values (8)")));
        QVERIFY(c->Commit());
        QVERIFY(c->Disconnect());
        QVERIFY(c->Connect());
        QCOMPARE(c->GetValue(QStringLiteral("select id from t")).toInt(), 8);
    }

    void nullsDatesAndClearedParameters()
    {
        auto c = Connection();
        MakeTable(*c);
        const QDateTime when(QDate(2020, 5, 15), QTime(14, 30, 5));
        c->SetSQL(QStringLiteral("insert into t (id, name, d) values (:id, :name, :d)"));
        c->SetParamValue(1, QStringLiteral("id"));
        c->SetParamValue(QVariant(), QStringLiteral("name"));
        // The type is set before the value, which is the double that DateTimeConv::FromQDateTime
        // gives for the QDateTime.
        c->SetParamDataType(TFieldType::DateTime, QStringLiteral("d"));
        c->SetParamValue(DateTimeConv::FromQDateTime(when), QStringLiteral("d"));
        QVERIFY2(c->Execute(), qPrintable(c->Errors().GetText()));
        c->SetParamValue(2, QStringLiteral("id"));
        c->SetParamValue(QStringLiteral("x"), QStringLiteral("name"));
        // Clearing one parameter sends null for it on the next run, while the other parameters
        // take their new values.
        c->ClearParam(QStringLiteral("d"));
        QVERIFY(c->Execute());
        // "*" clears every parameter, after which none of them exists.
        c->ClearParam(QStringLiteral("*"));
        QVERIFY(!c->ParamExists(QStringLiteral("id")));

        QVERIFY(c->Execute(QStringLiteral("select id, name, d from t order by id")));
        QVERIFY(c->FieldByName(QStringLiteral("name")).IsNull());
        // A timestamp reads as text in dd.MM.yyyy hh:mm:ss form and converts back to the same
        // QDateTime; a null timestamp reads as 0.0.
        QCOMPARE(c->FieldByName(QStringLiteral("d")).AsString(), QStringLiteral("15.05.2020 14:30:05"));
        QCOMPARE(DateTimeConv::ToQDateTime(c->FieldByName(QStringLiteral("d")).AsDateTime()), when);
        c->DataSet()->Next();
        QVERIFY(c->FieldByName(QStringLiteral("d")).IsNull());
        QCOMPARE(c->FieldByName(QStringLiteral("d")).AsDateTime(), 0.0);
    }

    void verbatimKeepsColonsInProcedureBodies()
    {
        auto c = Connection();
        MakeTable(*c);
        const QString body = QStringLiteral("create procedure add_row (a integer) as\n"
                                            "declare variable n varchar(60);\n"
                                            "begin\n"
                                            "  n = 'name: ' || :a;\n"
                                            "  insert into t (id, name) values (:a, :n);\n"
                                            "end");
        // ExecuteDirect passes the body as written, so its :a and :n stay in the procedure instead
        // of becoming connection parameters, and the statement is not taken for a select.
        QVERIFY2(c->ExecuteDirect(body), qPrintable(c->Errors().GetText()));
        QVERIFY(!c->IsSelect);
        QVERIFY(c->Commit());
        QVERIFY(c->Execute(QStringLiteral("execute procedure add_row(5)")));
        QCOMPARE(c->GetValue(QStringLiteral("select name from t where id = 5")).toString(), QStringLiteral("name: 5"));
        // Invalid text fails with the same lead-in.
        QVERIFY(!c->ExecuteDirect(QStringLiteral("create procedure broken as begin end end")));
        QVERIFY(c->Errors().GetText().startsWith(kLeadIn));
    }

    void blocksWithAndWithoutResults()
    {
        auto c = Connection();
        MakeTable(*c);
        // A block that returns nothing is run, not read.
        QVERIFY2(c->ExecuteDirect(QStringLiteral("execute block as declare variable i integer = 0; begin "
                                                 "while (i < 3) do begin i = i + 1; "
                                                 "insert into t (id) values (:i); end end")),
                 qPrintable(c->Errors().GetText()));
        // The block ran, as the count of three below shows, yet it opened no result.
        QVERIFY(!c->DataSet()->Active());
        QCOMPARE(c->GetValue(QStringLiteral("select count(*) from t")).toInt(), 3);
        // A procedure without output parameters likewise.
        QVERIFY(c->ExecuteDirect(QStringLiteral("create procedure touch as begin end")));
        QVERIFY(c->Commit());
        QVERIFY2(c->Execute(QStringLiteral("execute procedure touch")), qPrintable(c->Errors().GetText()));
        QVERIFY(!c->DataSet()->Active());
        // A block with output gives its row.
        QVERIFY(c->ExecuteDirect(QStringLiteral("execute block returns (n integer) as begin n = 7; suspend; end")));
        // With returns, the row the block suspends is opened as a result.
        QVERIFY(c->DataSet()->Active());
        QCOMPARE(c->GetFieldValue(0).toInt(), 7);
    }

    void sysDate()
    {
        auto c = Connection();
        // A ten-second window around the call allows for clock differences and slow runs.
        // Afterwards the connection's SQL holds the statement it used.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        const QDateTime got = DateTimeConv::ToQDateTime(c->GetSysDate());
        QVERIFY(c->Errors().Count() == 0);
        QVERIFY(got >= before);
        QVERIFY(got <= QDateTime::currentDateTime().addSecs(5));
        QCOMPARE(c->GetSQL(), QStringLiteral("select current_timestamp from rdb$database"));
    }

    void databaseNameAndConnect()
    {
        auto c = Connection();
        QVERIFY(c->GetConnected());
        const QString missing = m_frame.Folder().File(QStringLiteral("nothing.gdb"));
        // Setting a different name detaches without error, even for a missing file, and the new
        // name is kept.
        c->SetDatabaseName(missing);
        QCOMPARE(c->Errors().Count(), 0);
        QVERIFY(!c->GetConnected());
        QCOMPARE(c->GetDatabaseName(), missing);

        // Without an operation name a failed Connect shows nothing; with one, it shows a message
        // naming the operation.
        QVERIFY(!c->Connect());
        QVERIFY(m_frame.Ui().Shown.isEmpty());
        QVERIFY(!c->Connect(QStringLiteral("Загрузка")));
        QCOMPARE(m_frame.Ui().ShownTexts(), QStringList{"\r\nНе удалось подключиться к базе!\r\nОперация: Загрузка"});

        // With the real file back, connecting and disconnecting under operation names add no
        // message. The disconnect detaches the frame's shared database component itself.
        c->SetDatabaseName(m_frame.TestDatabase().FilePath());
        QVERIFY(c->Connect(QStringLiteral("Загрузка")));
        QVERIFY(c->Disconnect(QStringLiteral("Выход")));
        QCOMPARE(m_frame.Ui().Shown.size(), 1);
        QVERIFY(!m_frame.Database().Connected());
    }

    void openQueryHandsResultOver()
    {
        auto c = Connection();
        MakeTable(*c);
        FillRows(*c, 4);
        // Opens a result on the component with parameter values matched to names, here low = 2,
        // and hands the dataset to the caller; a failing statement yields no dataset.
        std::unique_ptr<TDataSet> ds = TClassConnectionBase::OpenQuery(
            &m_frame.Database(), QStringLiteral("select id from t where id > :low order by id"), {2},
            {QStringLiteral("low")});
        QVERIFY(ds);
        QCOMPARE(ds->Fields(0).AsInteger(), 3);
        ds->Next();
        QCOMPARE(ds->Fields(0).AsInteger(), 4);
        QVERIFY(!TClassConnectionBase::OpenQuery(&m_frame.Database(), QStringLiteral("select bad from t")));
        // The handed-over result is still one of the component's: a commit ends it.
        QVERIFY(c->Commit());
        QVERIFY(!ds->Active());
    }

    // clang-format off
    void buildSql_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("expected");
        // INSERT lists the trimmed fields and their parameters and ends with a blank, so more text
        // can follow.
        QTest::newRow("insert") << "INSERT" << "" << "insert into t (a, b) values (:a, :b) ";
        QTest::newRow("insert, kind with blanks") << " insert " << "" << "insert into t (a, b) values (:a, :b) ";
        QTest::newRow("update") << "update" << "" << "update t set a=:a, b=:b ";
        // PARAMS appends "a=:a, b=:b " to the text already there, completing an update begun by
        // the caller.
        QTest::newRow("params appended") << "PARAMS" << "update t set " << "update t set a=:a, b=:b ";
        QTest::newRow("select") << "Select" << "" << "select a, b from t";
        // A kind it does not handle leaves the text unchanged.
        QTest::newRow("other kind leaves text") << "DELETE" << "keep" << "keep";
    }
    // clang-format on
    void buildSql()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, expected);
        QString text = start;
        TClassConnectionBase::BuildSQL(kind, QStringLiteral("t"), {QStringLiteral(" a"), QStringLiteral("b ")}, text);
        QCOMPARE(text, expected);
    }

    void builtStatementsRun()
    {
        auto c = Connection();
        MakeTable(*c);
        QString sql;
        TClassConnectionBase::BuildSQL(QStringLiteral("INSERT"), QStringLiteral("t"),
                                       {QStringLiteral("id"), QStringLiteral("name")}, sql);
        QVERIFY(c->ExecuteParams({3, QStringLiteral("три")}, {QStringLiteral("id"), QStringLiteral("name")}, sql));
        // UPDATE replaces the earlier insert text instead of appending to it, and its trailing
        // blank lets the where clause follow directly. Parameter values are matched by name, in
        // any order.
        TClassConnectionBase::BuildSQL(QStringLiteral("UPDATE"), QStringLiteral("t"), {QStringLiteral("name")}, sql);
        sql += QStringLiteral("where id=:id");
        QVERIFY(c->ExecuteParams({QStringLiteral("четыре"), 3}, {QStringLiteral("name"), QStringLiteral("id")}, sql));
        QCOMPARE(c->GetValue(QStringLiteral("select name from t where id=3")).toString(), QStringLiteral("четыре"));
    }

    // The engine keeps forced writes in the file's header; the program asks
    // for them over its own attachment and attaches a second time only to
    // set them on a file that lacks them (made or changed by another tool).
    void forcedWritesAreSetOnAFileThatLacksThemAndKept()
    {
        TTestDatabase &test = m_frame.TestDatabase();
        const QString path = test.FilePath();
        const QString folder = QFileInfo(path).absolutePath();
        // The database is closed so isql reads the header without the program attached. A new
        // database has forced writes on, and the tool run next turns them off to make a file that
        // lacks them.
        test.Database().Close();
        QCOMPARE(ForcedWritesByIsql(path, folder), QStringLiteral("1"));
        const TProcessRun gfix = RunProcess(QStringLiteral("gfix"), {"-write", "async", "-user", "SYSDBA", path});
        QVERIFY2(gfix.status == 0, qPrintable(gfix.Both()));
        QCOMPARE(ForcedWritesByIsql(path, folder), QStringLiteral("0"));

        // The first attachment finds them off and sets them, and the second finds them already on.
        // Both times the value seen over the program's connection, and in the file afterwards, is
        // 1.
        for (int attach = 0; attach < 2; ++attach) {
            try {
                test.Database().Open();
            } catch (const std::exception &e) {
                QFAIL(qPrintable(ExceptionText(e)));
            }
            auto c = Connection();
            QVERIFY2(c->Execute(QStringLiteral("select mon$forced_writes from mon$database")),
                     qPrintable(c->Errors().GetText()));
            QCOMPARE(c->DataSet()->Fields(0).AsInteger(), 1);
            // The connection is released before the database it uses is closed.
            c.reset();
            test.Database().Close();
            QCOMPARE(ForcedWritesByIsql(path, folder), QStringLiteral("1"));
        }
        // The frame's database is left attached again after the last close.
        test.Database().Open();
    }
};

QTEST_GUILESS_MAIN(TestConnectionIB)
#include "tst_ConnectionIB.moc"
