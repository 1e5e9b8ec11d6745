// The batch program as a scheduler runs it: the built executable started as
// a process of its own, without a display, on a real program folder (the
// registries' world, or the empty database), its output and exit status
// read back, and what it wrote checked by independent peers: python's
// zipfile and hashlib, xmllint, openpyxl, and the database read by the test
// itself once the program has ended.

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "startup/SingleInstanceUnit.h"
#include "support/ExchangePeersUnit.h"
#include "support/FullDiskUnit.h"
#include "support/NotAFileUnit.h"
#include "support/ProcessRunUnit.h"
#include "support/RegistryWorldUnit.h"
#include "support/XlsxPeerUnit.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

using TBatchRun = TProcessRun;

// The single entry of an archive as python's zipfile sees it, extracted,
// with the checksum in its root tag and the one its content gives.
const char *kInspect =
    "import sys, json, hashlib, re, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "names = z.namelist()\n"
    "d = z.read(names[0])\n"
    "open(sys.argv[2], 'wb').write(d)\n"
    "i = d.find(b'<MAIN'); j = d.find(b'>', i); k = d.find(b'</MAIN', j + 1)\n"
    "m = re.search(rb'<MAIN chsm=\"([^\"]*)\"', d)\n"
    "print(json.dumps({'names': names, 'bad': z.testzip(), 'chsm': m.group(1).decode() if m else '',\n"
    "                  'digest': hashlib.sha1(bytes(b for b in d[j + 1:k] if b > 32)).hexdigest().upper()}))\n";

const QString kAttach = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
const QString kDetach = QStringLiteral("{A0000000-0000-4000-8000-000000000002}");

QString Application(const QString &guid, int rtype, const QString &fam, const QString &sector)
{
    return QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,d_at,"
                          "status,numexport,sectype_id,idsect,cmt,dateins) values ('%1',5,%2,3,null,"
                          "'3750000000000001','%3','МАРИЯ','ИВАНОВНА',2,'1981-02-03','15','2024-03-01',0,0,%4,"
                          "'заявление','2024-03-04 09:00:00')")
        .arg(guid)
        .arg(rtype)
        .arg(fam, sector);
}

bool CopyTemplates(const QString &programFolder)
{
    const QString target = programFolder + QStringLiteral("Templates/");
    if (!QDir().mkpath(target))
        return false;
    for (const QFileInfo &file : QDir(TestPaths::Templates()).entryInfoList(QDir::Files))
        if (!QFile::copy(file.absoluteFilePath(), target + file.fileName()))
            return false;
    return true;
}

} // namespace

