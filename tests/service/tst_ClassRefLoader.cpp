/*
 * Tests the reference loader against a template database, comparing what it stores with what
 * Python's dbf module reads or writes. DBF files are built by Python and fed either straight to
 * LoadReferenceFile or through LoadReferences, the menu path, which takes its file from the
 * scripted UI's queue and writes a log view. The lpu, city and street tables are then checked with
 * SQL. Each test gets a fresh frame, settings, DBF reader and loader from init, and cleanup
 * releases them in reverse order. The cases cover region and house filtering, derived territory
 * codes, empty text against NULL, duplicate keys, damaged files and a file cut short mid-load.
 */
#include "database/dbf/ApolloDataSetUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "service/ClassRefLoaderUnit.h"
#include "support/TestFrameUnit.h"
#include "support/TestPathsUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Reference files are written, and the demo set is read for the expected
// rows, by Python's dbf module: another tool's view of the DBF format.

namespace {

const QString kDemo = TestPaths::Demo("references.zip");

// Runs script with "python3 -c", so the entries of args become sys.argv[1] onward. It returns
// false with stderr text when the process runs past 60 seconds, crashes or exits non-zero;
// otherwise output gets the trimmed stdout. Either way output is written.
bool Python(const QString &script, const QStringList &args, QString *output)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // waitForFinished is false on timeout, and the short-circuit then skips the exit checks on a
    // process that is still running.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *output = QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError());
        return false;
    }
    *output = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    return true;
}

// Writes a cp866 DBF: field list as python-dbf takes it, rows as a JSON array of
// arrays (dates as "YYYY-MM-DD").
bool WriteDbf(const QString &path, const QString &fields, const QJsonArray &rows, QString *error)
{
    // Only strings prefixed "date:" become dates, with v[5:] dropping the prefix:
    // "date:2019-09-06" becomes date(2019, 9, 6). A plain "" stays an empty string and JSON null
    // becomes None, an empty value.
    const QString script = QStringLiteral(R"(
import sys, json, datetime, dbf
path, fields, rows = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
t = dbf.Table(path, fields, codepage='cp866', dbf_type='db3')
t.open(dbf.READ_WRITE)
for r in rows:
    t.append(tuple(datetime.date.fromisoformat(v[5:]) if isinstance(v, str) and v.startswith('date:') else v for v in r))
t.close()
)");
    // The rows travel as one compact JSON argument and are parsed back by json.loads in the
    // script.
    return Python(script, {path, fields, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))}, error);
}

// The 15-character street code is split by the tests into an 11-character city part and a
// 4-character street part.
const QString kStreetFields = QStringLiteral("code C(15); name C(40); socr C(10); index C(6); street_npp N(6,0); "
                                             "city_idm C(11); street_idm C(4); dateins D; dateoper D; datedel D");
const QString kCityFields =
    QStringLiteral("code C(11); name C(40); socr C(10); index C(6); okato C(11); dateins D; dateoper D; datedel D");
// There is no nppprev2 column here, so the loader derives it; nppprev2InTheFileIsKept appends the
// column to this list.
const QString kLpuFields = QStringLiteral("npp N(6,0); nppprev N(6,0); name C(100); fomc L; okato C(11); ogrn C(15); "
                                          "master L; nor_pay N(4,0); adress C(100); phone C(40); nameshort C(60)");

// Rows for WriteDbf: a braced list of one array would be taken for a copy
// of that array instead of a list holding it.
QJsonArray Rows(std::initializer_list<QJsonArray> rows)
{
    // Each inner array is appended as one element, so the result is an array of rows, not a
    // flattened list of values.
    QJsonArray all;
    for (const QJsonArray &row : rows)
        all.append(row);
    return all;
}

// Gives the ten values in kStreetFields order: street_npp 1, empty city_idm and street_idm, both
// insert dates fixed and datedel null. Passing "" as index writes an empty index, which
// duplicateKeyIsRefused shows stored as '000000'.
QJsonArray StreetRow(const QString &code, const QString &name, const QString &socr, const QString &index = "153000")
{
    return QJsonArray{code, name, socr, index, 1, "", "", "date:2019-09-06", "date:2019-09-06", QJsonValue()};
}

} // namespace

