/*
 * Tests the DBF connection against files in a fresh temporary folder for each test. Tables are
 * made with the connection's own create commands, filled, read back, damaged byte by byte, and
 * exchanged with an external Python dbf tool in both directions. CreateTable and FillTable produce
 * a four-row table with the second row deleted, and the Python write script produces the same
 * rows, so CheckRows checks tables from either source. A table written by one connection is closed
 * with SetConnected(false) before another connection or the external tool opens the file.
 */
#include "database/dbf/ApolloDataSetUnit.h"
#include "database/dbf/ClassConnectionApolloUnit.h"
#include "foundation/CodecUnit.h"
#include "support/TestFrameUnit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prefix of the error text of every failed create command; the tests append the failing command's
// name and line after it.
const QString kCreateLeadIn = QStringLiteral("TClassConnectionApollo.Execute\r\nОшибка при выполнении функции ");

// Another tool's view of a table: Debian's python3-dbf writes fixtures and
// reads back what we wrote.
const char *const kPythonWrite = R"(
import sys, datetime, dbf
path, kind = sys.argv[1], sys.argv[2]
t = dbf.Table(path, 'name C(20); num N(6,0); amount N(10,2); born D; ok L', dbf_type=kind, codepage='cp866')
t.open(dbf.READ_WRITE)
t.append(('Иванов Пётр', 42, 1234.5, datetime.date(1980, 5, 17), True))
t.append(('Удалённый', 7, 1.25, datetime.date(2001, 1, 2), False))
t.append(('Щукина Ёлка', -15, -0.75, datetime.date(2023, 12, 31), False))
t.append(('Пустой',))
with t[1] as r:
    dbf.delete(r)
t.close()
)";

// Prints each row that is not deleted as name|num|amount|born|ok in UTF-8, with names stripped of
// field padding and a null date printed as nothing, so the whole output can be compared with one
// fixed string.
const char *const kPythonRead = R"(
import sys, dbf
t = dbf.Table(sys.argv[1], codepage='cp866')
t.open(dbf.READ_ONLY)
for r in t:
    if dbf.is_deleted(r):
        continue
    born = r.born.isoformat() if r.born else ''
    sys.stdout.buffer.write(('%s|%s|%s|%s|%s\n' % (r.name.strip(), r.num, r.amount, born, r.ok)).encode('utf-8'))
t.close()
)";

// Runs a script through python3 -c with the given arguments and returns its standard output. A
// process that fails to start, crashes, exits nonzero or runs past two minutes yields "FAILED: "
// plus its standard error, and callers test for that prefix.
QString RunPython(const char *script, const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::unique_ptr<TClassConnectionApollo> NewConnection(TComponent *component = nullptr)
{
    return MakeObject<TClassConnectionApollo>(component);
}

// One row of the fixture as loosely typed values, so a row can carry nulls and, when written, text
// in place of a date or a logical.
struct TRow {
    QString name;
    QVariant num;
    QVariant amount;
    QVariant born;
    QVariant ok;
};

// Walks the connection's dataset from its first record to Eof and collects the five fields of each
// record. The dataset is left at Eof, so a caller that reads fields again must call First.
QVector<TRow> ReadAll(TClassConnectionApollo &c)
{
    QVector<TRow> rows;
    TDataSet *t = c.DataSet();
    t->First();
    while (!t->Eof()) {
        rows.append(TRow{c.FieldByName(QStringLiteral("name")).AsString(), c.FieldByName(QStringLiteral("num")).Value(),
                         c.FieldByName(QStringLiteral("amount")).Value(), c.FieldByName(QStringLiteral("born")).Value(),
                         c.FieldByName(QStringLiteral("ok")).Value()});
        t->Next();
    }
    return rows;
}

} // namespace

class TestConnectionApollo : public QObject {
    Q_OBJECT