class TestQuorvanelBatch : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;
    QString m_out; // where exports and reports go

    // The program run as cron would: no display, the folder from
    // QUORVANEL_HOME (the test's), in the working folder given.
    TBatchRun Batch(const QStringList &args, const QString &workingFolder = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        QProcess process;
        process.setProcessEnvironment(environment);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.start(TestPaths::BatchProgram(), args);
        TBatchRun run;
        if (!process.waitForStarted(30000) || !process.waitForFinished(300000)) {
            process.kill();
            process.waitForFinished();
            run.err = QStringLiteral("the program did not finish");
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The registries' world with two new applications, the templates in
    // its folder, and its database left to the program.
    void MakeWorld()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY2(
            m_world.Run({Application(kAttach, 1, "СИДОРОВА", "1,5"), Application(kDetach, 2, "АБРАМОВА", "null,null")}),
            qPrintable(m_world.Error));
        QVERIFY(CopyTemplates(m_world.Folder().Path()));
        m_out = m_world.Folder().File("out/");
        QVERIFY(QDir().mkpath(m_out));
        m_world.Detach();
    }

    void Reattach() { QVERIFY2(m_world.Reattach(), qPrintable(m_world.Error)); }

    QStringList OutFiles() const { return QDir(m_out).entryList(QDir::Files); }

    // The archive's one entry, extracted to xmlPath, with both checksums.
    QJsonObject Inspect(const QString &archive, const QString &xmlPath)
    {
        const ExchangePeers::TPeerRun run =
            ExchangePeers::Run("/usr/bin/python3", {"-c", QString::fromUtf8(kInspect), archive, xmlPath});
        [&] { QVERIFY2(run.exitCode == 0, run.err.constData()); }();
        return QJsonDocument::fromJson(run.out).object();
    }

    // A merge file exported by the program, extracted: the file the
    // findings are made in.
    QString ExportedMergeFile()
    {
        const TBatchRun run = Batch({"export", "--kind", "merge", "--lpu", "5", "--out", m_out});
        [&] { QVERIFY2(run.status == 0, qPrintable(run.Both())); }();
        const QStringList files = OutFiles();
        [&] { QCOMPARE(files.size(), 1); }();
        const QString extracted = m_world.Folder().File("merge.xml");
        const QJsonObject archive = Inspect(m_out + files.value(0), extracted);
        // Under its own name, so that the name is no finding.
        const QString xml = m_world.Folder().File(archive.value("names").toArray().at(0).toString());
        [&] { QVERIFY(QFile::rename(extracted, xml)); }();
        return xml;
    }

private Q_SLOTS:
    void cleanup() { m_world.Stop(); }

    // clang-format off
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");   // in the output of the status
        QTest::newRow("nothing")           << QStringList{}                                          << 2 << "Не задана команда.";
        QTest::newRow("unknown command")   << QStringList{"restore"}                                 << 2 << "Неизвестная команда: restore";
        QTest::newRow("export, no lpu")    << QStringList{"export", "--kind", "fund"}                << 2 << "Не задан параметр --lpu";
        QTest::newRow("export, bad kind")  << QStringList{"export", "--kind", "all", "--lpu", "5"}   << 2 << "Неизвестный вид выгрузки: all";
        QTest::newRow("lpu not a code")    << QStringList{"export", "--kind=fund", "--lpu=5;drop"}   << 2 << "Код ЛПУ должен состоять из цифр";
        QTest::newRow("unknown option")    << QStringList{"backup", "--force"}                       << 2 << "Неизвестный параметр: --force";
        QTest::newRow("r1 with an lpu")    << QStringList{"report", "r1", "--lpu", "5", "--out", "x"} << 2 << "Не задан параметр --sector";
        QTest::newRow("check, no file")    << QStringList{"check"}                                   << 2 << "Не заданы файлы";
        QTest::newRow("merge, --only not guids") << QStringList{"merge-sectors", "a.zip", "--lpu", "5", "--only", "x'); delete from ma_sector; --"} << 2 << "Участок задается своим GUID";
        QTest::newRow("merge, no archive") << QStringList{"merge-sectors", "--lpu", "5"}             << 2 << "Не заданы файлы";
        QTest::newRow("merge-appl, rule")  << QStringList{"merge-appl", "a.zip", "--lpu", "5", "--replace", "all"} << 2 << "Неизвестное правило замены: all";
        QTest::newRow("help")              << QStringList{"--help"}                                  << 0 << "r2 --lpu КОД --out ФАЙЛ";
        QTest::newRow("command help")      << QStringList{"export", "--help"}                        << 0 << "appl-merge  новые заявления";
    }
    // clang-format on
    // Wrong usage says why, shows the usage and touches nothing: the folder
    // stays empty. Help goes to standard output with status 0.
    void wrongUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, text);
        TTestProgramFolder folder;
        const TBatchRun run = Batch(args);
        QCOMPARE(run.status, status);
        const QString shown = status == 0 ? run.out : run.err;
        QVERIFY2(shown.contains(text), qPrintable(run.Both()));
        QVERIFY2(shown.contains(QStringLiteral("Использование: quorvanel-batch")), qPrintable(run.Both()));
        QVERIFY2((status == 0 ? run.err : run.out).isEmpty(), qPrintable(run.Both()));
        QCOMPARE(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    // clang-format off
    void exportThenCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");   // of the archive
        QTest::addColumn<QString>("inner");    // the file in it, its date aside
        QTest::addColumn<QString>("schema");
        QTest::addColumn<bool>("again");       // a second export the same day replaces the archive
        QTest::newRow("merge")      << "merge"      << "SectUni_005_"        << "sectuni_005_"    << "kestro_sectors.xsd" << true;
        QTest::newRow("fund")       << "fund"       << "xmlsectors_005_"     << "sectors.xml"     << "kestro_sectors.xsd" << true;
        QTest::newRow("fund-attrs") << "fund-attrs" << "xmlsectorsattr_005_" << "sectorsattr.xml" << "kestro_sectors.xsd" << false;
        QTest::newRow("appl")       << "appl"       << "xmlappl_005_"        << "appl.xml"        << "kestro_appl.xsd"    << false;
        QTest::newRow("appl-merge") << "appl-merge" << "ApplUni_005_"        << "appluni_005_"    << "kestro_appl.xsd"    << false;
    }
    // clang-format on
    // Each export writes its archive alone into the folder named; python
    // reads it, xmllint passes it, hashlib gives the checksum it carries,
    // and the program's own check agrees.
    void exportThenCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        QFETCH(QString, inner);
        QFETCH(QString, schema);
        QFETCH(bool, again);
        MakeWorld();
        const QStringList args = {"export", "--kind", kind, "--lpu", "5", "--out", m_out};
        TBatchRun run = Batch(args);
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        QVERIFY2(run.out.contains(QStringLiteral("Отгрузка данных прошла успешно.")), qPrintable(run.Both()));
        if (again) {
            run = Batch(args);
            QVERIFY2(run.status == 0, qPrintable(run.Both()));
            QVERIFY2(run.out.contains(QStringLiteral("Файл уже существует, заменить?")), qPrintable(run.Both()));
        }
        const QStringList files = OutFiles();
        QCOMPARE(files.size(), 1);
        const QString archive = m_out + files.first();
        QVERIFY2(files.first().startsWith(prefix) && files.first().endsWith(".zip"), qPrintable(files.first()));
        QVERIFY2(run.out.contains(archive), qPrintable(run.Both()));

        const QString xml = m_world.Folder().File("inspected.xml");
        const QJsonObject peer = Inspect(archive, xml);
        QVERIFY(peer.value("bad").isNull());
        const QString entry = peer.value("names").toArray().at(0).toString();
        QVERIFY2(entry.startsWith(inner), qPrintable(entry));
        const ExchangePeers::TPeerRun lint = ExchangePeers::Xmllint(xml, ExchangePeers::SourceSchema(schema));
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        QCOMPARE(peer.value("chsm").toString(), peer.value("digest").toString());

        const TBatchRun check = Batch({"check", archive});
        QVERIFY2(check.status == 0, qPrintable(check.Both()));
        QCOMPARE(check.out.trimmed().split('\n').size(), 1);
        QVERIFY2(check.out.startsWith(archive + " (" + entry + "): ошибок не обнаружено"), qPrintable(check.Both()));
        QVERIFY2(check.err.isEmpty(), qPrintable(check.Both()));
    }

    // clang-format off
    void mergeSectorsBack_data()
    {
        QTest::addColumn<bool>("onlyFirst"); // --only the first sector, else all
        QTest::newRow("every sector the marking allows") << false;
        QTest::newRow("--only one of them")              << true;
    }
    // clang-format on
    // The merge file written by export, loaded back by merge-sectors once
    // the institution's sectors are gone: they come back with their
    // addresses, all of them or only those named.
    void mergeSectorsBack()
    {
        QFETCH(bool, onlyFirst);
        MakeWorld();
        TBatchRun run = Batch({"export", "--kind", "merge", "--lpu", "5", "--out", m_out});
        QVERIFY2(run.status == 0 && OutFiles().size() == 1, qPrintable(run.Both()));
        const QString archive = m_out + OutFiles().first();
        Reattach();
        const QString everySector = QStringLiteral("select count(*) from ma_sector where lpunpp=5");
        const QString everyAddress = QStringLiteral("select count(*) from ma_addr where lpunpp=5");
        const QString sectors = m_world.Rows(everySector).value(0);
        const QString addresses = m_world.Rows(everyAddress).value(0);
        const QString firstsAddresses =
            m_world.Rows(QStringLiteral("select count(*) from ma_addr where guid='%1'").arg(TRegistryWorld::kFirst))
                .value(0);
        QVERIFY(sectors.toInt() > 1 && firstsAddresses.toInt() > 0 && addresses.toInt() > firstsAddresses.toInt());
        QVERIFY2(m_world.Run({QStringLiteral("delete from ma_addr where lpunpp=5"),
                              QStringLiteral("delete from ma_sector where lpunpp=5")}),
                 qPrintable(m_world.Error));
        m_world.Detach();

        QStringList args = {"merge-sectors", archive, "--lpu", "5"};
        if (onlyFirst)
            args << "--only" << TRegistryWorld::kFirst;
        run = Batch(args);
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        Reattach();
        QCOMPARE(m_world.Rows(everySector).value(0), onlyFirst ? QStringLiteral("1") : sectors);
        // A sector loaded anew keeps its addresses, under its new identifier.
        QCOMPARE(m_world.Rows(everyAddress).value(0), onlyFirst ? firstsAddresses : addresses);
        // No table of the merge's own stays behind: its rows were those of
        // the global temporary tables of the schema.
        QCOMPARE(m_world.Rows(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name "
                                             "starting with 'TMP_' and coalesce(rdb$relation_type, 0) not in (4, 5)")),
                 QStringList{QStringLiteral("0")});
    }

    // The applications' merge file written by export comes back by
    // merge-appl once the institution's applications are gone; a second
    // run replaces them by their GUID and adds nothing.
    void mergeApplicationsBack()
    {
        MakeWorld();
        TBatchRun run = Batch({"export", "--kind", "appl-merge", "--lpu", "5", "--out", m_out});
        QVERIFY2(run.status == 0 && OutFiles().size() == 1, qPrintable(run.Both()));
        const QString archive = m_out + OutFiles().first();
        Reattach();
        const QString everyApplication =
            QStringLiteral("select count(*) from ma_appl where lpunpp=5 and guid in ('%1','%2')").arg(kAttach, kDetach);
        QCOMPARE(m_world.Rows(everyApplication), QStringList{QStringLiteral("2")});
        QVERIFY2(m_world.Run({QStringLiteral("delete from ma_appl where lpunpp=5")}), qPrintable(m_world.Error));
        m_world.Detach();
        for (int pass = 0; pass < 2; ++pass) {
            run = Batch({"merge-appl", archive, "--lpu", "5"});
            QVERIFY2(run.status == 0, qPrintable(run.Both()));
        }
        Reattach();
        QCOMPARE(m_world.Rows(everyApplication), QStringList{QStringLiteral("2")});
        QCOMPARE(m_world.Rows(QStringLiteral("select count(*) from ma_appl")), QStringList{QStringLiteral("2")});
    }

    // clang-format off
    void mergeWithNothingToLoad_data()
    {
        QTest::addColumn<bool>("refuseAll"); // every sector of the file is named like a stored one of another number
        QTest::addColumn<QString>("only");    // --only, empty: not given
        QTest::addColumn<QString>("warning"); // on standard error before the refusal; empty: none
        const QString absent = "{DDDDDDDD-0000-4000-8000-000000000001}";
        QTest::newRow("every sector refused")    << true  << ""                     << "";
        QTest::newRow("--only, not in the file") << false << absent                 << "Участка " + absent + " нет в файле слияния.";
        QTest::newRow("--only, refused")         << true  << TRegistryWorld::kFirst << "Участок " + TRegistryWorld::kFirst + " не может быть загружен: его имя занято другим участком.";
    }
    // clang-format on
    // With no sector left to load the command says so as the desktop does,
    // with the warnings about --only first, fails, and changes nothing.
    void mergeWithNothingToLoad()
    {
        QFETCH(bool, refuseAll);
        QFETCH(QString, only);
        QFETCH(QString, warning);
        MakeWorld();
        TBatchRun run = Batch({"export", "--kind", "merge", "--lpu", "5", "--out", m_out});
        QVERIFY2(run.status == 0 && OutFiles().size() == 1, qPrintable(run.Both()));
        const QString archive = m_out + OutFiles().first();
        Reattach();
        if (refuseAll)
            QVERIFY2(m_world.Run({QStringLiteral("update ma_sector set guid='{EEEEEEEE'||substring(guid from 10), "
                                                 "idsect=idsect+100 where lpunpp=5")}),
                     qPrintable(m_world.Error));
        const QStringList before = m_world.Everything();
        m_world.Detach();

        QStringList args = {"merge-sectors", archive, "--lpu", "5"};
        if (!only.isEmpty())
            args << "--only" << only;
        run = Batch(args);
        QCOMPARE(run.status, 1);
        const QStringList errors = run.err.trimmed().split('\n');
        QVERIFY2(errors.last() == QStringLiteral("Не выбрано ни одного участка для загрузки!"), qPrintable(run.Both()));
        if (!warning.isEmpty())
            QVERIFY2(errors.contains(warning), qPrintable(run.Both()));
        QVERIFY2(!run.out.contains(QStringLiteral("ОПЕРАЦИИ ЗАВЕРШЕНЫ")), qPrintable(run.Both()));
        Reattach();
        QCOMPARE(m_world.Everything(), before);
    }

    // clang-format off
    void mergeFailureIsToldOnce_data()
    {
        QTest::addColumn<QString>("kind");    // of the export that makes the merge file
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");   // whose inserts the engine refuses
        QTest::addColumn<QString>("lead");    // of the failure's line
        QTest::newRow("sectors")      << "merge"      << "merge-sectors" << "ma_addr" << "Ошибка при загрузке: ";
        QTest::newRow("applications") << "appl-merge" << "merge-appl"    << "ma_appl" << "Ошибка при загрузке данных!";
    }
    // clang-format on
    // A load the engine refuses halfway: the reason is written once, and
    // the command fails.
    void mergeFailureIsToldOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(QString, table);
        QFETCH(QString, lead);
        MakeWorld();
        TBatchRun run = Batch({"export", "--kind", kind, "--lpu", "5", "--out", m_out});
        QVERIFY2(run.status == 0 && OutFiles().size() == 1, qPrintable(run.Both()));
        const QString archive = m_out + OutFiles().first();
        Reattach();
        QVERIFY2(m_world.Run({QStringLiteral("delete from ma_addr where lpunpp=5"),
                              QStringLiteral("create exception qv_test_refused 'refused by the test'"),
                              QStringLiteral("create trigger qv_test_refuse for %1 before insert as begin exception "
                                             "qv_test_refused; end")
                                  .arg(table)}),
                 qPrintable(m_world.Error));
        m_world.Detach();

        run = Batch({command, archive, "--lpu", "5"});
        QCOMPARE(run.status, 1);
        const QString both = run.out + run.err;
        QCOMPARE(both.count(QStringLiteral("refused by the test")), 1);
        QCOMPARE(both.count(lead), 1);
    }

    // clang-format off
    void checkFindings_data()
    {
        QTest::addColumn<QString>("pattern");     // what is changed, first match
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("finding");
        QTest::addColumn<bool>("schemaValid");    // xmllint's verdict on the changed file
        QTest::newRow("one byte changed") << "(<IDSECT>)\\d"              << "\\g<1>9" << "Несовпадение контрольной суммы файла" << true;
        QTest::newRow("element removed")  << "<NAMESECT>[^<]*</NAMESECT>" << ""         << "Не пройдена проверка по XSD-схеме"    << false;
    }
    // clang-format on
    // A file changed after the export: one byte of a value shows in the
    // checksum (the schema still passes), an element gone in the schema.
    void checkFindings()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, finding);
        QFETCH(bool, schemaValid);
        MakeWorld();
        const QString xml = ExportedMergeFile();
        // Changed by python, byte for byte, at the first match only.
        const ExchangePeers::TPeerRun edit =
            ExchangePeers::Run("/usr/bin/python3", {"-c",
                                                    "import re,sys;p=sys.argv[1];d=open(p,'rb').read();"
                                                    "n=re.sub(sys.argv[2].encode(),sys.argv[3].encode(),d,count=1);"
                                                    "assert n!=d and len(n)<=len(d);open(p,'wb').write(n)",
                                                    xml, pattern, replacement});
        QVERIFY2(edit.exitCode == 0, edit.err.constData());

        const ExchangePeers::TPeerRun lint =
            ExchangePeers::Xmllint(xml, ExchangePeers::SourceSchema("kestro_sectors.xsd"));
        QCOMPARE(lint.exitCode == 0, schemaValid);
        const TBatchRun run = Batch({"check", xml});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.out.trimmed().split('\n');
        QVERIFY2(!lines.filter(xml + ": " + finding).isEmpty(), qPrintable(run.Both()));
        QCOMPARE(lines.filter(QStringLiteral("XSD-схеме")).isEmpty(), schemaValid);
    }

    // The demo set into a folder holding the empty database alone: the
    // start-up checks make the database and tell on standard error which
    // references are missing; the three files load; without a terminal no
    // progress line is written.
    void loadsTheDemoReferences()
    {
        TTestProgramFolder folder;
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), folder.File("quorvanel_emp.new")));
        QFile::setPermissions(folder.File("quorvanel_emp.new"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(CopyTemplates(folder.Path()));
        const TBatchRun run = Batch({"load-references", "references.zip"}, TestPaths::Demo());
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        QVERIFY2(run.err.contains(QStringLiteral("Отсутствует следующие справочники:")), qPrintable(run.Both()));
        const QStringList lines = run.out.split('\n');
        QCOMPARE(lines.filter(QStringLiteral("Загружается файл - ")).size(), 3);
        QCOMPARE(lines.filter(QRegularExpression("^Файл (LPU|CITY|STREET)\\.DBF: Загружено успешно - \\d+")).size(), 3);
        QVERIFY2(!run.out.contains('\r') && !run.out.contains('\033'), qPrintable(run.out));

        TIBDatabase database;
        database.DatabaseName = folder.File("quorvanel.gdb");
        database.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        database.Open();
        auto connection = TClassConnectionBase::CreateFor(&database);
        for (const char *table : {"lpu", "city", "street"})
            QVERIFY2(connection->GetValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt() > 0,
                     table);
        QCOMPARE(connection->GetValue("select count(*) from city where city_id not starting with '37'").toInt(), 0);
    }

    // The backup replaces the database with its restored copy: every row
    // of the working tables is still there, the backup file is in BackUp/,
    // and the desktop's reminder counts it.
    void backupKeepsTheData()
    {
        MakeWorld();
        Reattach();
        const QStringList before = m_world.Everything();
        QVERIFY(!before.isEmpty());
        m_world.Detach();
        const TBatchRun run = Batch({"backup"});
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        QVERIFY2(run.out.contains(QStringLiteral("Резервирование БД выполнено:")), qPrintable(run.Both()));
        QVERIFY(QFileInfo(m_world.Folder().File("BackUp/quorvanel.gbk")).size() > 0);
        QVERIFY(!QFileInfo::exists(m_world.Folder().File("quorvanel_rest.gdb")));
        Reattach();
        QCOMPARE(m_world.Everything(), before);
        QCOMPARE(TClassMainSettings().ReadParam(QStringLiteral("BackUpLast")),
                 QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // Clean-up answers its own question and removes the addresses of no
    // sector, and only those.
    void cleanUpRemovesAddressesOfNoSector()
    {
        MakeWorld();
        Reattach();
        const QString orphan = QStringLiteral("{0A000000-0000-0000-0000-000000000001}");
        QVERIFY2(m_world.Run({QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                             "select '%1',lpunpp,city_id,street_id,house,ind_house from ma_addr "
                                             "where guid='%2' rows 1")
                                  .arg(orphan, TRegistryWorld::kFirst)}),
                 qPrintable(m_world.Error));
        const QString kept = m_world.Value("select count(*) from ma_addr where guid<>'" + orphan + "'");
        m_world.Detach();
        const TBatchRun run = Batch({"clean-up"});
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        QVERIFY2(run.out.contains(QStringLiteral("Выполнено!")), qPrintable(run.Both()));
        Reattach();
        QCOMPARE(m_world.Value("select count(*) from ma_addr where guid='" + orphan + "'"), QStringLiteral("0"));
        QCOMPARE(m_world.Value("select count(*) from ma_addr where guid<>'" + orphan + "'"), kept);
    }

    // A scheduled run has nobody to read the desktop's one-time notice: it
    // neither prints it nor records it as shown, so the desktop still will.
    void leavesTheOneTimeNoticeToTheDesktop()
    {
        MakeWorld();
        QVERIFY(TClassMainSettings().ReadParam(QStringLiteral("Notice"), QStringLiteral("v1_2_0_1")).isEmpty());
        const TBatchRun run = Batch({"clean-up"});
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        QVERIFY2(!run.Both().contains(QStringLiteral("С версии 1.2.0.1")), qPrintable(run.Both()));
        QCOMPARE(TClassMainSettings().ReadParam(QStringLiteral("Notice"), QStringLiteral("v1_2_0_1")), QString());
    }

    // A list of addresses into a sector: one line per row, and nothing
    // stored while a row is unmatched, unless the command says otherwise.
    // clang-format off
    void importAddresses_data()
    {
        QTest::addColumn<bool>("unknownRow");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rows");
        QTest::newRow("every row matched: stored") << false << QStringList{} << 0 << "6";
        QTest::newRow("an unmatched row: nothing stored") << true << QStringList{} << 1 << "3";
        QTest::newRow("--skip-unmatched stores the rest") << true << QStringList{"--skip-unmatched"} << 0 << "6";
        QTest::newRow("--dry-run stores nothing") << false << QStringList{"--dry-run"} << 0 << "3";
        QTest::newRow("--dry-run with an unmatched row") << true << QStringList{"--dry-run"} << 1 << "3";
    }
    // clang-format on
    void importAddresses()
    {
        QFETCH(bool, unknownRow);
        QFETCH(QStringList, flags);
        QFETCH(int, status);
        QFETCH(QString, rows);
        MakeWorld();
        const QString list = m_world.Folder().File("list.csv");
        const char *writer = "import csv, sys\n"
                             "rows = [['Населенный пункт', 'Улица', 'Дома'], ['г. Иваново', 'пр-т Ленина', '2-6, 9'],\n"
                             "        ['п. Старая Вичуга', 'Центральная', '']]\n"
                             "if sys.argv[2] == '1': rows.append(['Иваново', 'Несуществующая', '1'])\n"
                             "with open(sys.argv[1], 'w', encoding='cp1251', newline='') as f:\n"
                             "    csv.writer(f, delimiter=';').writerows(rows)\n";
        const auto written =
            ExchangePeers::Run("/usr/bin/python3", {"-c", QString::fromUtf8(writer), list, unknownRow ? "1" : "0"});
        QVERIFY2(written.exitCode == 0, written.err.constData());
        const TBatchRun run = Batch(QStringList{"import-addresses", "--sector", TRegistryWorld::kFirst, list} + flags);
        QVERIFY2(run.status == status, qPrintable(run.Both()));
        const QStringList lines = run.out.split('\n');
        QVERIFY2(lines.value(0).startsWith("Строка 2: г Иваново, пр-кт Ленина [37000001000 0001]: добавляются дома (4)"
                                           ": 2-6, 9; уже в участке: 2, 3; есть в других участках той же возрастной "
                                           "категории: 4, 5"),
                 qPrintable(run.Both()));
        QVERIFY2(lines.value(1).startsWith("Строка 3: п Старая Вичуга, ул Центральная"), qPrintable(run.Both()));
        if (unknownRow)
            QVERIFY2(lines.value(2).startsWith("Строка 4: не найдено: Улица \"Несуществующая\""),
                     qPrintable(run.Both()));
        Reattach();
        QCOMPARE(m_world.Value("select count(*) from ma_addr where guid='" + TRegistryWorld::kFirst + "'"), rows);
        if (rows == "6")
            QCOMPARE(m_world.Value("select list(cast(house as integer), ',') from (select house from ma_addr where "
                                   "guid='" +
                                   TRegistryWorld::kFirst + "' order by city_id, street_id, house)"),
                     "1,2,3,6,9,0");
    }

    // clang-format off
    void reports_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");   // what openpyxl reads there
        QTest::newRow("r1") << QStringList{"r1", "--sector", TRegistryWorld::kFirst} << "R1" << "B5" << "5";
        QTest::newRow("r2") << QStringList{"r2", "--lpu", "5"}                      << "R2" << ""   << "";
    }
    // clang-format on
    // Each report is written where --out says and read back by openpyxl;
    // nothing tries to open it on a desktop.
    void reports()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, sheet);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        MakeWorld();
        const QString file = m_out + sheet + ".xlsx";
        const TBatchRun run = Batch(QStringList{"report"} + args + QStringList{"--out", file});
        QVERIFY2(run.status == 0, qPrintable(run.Both()));
        QVERIFY2(run.out.contains(QStringLiteral("Отчет записан: ") + file), qPrintable(run.Both()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(file), qPrintable(peer.Error));
        QCOMPARE(peer.SheetNames(), QStringList{sheet});
        if (!cell.isEmpty())
            QCOMPARE(peer.Text(sheet, cell), text);
    }

    // A report whose --out is no file (a device such as /dev/full, a pipe,
    // a folder) is refused with status 1 and stays what it was; one that
    // cannot be written (a full disk) exits 1 and leaves the earlier file.
    // clang-format off
    void reportTargetThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("device")    << "device"    << "По этому пути находится устройство, а не файл";
        QTest::newRow("pipe")      << "pipe"      << "По этому пути находится канал, а не файл";
        QTest::newRow("folder")    << "folder"    << "По этому пути находится папка, а не файл";
        QTest::newRow("full disk") << "full disk" << "Диск заполнен: нет свободного места в папке %1";
    }
    // clang-format on
    void reportTargetThatCannotBeWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        MakeWorld();
        TFullDisk disk;
        QString file = m_out + "R1.xlsx";
        QString why;
        if (kind != QLatin1String("full disk")) {
            if (!NotAFile::Make(kind, file, &why))
                QSKIP(qPrintable(why));
        } else {
            if (!disk.Mount(&why, 128))
                QSKIP(qPrintable(why));
            file = disk.File("R1.xlsx");
            QVERIFY(ExchangePeers::WriteAll(file, "the earlier report"));
            QVERIFY(disk.Fill());
            said = said.arg(QDir::cleanPath(disk.Path()));
        }
        const QString before = NotAFile::Identity(file);
        QVERIFY(!before.isEmpty());

        const TBatchRun run = Batch({"report", "r1", "--sector", TRegistryWorld::kFirst, "--out", file});

        QCOMPARE(run.status, 1);
        QVERIFY2((run.err + run.out).contains(said), qPrintable(run.Both()));
        QVERIFY2(!run.out.contains(QStringLiteral("Отчет записан")), qPrintable(run.Both()));
        QCOMPARE(NotAFile::Identity(file), before);
        if (kind == QLatin1String("full disk"))
            QCOMPARE(ExchangePeers::ReadAll(file), QByteArray("the earlier report"));
    }

    // While another copy holds the folder the program refuses with the
    // desktop's message and status 1, and leaves the database alone.
    void refusesWhileAnotherCopyHoldsTheFolder()
    {
        MakeWorld();
        TClassSingleInstance other(m_world.Folder().Path());
        QVERIFY(other.Acquire());
        const TBatchRun run = Batch({"backup"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Программа \"Кварсель\" уже запущена.")), qPrintable(run.Both()));
        QVERIFY(!QFileInfo::exists(m_world.Folder().File("BackUp")));
        QVERIFY(!QFileInfo::exists(m_world.Folder().File("QuorvanelSet.ini")));
        other.Release();
        const TBatchRun after = Batch({"backup"});
        QVERIFY2(after.status == 0, qPrintable(after.Both()));
    }
};

QTEST_GUILESS_MAIN(TestQuorvanelBatch)
#include "tst_QuorvanelBatch.moc"