class TestClassRefLoader : public QObject {
    Q_OBJECT

    TTestFrame m_frame;
    // Settings, DBF reader and loader are rebuilt per test. The loader takes the reader as a raw
    // pointer, so cleanup resets m_loader before m_dbfTable.
    std::unique_ptr<TClassMainSettings> m_settings;
    std::unique_ptr<TApolloDataSet> m_dbfTable;
    std::unique_ptr<TClassRefLoader> m_loader;
    // Result of the last LoadReferences call made by RunMenu.
    bool m_menuLoaded = false;
    // Counts calls of the loader's RefreshLists callback; init resets it and installs the
    // callback.
    int m_refreshed = 0;

    // Work(QString()) gives the work folder itself, which init creates.
    QString Work(const QString &name) { return m_frame.Folder().File(QStringLiteral("work/") + name); }

    // Reads the first value of a single-value query as an int.
    int Count(const QString &sql) { return m_frame.Connection().GetValue(sql).toInt(); }

    // Loads one file through LoadReferenceFile.
    bool Load(const QString &path, QString &result, QString &error)
    {
        return m_loader->LoadReferenceFile(path, result, error);
    }

    // Runs the menu handler on path and returns the log's lines; its own
    // verdict is kept in m_menuLoaded.
    QStringList RunMenu(const QString &path)
    {
        // Queued so that the scripted UI hands this path back when the loader asks for a file.
        m_frame.Ui().Files.enqueue(path);
        m_menuLoaded = m_loader->LoadReferences();
        // The newest info view is the one this run opened. An empty list means the run opened
        // none, as when a file name is refused in refusedInputs.
        return m_frame.Ui().InfoViews.empty() ? QStringList() : m_frame.Ui().InfoViews.back()->Texts();
    }

private Q_SLOTS:
    void init()
    {
        // Every test starts on a fresh copy of the template database, so counts from one test
        // never leak into another.
        QVERIFY2(m_frame.Start(TTestFrame::TWith::TemplateDatabase), qPrintable(m_frame.Error));
        m_settings = MakeObject<TClassMainSettings>();
        m_dbfTable = std::make_unique<TApolloDataSet>();
        // The loader is bound to these settings, the frame's connection and the DBF reader for its
        // whole life.
        m_loader = std::make_unique<TClassRefLoader>(*m_settings, m_frame.Connection(), m_dbfTable.get());
        m_refreshed = 0;
        m_loader->RefreshLists = [this] { ++m_refreshed; };
        // WriteDbf and the zip scripts write into this folder, and neither of them creates it.
        QVERIFY(QDir().mkpath(Work(QString())));
    }

    void cleanup()
    {
        // Released in reverse order of creation, so the loader never outlives the reader or
        // settings it uses.
        m_loader.reset();
        m_dbfTable.reset();
        m_settings.reset();
        m_frame.Stop();
    }