    TTestFrame m_frame;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString &name) const { return m_dir->filePath(name); }

    // The five-field table of the fixtures, written with our own commands.
    bool CreateTable(const QString &path, bool oem = true)
    {
        auto c = NewConnection();
        // The OEM switch is sent before create so the new table is made for DOS text. Its result
        // is not checked because the switch answers false even when it takes effect, as
        // createdByTheFactoryFromTheDataModulesDataset shows.
        c->Execute(oem ? QStringLiteral("OEM=TRUE") : QStringLiteral("OEM=FALSE"));
        // The first line is the quoted file path followed by two numbers, the second of which is
        // the count of field lines that follow, five here. Each field line gives name, type,
        // length and decimals; mixed case and doubled blanks are accepted.
        c->CommandLines = {QLatin1Char('"') + path + QStringLiteral("\"  1  5"),
                           QStringLiteral("name C 20 0"),
                           QStringLiteral("NUM N 6 0"),
                           QStringLiteral("amount  N 10 2"),
                           QStringLiteral("BORN D 8 0"),
                           QStringLiteral("OK L 1 0")};
        // The command word is accepted with blanks around it.
        const bool ok = c->Execute(QStringLiteral(" create "));
        // A failure is logged as a warning so that the calling QVERIFY leaves the error text in
        // the test output.
        if (!ok)
            qWarning("%s", qPrintable(c->Errors().GetText()));
        return ok;
    }

    // Writes the rows of the round trip: the second one deleted afterwards.
    void FillTable(const QString &path, bool oem = true)
    {
        auto c = NewConnection();
        c->SetDatabaseName(path);
        c->Execute(oem ? QStringLiteral("OEM=TRUE") : QStringLiteral("OEM=FALSE"));
        c->SetConnected(true);
        auto *t = c->Table();
        // Row three gives its date as dd.MM.yyyy text and its logical as "F", and row four holds
        // only nulls. Writing therefore has to convert text and store empty fields, and CheckRows
        // expects a date, a false and nulls back.
        const QList<TRow> rows = {
            {QStringLiteral("Иванов Пётр"), 42, 1234.5, QDate(1980, 5, 17), true},
            {QStringLiteral("Удалённый"), 7, 1.25, QDate(2001, 1, 2), false},
            {QStringLiteral("Щукина Ёлка"), -15, -0.75, QStringLiteral("31.12.2023"), QStringLiteral("F")},
            {QStringLiteral("Пустой"), QVariant(), QVariant(), QVariant(), QVariant()},
        };
        for (const TRow &row : rows) {
            t->Append();
            c->SetParamValue(row.name, QString()); // the first field
            // Field names are given in varying letter case and are matched regardless of case.
            c->SetParamValue(row.num, QStringLiteral("num"));
            c->SetParamValue(row.amount, QStringLiteral("AMOUNT"));
            c->SetParamValue(row.born, QStringLiteral("born"));
            c->SetParamValue(row.ok, QStringLiteral("ok"));
        }
        // First then Next lands on row two, the row to delete. After Delete the current record is
        // the row that followed it, which the check below confirms.
        t->First();
        t->Next();
        t->Delete();
        QCOMPARE(c->FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("Щукина Ёлка"));
        // Closing writes the table out, so another connection or tool can open the file.
        c->SetConnected(false);
    }

    void CheckRows(TClassConnectionApollo &c)
    {
        // Three, not four: the deleted record is not counted.
        QCOMPARE(c.RecordCount(true), 3);
        const QVector<TRow> rows = ReadAll(c);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].name, QStringLiteral("Иванов Пётр"));
        QCOMPARE(rows[0].num.toInt(), 42);
        QCOMPARE(rows[0].amount.toDouble(), 1234.5);
        QCOMPARE(rows[0].born.toDate(), QDate(1980, 5, 17));
        QCOMPARE(rows[1].name, QStringLiteral("Щукина Ёлка"));
        QCOMPARE(rows[1].num.toInt(), -15);
        QCOMPARE(rows[1].amount.toDouble(), -0.75);
        QCOMPARE(rows[1].born.toDate(), QDate(2023, 12, 31));
        QCOMPARE(rows[2].name, QStringLiteral("Пустой"));
        // The all-null row reads back with null number, amount and date, not zeros.
        QVERIFY(rows[2].num.isNull());
        QVERIFY(rows[2].amount.isNull());
        QVERIFY(rows[2].born.isNull());

        // What reference loading relies on: the text of each field.
        c.DataSet()->First();
        QCOMPARE(c.FieldByName(QStringLiteral("born")).AsString(), QStringLiteral("17.05.1980"));
        QVERIFY(c.FieldByName(QStringLiteral("ok")).AsString().startsWith(QLatin1Char('T')));
        QCOMPARE(c.FieldByName(QStringLiteral("num")).AsString(), QStringLiteral("42"));
        c.DataSet()->Next();
        QVERIFY(c.FieldByName(QStringLiteral("ok")).AsString().startsWith(QLatin1Char('F')));
        c.DataSet()->Next();
        QCOMPARE(c.FieldByName(QStringLiteral("born")).AsString(), QString());
        // A null logical reads as text that is neither true nor false.
        const QString undecided = c.FieldByName(QStringLiteral("ok")).AsString();
        QVERIFY2(!undecided.startsWith(QLatin1Char('T')) && !undecided.startsWith(QLatin1Char('F')),
                 qPrintable(undecided));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error));
        // A fresh folder for each test, so no test sees another test's files; cleanup removes it
        // before the frame stops.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        m_dir.reset();
        m_frame.Stop();
    }

    void createdByTheFactoryFromTheDataModulesDataset()
    {
        TApolloDataSet dataModuleTable;
        dataModuleTable.DatabaseName = m_dir->path();
        dataModuleTable.TableName = QStringLiteral("LPU.DBF");
        dataModuleTable.ReadOnly = true;
        // CreateFor picks the DBF connection from the component's class and gives the connection a
        // dataset of its own. That dataset carries over the folder, the table name and the
        // read-only flag, which the checks below compare.
        auto c = TClassConnectionBase::CreateFor(&dataModuleTable);
        QCOMPARE(c->ClassName(), QStringLiteral("TClassConnectionApollo"));
        QCOMPARE(c->Version, QStringLiteral("1.0.0.12"));
        QCOMPARE(c->GetKindName(), QStringLiteral("APOLLO"));
        auto *table = static_cast<TApolloDataSet *>(c->DataSet());
        QVERIFY(table != &dataModuleTable);
        QCOMPARE(table->DatabaseName, m_dir->path());
        QCOMPARE(table->TableName, QStringLiteral("LPU.DBF"));
        QVERIFY(table->ReadOnly);
        QVERIFY(!c->GetConnected());
        QVERIFY(!c->InTransaction());
        QVERIFY(!c->StartTransaction());
        QVERIFY(!c->Commit());
        QVERIFY(!c->Rollback());
        // Execute of the OEM switch answers false, yet it sets OemTranslate and records no error;
        // blanks around the command and lower case are accepted.
        QVERIFY(!c->Execute(QStringLiteral("OEM=TRUE")));
        QVERIFY(table->OemTranslate);
        QVERIFY(!c->Execute(QStringLiteral(" oem=false ")));
        QVERIFY(!table->OemTranslate);
        QCOMPARE(c->Errors().Count(), 0);
    }

    // clang-format off
    void databaseNameIsTheTablesFile_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with extension") << "/data/ref/LPU.DBF" << "/data/ref/LPU.DBF";
        QTest::newRow("without extension") << "/data/ref/CITY" << "/data/ref/CITY.dbf";
    }
    // clang-format on
    void databaseNameIsTheTablesFile()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        auto c = NewConnection();
        c->SetDatabaseName(given);
        // The folder goes to the table's DatabaseName, while the connection reports the whole file
        // path. It adds ".dbf" when the given name has no extension, e.g. /data/ref/CITY becomes
        // /data/ref/CITY.dbf.
        QCOMPARE(c->Table()->DatabaseName, QStringLiteral("/data/ref"));
        QCOMPARE(c->GetDatabaseName(), expected);
    }

    void roundTripWithCyrillicNumbersDatesLogicalsAndADeletedRecord()
    {
        const QString path = Path(QStringLiteral("ROUND.DBF"));
        QVERIFY(CreateTable(path));
        FillTable(path);

        // On disk: DOS Cyrillic, the DOS Russian code page mark, a deleted record.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(static_cast<quint8>(bytes[29]), quint8(38));
        // The bytes of the deleted record are still present in the file.
        QVERIFY(bytes.contains(Codec::ToCp866(QStringLiteral("Иванов Пётр"))));
        QVERIFY(bytes.contains(Codec::ToCp866(QStringLiteral("Удалённый"))));

        auto c = NewConnection();
        c->SetDatabaseName(path);
        QVERIFY(!c->Execute(QStringLiteral("OEM=TRUE")));
        // Connect opens the table and returns whether opening succeeded.
        QVERIFY(c->Connect());
        CheckRows(*c);

        // Without the OEM switch the same bytes read as Windows text.
        auto plain = NewConnection();
        plain->SetDatabaseName(path);
        plain->SetConnected(true);
        // The expected text is the DOS-encoded bytes decoded as Windows Cyrillic, which is what
        // reading without OEM translation yields.
        QCOMPARE(plain->FieldByName(QStringLiteral("name")).AsString(),
                 Codec::FromCp1251(Codec::ToCp866(QStringLiteral("Иванов Пётр"))));

        // Another tool reads what we wrote, deleted record left out.
        c->SetConnected(false);
        // The table is closed first so the tool reads the finished file. The tool prints None for
        // a null number, amount or logical and nothing for a null date.
        const QString seen = RunPython(kPythonRead, {path});
        QCOMPARE(seen, QStringLiteral("Иванов Пётр|42|1234.5|1980-05-17|True\n"
                                      "Щукина Ёлка|-15|-0.75|2023-12-31|False\n"
                                      "Пустой|None|None||None\n"));
    }

    // clang-format off
    void tableWrittenByAnotherToolReads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dBASE III") << "db3";
        QTest::newRow("Visual FoxPro") << "vfp";
    }
    // clang-format on
    void tableWrittenByAnotherToolReads()
    {
        QFETCH(QString, kind);
        const QString path = Path(QStringLiteral("OTHER.DBF"));
        // The script takes the file path and the dbf flavor from the data row, "db3" or "vfp".
        const QString out = RunPython(kPythonWrite, {path, kind});
        QVERIFY2(!out.startsWith(QStringLiteral("FAILED")), qPrintable(out));
        // The fixture must hold what the test is about.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // '*' is the DBF mark of a deleted record, so this confirms the fixture really holds a
        // deleted row.
        QVERIFY(file.readAll().contains('*'));
        file.close();

        TApolloDataSet dataModuleTable;
        auto c = TClassConnectionBase::CreateFor(&dataModuleTable);
        c->SetDatabaseName(path);
        // OEM translation is needed because the script wrote cp866 text.
        c->Execute(QStringLiteral("OEM=TRUE"));
        c->SetConnected(true);
        auto &apollo = static_cast<TClassConnectionApollo &>(*c);
        // Field names come back upper-case as stored in the file, while FieldByName finds them by
        // lower-case names.
        QCOMPARE(c->DataSet()->FieldNames(), QStringList({"NAME", "NUM", "AMOUNT", "BORN", "OK"}));
        // Numeric fields are typed by their decimals: N(6,0) reads as Integer and N(10,2) as
        // Float.
        QCOMPARE(c->FieldByName(QStringLiteral("num")).DataType(), TFieldType::Integer);
        QCOMPARE(c->FieldByName(QStringLiteral("amount")).DataType(), TFieldType::Float);
        QCOMPARE(c->FieldByName(QStringLiteral("born")).DataType(), TFieldType::Date);
        CheckRows(apollo);
    }

    void forwardOnlyReadingHoldsOneRecord()
    {
        const QString path = Path(QStringLiteral("OTHER.DBF"));
        const QString out = RunPython(kPythonWrite, {path, QStringLiteral("db3")});
        QVERIFY2(!out.startsWith(QStringLiteral("FAILED")), qPrintable(out));
        TApolloDataSet dataModuleTable;
        auto c = TClassConnectionBase::CreateFor(&dataModuleTable);
        c->SetDatabaseName(path);
        c->Execute(QStringLiteral("OEM=TRUE"));
        c->DataSet()->SetForwardOnly(true);
        c->SetConnected(true);
        // The same records as read both ways, numbered as in the file (the
        // deleted one left out), with never more than one held.
        QStringList names;
        QList<int> numbers;
        // The loop has no First call: once connected, the dataset already stands at the first
        // record.
        for (TDataSet *t = c->DataSet(); !t->Eof(); t->Next()) {
            names.append(c->FieldByName(QStringLiteral("name")).AsString());
            numbers.append(t->RecNo());
            // Without fetching all, RecordCount reports only the one record held.
            QCOMPARE(t->RecordCount(), 1);
        }
        QCOMPARE(names, (QStringList{"Иванов Пётр", "Щукина Ёлка", "Пустой"}));
        QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    }

    void missingFileIsReportedInErrors()
    {
        const QString path = Path(QStringLiteral("NOFILE.DBF"));
        auto c = NewConnection();
        c->SetDatabaseName(path);
        c->Execute(QStringLiteral("OEM=TRUE"));
        // Opening a missing file throws and also leaves the message in the connection's error
        // list.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->SetConnected(true));
        QCOMPARE(c->Errors().GetText(), QStringLiteral("Файл таблицы DBF не найден: ") + path);
        QVERIFY(!c->GetConnected());
        // Connect swallows it and, asked for no operation name, shows nothing.
        QVERIFY(!c->Connect());
        QVERIFY(m_frame.Ui().Shown.isEmpty());
    }

    // clang-format off
    void brokenTablesAreRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << "empty" << "заголовок файла обрезан";
        QTest::newRow("truncated header") << "cut20" << "заголовок файла обрезан";
        QTest::newRow("cut inside the field list") << "cut100" << "заголовок файла обрезан";
        QTest::newRow("record count beyond end") << "count1000" << "число записей в заголовке больше";
        QTest::newRow("record count with the top bit") << "counthuge" << "число записей в заголовке больше";
        QTest::newRow("zero fields") << "nofields" << "в таблице нет ни одного поля";
        QTest::newRow("header longer than its fields") << "header+64" << "длина заголовка не соответствует числу полей";
        QTest::newRow("header shorter than its fields") << "header-32" << "длина заголовка не соответствует числу полей";
        QTest::newRow("record longer than its fields") << "record+5" << "длина записи не равна сумме длин полей";
        QTest::newRow("record shorter than its fields") << "record-1" << "длина записи не равна сумме длин полей";
        QTest::newRow("not a DBF file") << "text" << "файл не является таблицей DBF";
        QTest::newRow("dBASE 7 layout") << "version4" << "файл не является таблицей DBF";
    }
    // clang-format on
    void brokenTablesAreRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString good = Path(QStringLiteral("GOOD.DBF"));
        QVERIFY(CreateTable(good));
        FillTable(good);
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        in.close();
        // The header is 32 bytes, five 32-byte field descriptors and a one-byte terminator, 193 in
        // all. Then come four records of 46 bytes, the deleted one included: one deletion flag
        // plus 20+6+10+8+1 for the fields. One end byte brings the total to 378.
        QCOMPARE(bytes.size(), 32 + 5 * 32 + 1 + 4 * 46 + 1); // four records of 46 bytes, end mark

        // Writes a 16-bit value little-endian at the given offset, low byte first; for example,
        // 1000 gives the bytes 0xE8 then 0x03.
        auto setWord = [&bytes](int at, int value) {
            bytes[at] = static_cast<char>(value & 0xFF);
            bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
        };
        // 193, the header length of the good file, which the header+64 and header-32 cases shift
        // to 257 and 161.
        const int headerLength = 32 + 5 * 32 + 1;
        if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("cut20"))
            bytes.truncate(20);
        else if (damage == QLatin1String("cut100"))
            bytes.truncate(100);
        else if (damage == QLatin1String("count1000"))
            setWord(4, 1000);
        else if (damage == QLatin1String("counthuge")) {
            // Offsets 4 to 7 hold the record count. Writing 1 in the low word and 0x8000 in the
            // high word gives 0x80000001, a count with the top bit set.
            setWord(4, 1);
            setWord(6, 0x8000);
        } else if (damage == QLatin1String("nofields")) {
            // Keeps only the 32-byte header, followed by a field-list terminator and an end mark.
            // It then sets zero records, a 33-byte header and a one-byte record (the deletion flag
            // alone), so what remains to refuse is the absence of fields.
            bytes = bytes.left(32) + QByteArray(1, 0x0D) + QByteArray(1, 0x1A);
            setWord(4, 0);
            setWord(8, 33);
            setWord(10, 1);
        } else if (damage == QLatin1String("header+64"))
            setWord(8, headerLength + 64);
        else if (damage == QLatin1String("header-32"))
            setWord(8, headerLength - 32);
        else if (damage == QLatin1String("record+5"))
            setWord(10, 46 + 5);
        else if (damage == QLatin1String("record-1"))
            setWord(10, 45);
        else if (damage == QLatin1String("text"))
            bytes = QStringLiteral("Это не таблица, а просто текст.\r\n").repeated(20).toUtf8();
        else if (damage == QLatin1String("version4"))
            bytes[0] = 0x04;

        // The damaged bytes go to a separate file, and GOOD.DBF is left as written.
        const QString path = Path(QStringLiteral("BROKEN.DBF"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        auto c = NewConnection();
        c->SetDatabaseName(path);
        c->Execute(QStringLiteral("OEM=TRUE"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->SetConnected(true));
        // Each kind of damage gives exactly one error; its text starts with the file path and
        // contains the reason from the data row.
        QCOMPARE(c->Errors().Count(), 1);
        const QString text = c->Errors().GetText();
        QVERIFY2(
            text.startsWith(QStringLiteral("Файл ") + path + QStringLiteral(" не может быть открыт как таблица DBF: ")),
            qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(!c->GetConnected());
        // After a refused open, the record count is 0.
        QCOMPARE(c->RecordCount(true), 0);
        // The file was only read.
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        // Comparing with the damaged bytes shows that the failed open wrote nothing back.
        QCOMPARE(check.readAll(), bytes);
    }

    void createCommandsOneByOne()
    {
        const QString path = Path(QStringLiteral("STEPS.DBF"));
        auto c = NewConnection();
        // Step-by-step creation: CREATENEW takes the quoted path and counts from the SQL text,
        // each CREATEFIELD adds one field line, and CREATEEXEC writes the file. The command words
        // are matched regardless of case.
        c->SetSQL(QLatin1Char('"') + path + QStringLiteral("\" 1 2"));
        QVERIFY2(c->Execute(QStringLiteral("CREATENEW")), qPrintable(c->Errors().GetText()));
        c->SetSQL(QStringLiteral("ID   N  5  0"));
        QVERIFY(c->Execute(QStringLiteral("createfield")));
        c->SetSQL(QStringLiteral("A C 1"));
        // A field line of three words, lacking decimals, is refused and its text is reported after
        // the command name. The refused line does not use up one of the two declared fields, since
        // CITY still completes the table.
        QVERIFY(!c->Execute(QStringLiteral("CREATEFIELD")));
        QCOMPARE(c->Errors().GetText(), kCreateLeadIn + QStringLiteral("CmdCreateField.\r\nA C 1"));
        c->SetSQL(QStringLiteral("CITY C 11 0"));
        QVERIFY(c->Execute(QStringLiteral("CREATEFIELD")));
        // Nothing is on disk until CREATEEXEC runs.
        QVERIFY(!QFile::exists(path));
        // The SQL text is emptied before the final step, and CREATEEXEC still succeeds.
        c->SetSQL(QString());
        QVERIFY2(c->Execute(QStringLiteral("CREATEEXEC")), qPrintable(c->Errors().GetText()));

        auto reader = NewConnection();
        reader->SetDatabaseName(path);
        reader->SetConnected(true);
        QCOMPARE(reader->DataSet()->FieldNames(), QStringList({"ID", "CITY"}));
        // The text field keeps its declared length of 11.
        QCOMPARE(reader->FieldByName(QStringLiteral("city")).Size(), 11);
        QCOMPARE(reader->RecordCount(true), 0);
        QVERIFY(reader->DataSet()->Eof());
        // Nothing but the table was left in the folder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"STEPS.DBF"}));
    }

    // clang-format off
    void badCreateCommandsAreRefused_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failingLine");
        const QString file = QStringLiteral("\"<file>\" 1 2");
        // With no lines at all, the error text ends with an empty failing line.
        QTest::newRow("no lines") << QStringList() << QString();
        QTest::newRow("file name not quoted") << QStringList({"BAD.DBF 1 2", "ID N 5 0", "NAME C 10 0"})
                                              << "BAD.DBF 1 2";
        QTest::newRow("unknown field type") << QStringList({file, "ID N 5 0", "NAME X 10 0"}) << "NAME X 10 0";
        QTest::newRow("length that does not read") << QStringList({file, "ID N 5 0", "NAME C ten 0"})
                                                   << "NAME C ten 0";
        // 300 is beyond the length a DBF text field may have, and VERYLONGNAME, at twelve letters,
        // is longer than a DBF field name may be.
        QTest::newRow("too long a text field") << QStringList({file, "ID N 5 0", "NAME C 300 0"}) << "NAME C 300 0";
        QTest::newRow("too long a field name") << QStringList({file, "ID N 5 0", "VERYLONGNAME C 10 0"})
                                               << "VERYLONGNAME C 10 0";
        QTest::newRow("the same name twice") << QStringList({file, "ID N 5 0", "ID C 10 0"}) << "ID C 10 0";
        // With two fields declared, the third field line is the one refused.
        QTest::newRow("more fields than declared") << QStringList({file, "ID N 5 0", "A C 1 0", "B C 1 0"})
                                                   << "B C 1 0";
        // Declaring two fields but giving one is blamed on the header line, not on a field line.
        QTest::newRow("fewer fields than declared") << QStringList({file, "ID N 5 0"}) << file;
    }
    // clang-format on
    void badCreateCommandsAreRefused()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, failingLine);
        const QString path = Path(QStringLiteral("NEW.DBF"));
        for (QString &line : lines)
            line.replace(QStringLiteral("<file>"), path);
        failingLine.replace(QStringLiteral("<file>"), path);
        auto c = NewConnection();
        c->CommandLines = lines;
        QVERIFY(!c->Execute(QStringLiteral("CREATE")));
        QCOMPARE(c->Errors().GetText(), kCreateLeadIn + QStringLiteral("CmdCreate.\r\n") + failingLine);
        // A refused create leaves the folder empty, with no partial file.
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void writesThatCannotBeStoredReachTheCaller()
    {
        const QString path = Path(QStringLiteral("W.DBF"));
        QVERIFY(CreateTable(path));
        auto c = NewConnection();
        c->SetDatabaseName(path);
        c->SetConnected(true);
        c->Table()->Append();
        // 1234567 has seven digits and does not fit N 6 0, so it throws a database error. Text
        // that is neither a number nor a valid date throws a conversion error, and an unknown
        // field name throws a database error.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->SetParamValue(1234567, QStringLiteral("num")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, c->SetParamValue(QStringLiteral("сорок"), QStringLiteral("num")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, c->SetParamValue(QStringLiteral("32.13.2020"), QStringLiteral("born")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->SetParamValue(1, QStringLiteral("nosuch")));
        // Text longer than the field's 20 characters is cut to 20, not refused.
        c->SetParamValue(QStringLiteral("Текст длиннее двадцати знаков"), QStringLiteral("name"));
        QCOMPARE(c->FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("Текст длиннее двадца"));
        c->ClearParam(QStringLiteral("name"));
        QCOMPARE(c->FieldByName(QStringLiteral("name")).AsString(), QString());
        // Closing keeps the appended record, so the read-only connection below counts one.
        c->SetConnected(false);

        // A table opened read-only refuses every change.
        TApolloDataSet readOnly;
        readOnly.ReadOnly = true;
        auto r = TClassConnectionBase::CreateFor(&readOnly);
        r->SetDatabaseName(path);
        r->SetConnected(true);
        QCOMPARE(r->RecordCount(true), 1);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, r->SetParamValue(QStringLiteral("x"), QStringLiteral("name")));
        // Both changing a field and appending throw on a table opened read-only.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, static_cast<TApolloDataSet *>(r->DataSet())->Append());
    }

    void filterThatCannotBeAppliedIsNotIgnored()
    {
        const QString path = Path(QStringLiteral("F.DBF"));
        QVERIFY(CreateTable(path));
        TApolloDataSet filtered;
        // The filter names a field of the table, yet opening with it throws, and the error text
        // quotes the filter.
        filtered.Filter = QStringLiteral("NUM > 5");
        filtered.Filtered = true;
        auto c = TClassConnectionBase::CreateFor(&filtered);
        c->SetDatabaseName(path);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->SetConnected(true));
        QVERIFY(c->Errors().GetText().contains(QStringLiteral("NUM > 5")));
    }
};

QTEST_GUILESS_MAIN(TestConnectionApollo)
#include "tst_ConnectionApollo.moc"