    void demoSet()
    {
        // What the demo set holds, as Python reads it.
        QString expected;
        // Prints three lines: the totals of LPU, CITY and STREET, then the CITY rows whose code
        // starts with 37, then the STREET rows with that prefix whose socr is not ДОМ ignoring
        // case and spaces; next the first such street as code|name|socr; last, how many of those
        // streets have a blank index.
        QVERIFY2(Python(QStringLiteral(R"(
import sys, zipfile, tempfile, os, dbf
d = tempfile.mkdtemp()
zipfile.ZipFile(sys.argv[1]).extractall(d)
def rows(n):
    t = dbf.Table(os.path.join(d, n)); t.open(); r = [tuple(x) for x in t]; t.close(); return r
lpu, city, street = rows('LPU.DBF'), rows('CITY.DBF'), rows('STREET.DBF')
ours = [s for s in street if s[0].startswith('37') and s[2].strip().upper() != 'ДОМ']
print(len(lpu), len(city), len(street), len([c for c in city if c[0].startswith('37')]), len(ours))
print(ours[0][0].strip() + '|' + ours[0][1].strip() + '|' + ours[0][2].strip())
print(sum(1 for s in ours if not s[3].strip()))
)"),
                        {kDemo}, &expected),
                 qPrintable(expected));
        const QStringList lines = expected.split(QLatin1Char('\n'));
        const QStringList n = lines[0].split(QLatin1Char(' '));
        // The five counts of the first line; n[0] to n[2] are file totals, n[3] and n[4] the rows
        // expected to be kept.
        QCOMPARE(n.size(), 5);

        const QStringList log = RunMenu(kDemo);
        QVERIFY2(log.contains(QStringLiteral("Распаковка архива...OK")), qPrintable(log.join('\n')));
        QVERIFY(log.contains(QStringLiteral("Обнаружено справочников для загрузки: 3")));
        QVERIFY(m_menuLoaded);
        // The log reports each file's full row count, even for STREET and CITY, whose filtered
        // rows are not stored, as regionAndHouseRules also shows.
        for (const auto &[file, count] : {std::pair{QStringLiteral("LPU.DBF"), n[0]},
                                          {QStringLiteral("CITY.DBF"), n[1]},
                                          {QStringLiteral("STREET.DBF"), n[2]}})
            QVERIFY2(log.contains(QStringLiteral("Файл %1: Загружено успешно - %2.").arg(file, count)),
                     qPrintable(log.join('\n')));
        QCOMPARE(Count("select count(*) from lpu"), n[0].toInt());
        // City and street use the filtered counts, while lpu keeps every row of its file.
        QCOMPARE(Count("select count(*) from city"), n[3].toInt());
        QCOMPARE(Count("select count(*) from street"), n[4].toInt());
        // A row read back whole, Cyrillic and the code split included.
        const QStringList first = lines[1].split(QLatin1Char('|'));
        // The 15-character code is split as left(11) into city_id and mid(11) into street_id; the
        // name and socr joined by '|' must equal Python's stripped values.
        QCOMPARE(
            m_frame.Connection()
                .GetValue(QStringLiteral("select name||'|'||sokr from street where city_id='%1' and street_id='%2'")
                              .arg(first[0].left(11), first[0].mid(11)))
                .toString(),
            first[1] + QLatin1Char('|') + first[2]);
        // Each kept street with a blank index is stored as '000000'.
        QCOMPARE(Count("select count(*) from street where indx='000000'"), lines[2].toInt());
        // The children of the district territories count as the fund's own.
        QVERIFY(Count("select count(*) from lpu where nppprev=31 and nppprev2=27") > 0);
        // Every lpu row ends with an nppprev2 value.
        QCOMPARE(Count("select count(*) from lpu where nppprev2 is null"), 0);

        // The log was shown modally at the end and the lists refreshed; the
        // temporary folder is gone.
        QCOMPARE(m_frame.Ui().InfoViews.back()->shown.back(), qMakePair(true, true));
        // The lists are refreshed once after a menu run that loaded.
        QCOMPARE(m_refreshed, 1);
        // The temporary folder used for unpacking is removed after the run.
        QVERIFY(!QFileInfo::exists(m_settings->TempFolder));
    }

    // A lowercase loose file is accepted: the log names it CITY.DBF, and it is copied into the
    // temporary folder instead of being extracted.
    void looseFileInAnyCase()
    {
        const QString path = Work(QStringLiteral("city.dbf"));
        QString error;
        QVERIFY2(WriteDbf(path, kCityFields,
                          Rows({QJsonArray{"37000001000", "Иваново", "г", "", "24401000000", "date:2019-09-06",
                                           QJsonValue(), QJsonValue()}}),
                          &error),
                 qPrintable(error));
        const QStringList log = RunMenu(path);
        QVERIFY2(log.contains(QStringLiteral("Копирование во временную папку...ОК")), qPrintable(log.join('\n')));
        QVERIFY(log.contains(QStringLiteral("Обнаружено справочников для загрузки: 1")));
        QVERIFY(log.contains(QStringLiteral("Файл CITY.DBF: Загружено успешно - 1.")));
        // The empty index and the missing dateoper both come back as NULL, while dateins keeps the
        // date as written.
        QCOMPARE(m_frame.Connection()
                     .GetValue("select name||'|'||sokr||'|'||coalesce(indx,'null')||'|'||dateins||'|'||"
                               "coalesce(dateoper,'null') from city")
                     .toString(),
                 QStringLiteral("Иваново|г|null|2019-09-06|null"));
    }

    // The file sits in a subfolder of the archive and is still found; both codes start with 37, so
    // both rows are stored.
    void archiveWithCityAlone()
    {
        const QString dbfPath = Work(QStringLiteral("CITY.DBF"));
        QString error;
        QVERIFY2(WriteDbf(dbfPath, kCityFields,
                          Rows({QJsonArray{"37000001000", "Иваново", "г", "153000", "", QJsonValue(), QJsonValue(),
                                           QJsonValue()},
                                QJsonArray{"37000000000", "Ивановская", "обл", "", "", QJsonValue(), QJsonValue(),
                                           QJsonValue()}}),
                          &error),
                 qPrintable(error));
        const QString zip = Work(QStringLiteral("refs.zip"));
        QVERIFY2(Python("import sys, zipfile\n"
                        "zipfile.ZipFile(sys.argv[1], 'w').write(sys.argv[2], 'refs/CITY.DBF')\n",
                        {zip, dbfPath}, &error),
                 qPrintable(error));
        const QStringList log = RunMenu(zip);
        QVERIFY(log.contains(QStringLiteral("Обнаружено справочников для загрузки: 1")));
        QVERIFY2(log.contains(QStringLiteral("Файл CITY.DBF: Загружено успешно - 2.")), qPrintable(log.join('\n')));
        QCOMPARE(Count("select count(*) from city"), 2);
    }

    // clang-format off
    void regionAndHouseRules_data()
    {
        // A code must start with 37; a code with 37 further in is dropped. A socr of ДОМ is
        // dropped in any case and with padding, while домик is kept because only the whole word
        // matches.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("socr");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("home region")        << "370000010000001" << "ул"    << true;
        QTest::newRow("other region")       << "760000010000001" << "ул"    << false;
        QTest::newRow("region in the middle") << "037000010000001" << "ул"  << false;
        QTest::newRow("ДОМ")                << "370000010000002" << "ДОМ"   << false;
        QTest::newRow("дом lower, padded")  << "370000010000003" << " дом " << false;
        QTest::newRow("домик")              << "370000010000004" << "домик" << true;
    }
    // clang-format on

    void regionAndHouseRules()
    {
        QFETCH(QString, code);
        QFETCH(QString, socr);
        QFETCH(bool, loaded);
        const QString path = Work(QStringLiteral("STREET.DBF"));
        QString error;
        QVERIFY2(WriteDbf(path, kStreetFields, Rows({StreetRow(code, "Ленина", socr)}), &error), qPrintable(error));
        QString result;
        // The result counts the file's row even when the filter stores nothing.
        QVERIFY2(Load(path, result, error), qPrintable(error));
        // A row left out still counts as loaded.
        QCOMPARE(result, QStringLiteral("Загружено успешно - 1."));
        QCOMPARE(Count("select count(*) from street"), loaded ? 1 : 0);
        // The stored key is the code split after 11 characters, e.g. 370000010000001 gives
        // 37000001000/0001.
        if (loaded)
            QCOMPARE(m_frame.Connection().GetValue("select city_id||'/'||street_id from street").toString(),
                     code.left(11) + QLatin1Char('/') + code.mid(11));
    }

    // clang-format off
    void territoryWithoutNppprev2_data()
    {
        // With no nppprev2 column the loader derives it from nppprev: 29, 30, 34 and 38 map to 27,
        // while 0, 28, 35 and 101 keep their own value.
        QTest::addColumn<int>("nppprev");
        QTest::addColumn<int>("nppprev2");
        QTest::newRow("top level") << 0   << 0;
        QTest::newRow("28")        << 28  << 28;
        QTest::newRow("29")        << 29  << 27;
        QTest::newRow("30")        << 30  << 27;
        QTest::newRow("34")        << 34  << 27;
        QTest::newRow("35")        << 35  << 35;
        QTest::newRow("38")        << 38  << 27;
        QTest::newRow("101")       << 101 << 101;
    }
    // clang-format on

    void territoryWithoutNppprev2()
    {
        QFETCH(int, nppprev);
        QFETCH(int, nppprev2);
        const QString path = Work(QStringLiteral("LPU.DBF"));
        QString error;
        QVERIFY2(
            WriteDbf(path, kLpuFields,
                     Rows({QJsonArray{500, nppprev, "ОБУЗ Больница", true, "", "", false, QJsonValue(), "", "", ""}}),
                     &error),
            qPrintable(error));
        QString result;
        QVERIFY2(Load(path, result, error), qPrintable(error));
        // The same row also shows the other conversions: logical true becomes 1, false becomes 0,
        // a null nor_pay becomes 0 and an empty okato becomes NULL.
        QCOMPARE(m_frame.Connection()
                     .GetValue("select nppprev||'/'||nppprev2||'/'||fomc||'/'||master||'/'||nor_pay||'/'||"
                               "coalesce(okato,'null') from lpu where npp=500")
                     .toString(),
                 QStringLiteral("%1/%2/1/0/0/null").arg(nppprev).arg(nppprev2));
    }

    // A file with its own territory column keeps it as written (no
    // derivation from the parent); an empty one is 0.
    void nppprev2InTheFileIsKept()
    {
        const QString path = Work(QStringLiteral("LPU.DBF"));
        QString error;
        // The extra column becomes the twelfth field, so each row carries twelve values, the last
        // being nppprev2.
        QVERIFY2(WriteDbf(path, kLpuFields + QStringLiteral("; nppprev2 N(6,0)"),
                          Rows({QJsonArray{500, 30, "ОБУЗ Больница", true, "", "", true, 1, "", "", "", 26},
                                QJsonArray{501, 0, "Территория", false, "", "", false, 0, "", "", "", QJsonValue()}}),
                          &error),
                 qPrintable(error));
        QString result;
        QVERIFY2(Load(path, result, error), qPrintable(error));
        QCOMPARE(Count("select count(*) from lpu where npp=500 and nppprev=30 and nppprev2=26 and master=1"), 1);
        // The null nppprev2 of the second row is stored as 0 and is not derived from nppprev.
        QCOMPARE(Count("select count(*) from lpu where npp=501 and nppprev=0 and nppprev2=0"), 1);
    }

    // An empty text of a field the field table says is not nullable is
    // stored as '' (a settlement without SOCR keeps its name in the address
    // procedures); a nullable one stays NULL.
    // clang-format off
    void emptyTextsFollowTheFieldTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QJsonArray>("row");
        QTest::addColumn<QString>("sql");      // of the row loaded
        QTest::addColumn<QString>("expected"); // "''" empty text, "null"
        // Each base row leaves the texts under test empty.
        const QJsonArray city{"37000001000", "Иваново", "", "", "", QJsonValue(), QJsonValue(), QJsonValue()};
        const QJsonArray street{"370000010000001", "", "", "153000", 1, "", "", QJsonValue(), QJsonValue(), QJsonValue()};
        const QJsonArray lpu{500, 0, "", true, "", "", false, 0, "", "", ""};
        // Wraps the value in quotes, so an empty text reads '' while NULL, which makes the whole
        // concatenation NULL, falls through coalesce to null.
        const auto shown = [](const char *column, const char *table) {
            return QStringLiteral("select coalesce('''' || %1 || '''', 'null') from %2")
                .arg(QLatin1String(column), QLatin1String(table));
        };
        QTest::newRow("CITY socr")       << "CITY.DBF"   << kCityFields   << city   << shown("sokr", "city")     << "''";
        QTest::newRow("CITY index")      << "CITY.DBF"   << kCityFields   << city   << shown("indx", "city")     << "null";
        QTest::newRow("CITY okato")      << "CITY.DBF"   << kCityFields   << city   << shown("okato", "city")    << "null";
        QTest::newRow("STREET name")     << "STREET.DBF" << kStreetFields << street << shown("name", "street")   << "''";
        QTest::newRow("STREET socr")     << "STREET.DBF" << kStreetFields << street << shown("sokr", "street")   << "''";
        QTest::newRow("STREET city_idm") << "STREET.DBF" << kStreetFields << street << shown("city_idm", "street") << "null";
        QTest::newRow("LPU name")        << "LPU.DBF"    << kLpuFields    << lpu    << shown("name", "lpu")      << "''";
        QTest::newRow("LPU ogrn")        << "LPU.DBF"    << kLpuFields    << lpu    << shown("ogrn", "lpu")      << "null";
    }
    // clang-format on
    void emptyTextsFollowTheFieldTable()
    {
        QFETCH(QString, file);
        QFETCH(QString, fields);
        QFETCH(QJsonArray, row);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        const QString path = Work(file);
        QString error;
        QVERIFY2(WriteDbf(path, fields, Rows({row}), &error), qPrintable(error));
        QString result;
        QVERIFY2(Load(path, result, error), qPrintable(error));
        QCOMPARE(result, QStringLiteral("Загружено успешно - 1."));
        QCOMPARE(m_frame.Connection().GetValue(sql).toString(), expected);
    }

    // The settlement without SOCR keeps its name where the address
    // procedures join the parts.
    void settlementWithoutSocrKeepsItsName()
    {
        const QString path = Work(QStringLiteral("CITY.DBF"));
        QString error;
        QVERIFY2(
            WriteDbf(path, kCityFields,
                     Rows({QJsonArray{"37000001000", "Иваново", "", "", "", QJsonValue(), QJsonValue(), QJsonValue()}}),
                     &error),
            qPrintable(error));
        QString result;
        QVERIFY2(Load(path, result, error), qPrintable(error));
        // The name is read back through the database's getaddrpart procedure for the loaded city
        // code.
        const QString name =
            m_frame.Connection().GetValue("select p.saddrpart from getaddrpart(3, '37000001000', '0000') p").toString();
        QVERIFY2(name.contains(QStringLiteral("Иваново")), qPrintable(name));
    }

    void duplicateKeyIsRefused()
    {
        const QString path = Work(QStringLiteral("STREET.DBF"));
        QString error;
        QVERIFY2(
            WriteDbf(path, kStreetFields,
                     Rows({StreetRow("370000010000001", "Ленина", "ул"), StreetRow("370000010000001", "Мира", "ул"),
                           StreetRow("370000010000002", "Садовая", "ул", "")}),
                     &error),
            qPrintable(error));
        QString result;
        QVERIFY2(Load(path, result, error), qPrintable(error));
        // The second row repeats the first row's code and is refused; the first row wins, and the
        // result adds the count of refused rows.
        QCOMPARE(result, QStringLiteral("Загружено успешно - 2. Отбраковано - 1"));
        // The third row's empty index is stored as '000000'.
        QCOMPARE(m_frame.Connection().GetValue("select list(name||':'||indx, ',') from street").toString(),
                 QStringLiteral("Ленина:153000,Садовая:000000"));
    }

    // clang-format off
    void damagedFileChangesNothing_data()
    {
        // A Python statement run on a bytearray b holding the whole file.
        QTest::addColumn<QString>("damage"); // Python on the bytes b
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated")          << "b = b[:len(b) - 150]"             << "Файл не может быть прочитан";
        QTest::newRow("not a DBF")          << "b = b'<html>' + b[6:]"            << "Файл не может быть прочитан";
        // Bytes 4 to 7 of a dBase header hold the record count, set here to far more records than
        // the file holds.
        QTest::newRow("count beyond file")  << "b[4:8] = (100000).to_bytes(4, 'little')" << "Файл не может быть прочитан";
        // Cuts the file to the header size read from bytes 8 and 9 and zeroes the record count,
        // which leaves a valid file with no rows.
        QTest::newRow("header only")        << "b = b[:int.from_bytes(b[8:10], 'little')]; b[4:8] = bytes(4)" << "Нет записей в файле!!!";
        // Renamed in both spellings, so the header lacks street_npp and the structure check
        // refuses it.
        QTest::newRow("a field missing")    << "b = b.replace(b'STREET_NPP', b'STREET_NUM').replace(b'street_npp', b'street_num')" << "Структура файла некорректна";
    }
    // clang-format on

    void damagedFileChangesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QString path = Work(QStringLiteral("STREET.DBF"));
        QString error;
        QJsonArray rows;
        // arg(i, 4, 10, '0') pads to four digits, e.g. 7 gives 370000010000007.
        for (int i = 1; i <= 20; ++i)
            rows.append(StreetRow(QStringLiteral("37000001000%1").arg(i, 4, 10, QLatin1Char('0')), "Ленина", "ул"));
        QVERIFY2(WriteDbf(path, kStreetFields, rows, &error), qPrintable(error));
        QString result;
        QVERIFY2(Load(path, result, error), qPrintable(error));
        // The first, good load sets the baseline of 20 rows that each damaged load must leave
        // alone.
        QCOMPARE(Count("select count(*) from street"), 20);

        // Reads the file, applies the damage and writes the bytes back over the same path.
        QVERIFY2(Python(QStringLiteral("import sys\nb = bytearray(open(sys.argv[1], 'rb').read())\n") + damage +
                            QStringLiteral("\nopen(sys.argv[1], 'wb').write(bytes(b))\n"),
                        {path}, &error),
                 qPrintable(error));
        QVERIFY(!Load(path, result, error));
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // A refused file leaves the previous 20 rows in place, so no refusal empties the table.
        QCOMPARE(Count("select count(*) from street"), 20);
    }

    void failureHalfwayKeepsTheTable()
    {
        // The demo's streets are in place; a second file breaks off after
        // its table was emptied and the first rows were inserted.
        QString result, error;
        RunMenu(kDemo);
        const int before = Count("select count(*) from street");
        QVERIFY(before > 0);
        const QString path = Work(QStringLiteral("STREET.DBF"));
        // Larger than the blocks the loader reads, so that half of it is
        // not in memory yet when the file is cut.
        const QString script = QStringLiteral(R"(
import sys, datetime, dbf
t = dbf.Table(sys.argv[1], sys.argv[2], codepage='cp866', dbf_type='db3')
t.open(dbf.READ_WRITE)
d = datetime.date(2019, 9, 6)
for i in range(1, 5001):
    t.append(('37000001%07d' % i, 'Проверочная', 'ул', '153000', 1, '', '', d, d, None))
t.close()
)");
        QVERIFY2(Python(script, {path, kStreetFields}, &error), qPrintable(error));
        // This confirms the file exceeds half a megabyte, as the comment above requires.
        QVERIFY(QFileInfo(path).size() > 512 * 1024);

        // The file is cut short under the reader at the first progress step.
        struct TCuttingUi : TScriptedUi {
            // Set to the path to cut; cleared after the first call.
            QString file;
            void ProcessEvents() override
            {
                // Only the first call halves the file; once file is cleared, later calls do
                // nothing.
                if (!file.isEmpty())
                    QFile::resize(file, QFileInfo(file).size() / 2);
                file.clear();
            }
        } ui;
        ui.file = path;
        QVERIFY(!Load(path, result, error));
        QVERIFY2(error.startsWith(QStringLiteral("Ошибка при загрузке данных: ")), qPrintable(error));
        // The street table keeps its demo rows unchanged, and none of the partly inserted rows
        // remain.
        QCOMPARE(Count("select count(*) from street"), before);
        QCOMPARE(Count("select count(*) from street where name='Проверочная'"), 0);
    }

    void refusedInputs()
    {
        QString result, error;
        // The file was never written; the name is refused with this message.
        QVERIFY(!Load(Work(QStringLiteral("HOUSES.DBF")), result, error));
        QCOMPARE(error, QStringLiteral("Не найдено соответствия по имени!!!"));

        const QString unknown = Work(QStringLiteral("houses.dbf"));
        // A valid empty DBF whose name the loader does not know.
        QVERIFY2(WriteDbf(unknown, kCityFields, {}, &error), qPrintable(error));
        m_frame.Ui().Files.enqueue(unknown);
        QVERIFY(!m_loader->LoadReferences());
        // The menu shows only a message box and opens no log view for an unknown name.
        QCOMPARE(m_frame.Ui().ShownTexts("message"), QStringList{QStringLiteral("Неизвестное имя файла!!!")});
        QVERIFY(m_frame.Ui().InfoViews.empty());

        // An archive without any known file.
        const QString zip = Work(QStringLiteral("other.zip"));
        // The archive holds only a text file.
        QVERIFY2(Python("import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').writestr('readme.txt', 'x')\n", {zip},
                        &error),
                 qPrintable(error));
        const QStringList log = RunMenu(zip);
        QVERIFY2(log.contains(QStringLiteral("Не обнаружено известных справочников для загрузки")),
                 qPrintable(log.join('\n')));
        QVERIFY(!m_menuLoaded);
    }
};

// Runs the test slots under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestClassRefLoader)
#include "tst_ClassRefLoader.moc"
