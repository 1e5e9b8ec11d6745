// Workplaces of one polyclinic on one Firebird server, each a program
// folder of its own whose settings name the server: the batch program run
// as a process on them, against a server the test starts on loopback. The
// database on the server is read back by the test's own attachment.

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "foundation/CodecUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/PreviousDatabaseUnit.h"
#include "support/ProcessRunUnit.h"
#include "support/TestFirebirdServerUnit.h"
#include "support/TestPathsUnit.h"

#include "QuorvanelVersion.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using TBatchRun = TProcessRun;

// A sector merge file of institution code: sectors of 100 houses each,
// every GUID and house its own, sealed and zipped by python as
// SectUni_<code>_240305.zip into folder.
QString LargeMergeFile(const QString &folder, int code, int sectors)
{
    // The institution code padded to three digits (5 becomes "005"). It names both the XML and the
    // archive, and it matches the archive name that twoWorkplacesMergeAtOnce builds when it starts
    // the merges.
    const QString npp = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
    // Two documents fill as the loop runs: sectorRows gets one DS record per sector, and
    // addressRows gets one DA record per house of every sector.
    MergeFiles::TDocument sectorRows{QStringLiteral("DS_DOC"), QStringLiteral("DS"), {}};
    MergeFiles::TDocument addressRows{QStringLiteral("DA_DOC"), QStringLiteral("DA"), {}};
    for (int s = 1; s <= sectors; ++s) {
        // The code is padded to 8 digits and the sector number to 12, so each (code, sector) pair
        // gets a distinct GUID. Code 5, sector 7 gives "{00000005-0000-4000-8000-000000000007}".
        // The two institutions of one test therefore never share a GUID.
        const QString guid = QStringLiteral("{%1-0000-4000-8000-%2}")
                                 .arg(code, 8, 10, QLatin1Char('0'))
                                 .arg(s, 12, 10, QLatin1Char('0'));
        // IDSECT carries the sector number s. The address rows below encode the same number in
        // SID, and the join check in twoWorkplacesMergeAtOnce relies on that.
        sectorRows.records.append({{"MCOD", QString::number(code)},
                                   {"IDSECT", QString::number(s)},
                                   {"NAMESECT", QStringLiteral("УЧАСТОК %1").arg(s)},
                                   {"SECTYPE", "1"},
                                   {"ATP", "0"},
                                   {"NUMEXPORT", "0"},
                                   {"DEFSECT", ""},
                                   {"GUID", guid},
                                   {"DOCT_SS", "11122233344"},
                                   {"DEPT_ID", "1"},
                                   {"DO_LPU", "2024-03-01T08:00:00"}});
        // Exactly 100 houses per sector, numbered 1 to 100, which gives sectors * 100 address
        // rows. CID uses s % 100 as two digits, so sector 7 and sector 107 both get "37000001007".
        // SID pads s to four digits, so sector 7 gets "0007", the value that lpad(idsect,4,'0')
        // produces on the server side.
        for (int house = 1; house <= 100; ++house)
            addressRows.records.append({{"GUID", guid},
                                        {"CID", QStringLiteral("370000010%1").arg(s % 100, 2, 10, QLatin1Char('0'))},
                                        {"SID", QStringLiteral("%1").arg(s, 4, 10, QLatin1Char('0'))},
                                        {"HS", QString::number(house)},
                                        {"INDHS", ""},
                                        {"DO_LPU", "2024-03-01T08:00:00"}});
    }
    // Four documents in a fixed order: sectors, two empty documents (DD and DP), then addresses.
    // The empty ones are still written with their own tags.
    const QList<MergeFiles::TDocument> documents = {sectorRows,
                                                    {QStringLiteral("DD_DOC"), QStringLiteral("DD"), {}},
                                                    {QStringLiteral("DP_DOC"), QStringLiteral("DP"), {}},
                                                    addressRows};
    // The archive is named SectUni_<npp>_240305 while the XML inside it uses the lower-case
    // sectuni_ prefix. The header carries the archive's own file name.
    const QString name = QStringLiteral("SectUni_%1_240305").arg(npp);
    const QString xml = folder + QStringLiteral("/sectuni_%1_240305.xml").arg(npp);
    const QString archive = folder + QLatin1Char('/') + name + QStringLiteral(".zip");
    // Any failure to write the sealed XML or to zip it gives an empty string. The caller treats an
    // empty result as a failed check.
    if (!MergeFiles::WriteSealed(
            xml, MergeFiles::Text(MergeFiles::SectorsHeader(name + QStringLiteral(".zip")), documents)) ||
        !MergeFiles::Zip(archive, {{QFileInfo(xml).fileName(), xml}}))
        return QString();
    return archive;
}

// The next build of this version: what an update script moves to.
QString NextVersion()
{
    QStringList parts = QStringLiteral(QV_FILE_VERSION).split(QLatin1Char('.'));
    parts.last() = QString::number(parts.last().toInt() + 1);
    return parts.join(QLatin1Char('.'));
}

} // namespace

class TestServerWorkplaces : public QObject {
    Q_OBJECT

    TTestFirebirdServer m_server;
    // Counter behind every database, template, backup and dump name in the data folder. It only
    // grows, so tests that share the one server never reuse a file name. Several tests read it
    // again after incrementing it to rebuild a companion file name with the same number.
    int m_names = 0;

    // A workplace: an empty program folder whose settings point at
    // serverPath. Owned by the caller.
    std::unique_ptr<QTemporaryDir> Workplace(const QString &serverPath, const QStringList &more = {})
    {
        // The checks sit inside a lambda because QVERIFY returns from its enclosing function and
        // this function must return a value. If a check fails, the failure is recorded and the
        // folder is still returned.
        auto folder = std::make_unique<QTemporaryDir>();
        [&] {
            QVERIFY(folder->isValid());
            QVERIFY(m_server.WriteSettings(folder->path(), serverPath, more));
        }();
        return folder;
    }

    // Starts the batch program without waiting for it, so callers can run several processes side
    // by side and collect them later with Finish.
    QProcess *StartBatch(const QString &folder, const QStringList &args)
    {
        // The display variables are removed from a copy of the system environment, so the child
        // gets no display settings. QUORVANEL_HOME is set to the workplace folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("QUORVANEL_HOME"), folder);
        // The process is parented to the test object. Finish schedules its deletion.
        auto *process = new QProcess(this);
        process->setProcessEnvironment(environment);
        process->start(TestPaths::BatchProgram(), args);
        return process;
    }

    // Waits up to 30 s for the start and 5 min for the end. If either wait fails, the process is
    // killed and reaped, and err starts with a fixed note. A crash gives status -1 instead of an
    // exit code.
    static TBatchRun Finish(QProcess *process)
    {
        TBatchRun run;
        if (!process->waitForStarted(30000) || !process->waitForFinished(300000)) {
            process->kill();
            process->waitForFinished();
            run.err = QStringLiteral("the program did not finish");
        } else {
            run.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        }
        // Output is read after the process ends. err uses += so the timeout note stays ahead of
        // whatever the program wrote to stderr.
        run.out = QString::fromUtf8(process->readAllStandardOutput());
        run.err += QString::fromUtf8(process->readAllStandardError());
        process->deleteLater();
        return run;
    }

    // The synchronous form of StartBatch followed by Finish, for tests that run one process at a
    // time.
    TBatchRun Batch(const QString &folder, const QStringList &args) { return Finish(StartBatch(folder, args)); }

    // A new name in the server's data folder.
    QString FreshPath() { return m_server.DataFolder() + QStringLiteral("/workplaces%1.fdb").arg(++m_names); }

    // The first column of the first row, read by the test's own attachment.
    QString Value(const QString &serverPath, const QString &sql)
    {
        // Failures come back as an "ERROR: " string rather than failing the test, so a QCOMPARE
        // prints the server's message as the actual value. An empty result set is also reported
        // this way.
        auto database = m_server.Attach(serverPath);
        if (!database)
            return QStringLiteral("ERROR: ") + m_server.Error;
        auto c = TClassConnectionBase::CreateFor(database.get());
        if (!c->Execute(sql) || !c->DataSet() || c->DataSet()->IsEmpty())
            return QStringLiteral("ERROR: ") + c->Errors().GetText();
        return c->DataSet()->Fields(0).AsString().trimmed();
    }

    // Opens a fresh attachment for each statement. Returns true only if the statement both
    // executes and commits.
    bool Run(const QString &serverPath, const QString &sql)
    {
        auto database = m_server.Attach(serverPath);
        if (!database)
            return false;
        auto c = TClassConnectionBase::CreateFor(database.get());
        return c->Execute(sql) && c->Commit();
    }

    // update_qv.sql is written in CP1251 with CRLF line ends, including after the last line. Tests
    // later check that the batch program removed this file.
    static void WriteScript(const QString &folder, const QStringList &lines)
    {
        QFile file(folder + QStringLiteral("/update_qv.sql"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Codec::ToCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

private Q_SLOTS:
    // One server is started for the whole class and every test uses it, which is why file names
    // come from m_names.
    void initTestCase() { QVERIFY2(m_server.Start(), qPrintable(m_server.Error)); }

    // The same workplace folder is used first to create the database, then to try creating it
    // again, then to start on it.
    void createServerDbMakesTheEmptyDatabaseOnceAndWorkplacesStartOnIt()
    {
        const QString path = FreshPath();
        auto folder = Workplace(path);
        const TBatchRun made = Batch(folder->path(), {QStringLiteral("create-server-db")});
        QVERIFY2(made.status == 0, qPrintable(made.Both()));
        QVERIFY2(made.out.contains(path), qPrintable(made.Both()));

        // The same tables and the same structure version as the empty
        // database of the build.
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringLiteral(QV_FILE_VERSION));
        // The table count is compared with a fresh template copied under a name that uses the same
        // m_names number as path, so the two files stay distinct.
        QCOMPARE(Value(path, QStringLiteral("select count(*) from rdb$relations where rdb$system_flag=0")),
                 Value(m_server.PlaceEmptyDatabase(QStringLiteral("template%1.fdb").arg(m_names)),
                       QStringLiteral("select count(*) from rdb$relations where rdb$system_flag=0")));
        // Right after creation the document-kind table is empty. Starting a workplace is what
        // fills it.
        QCOMPARE(Value(path, QStringLiteral("select count(*) from ff_f008")), QStringLiteral("0"));

        // A second run leaves the database alone.
        QVERIFY(Run(path, QStringLiteral("insert into dbset (name,val_str) values ('MARK','kept')")));
        // A second create-server-db must fail with status 1 and keep the MARK row written just
        // before it.
        const TBatchRun again = Batch(folder->path(), {QStringLiteral("create-server-db")});
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(QStringLiteral("уже есть")), qPrintable(again.Both()));
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='MARK'")), QStringLiteral("kept"));

        // Two workplaces start on it; neither makes a file of its own.
        auto second = Workplace(path);
        // clean-up runs once in each folder. After each run the folder must have no local
        // quorvanel.gdb, which shows the start used the server database.
        for (const QTemporaryDir *workplace : {folder.get(), second.get()}) {
            const TBatchRun run = Batch(workplace->path(), {QStringLiteral("clean-up")});
            QVERIFY2(run.status == 0, qPrintable(run.Both()));
            QVERIFY(!QFile::exists(workplace->filePath(QStringLiteral("quorvanel.gdb"))));
        }
        // The start-up seeded the document kinds on the server.
        QCOMPARE(Value(path, QStringLiteral("select count(*) from ff_f008")), QStringLiteral("3"));
    }

    // clang-format off
    void wrongServerSettingsAreTold_data()
    {
        // Each row pairs settings lines with a fragment of the error message the program must
        // print for them.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("message");
        // The rows cover three cases: a missing PATH, a port written into SERVER, and a PORT
        // outside 1..65535.
        QTest::newRow("no path")       << QStringList{"[DATABASE]", "SERVER=127.0.0.1"}            << "не указан путь";
        QTest::newRow("port in host")  << QStringList{"[DATABASE]", "SERVER=127.0.0.1/3050", "PATH=x"} << "без порта";
        QTest::newRow("bad port")      << QStringList{"[DATABASE]", "SERVER=127.0.0.1", "PORT=70000", "PATH=x"}
                                       << "от 1 до 65535";
    }
    // clang-format on

    void wrongServerSettingsAreTold()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QFile ini(folder.filePath(QStringLiteral("QuorvanelSet.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The settings are written as Latin-1 with CRLF ends, including a final CRLF, straight
        // into QuorvanelSet.ini.
        ini.write(settings.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        ini.close();
        // Both commands must refuse the same bad settings with status 1 and the same message.
        for (const QString &command : {QStringLiteral("clean-up"), QStringLiteral("create-server-db")}) {
            const TBatchRun run = Batch(folder.path(), {command});
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.contains(message), qPrintable(run.Both()));
        }
    }

    // A fresh path that no file exists at yet, pointed to by the workplace settings.
    void aMissingDatabaseSaysHowToMakeIt()
    {
        const QString path = FreshPath();
        auto folder = Workplace(path);
        const TBatchRun run = Batch(folder->path(), {QStringLiteral("clean-up")});
        QCOMPARE(run.status, 1);
        // The error must name the create-server-db command and the full connection string. The
        // start must not create the file.
        QVERIFY2(run.err.contains(QStringLiteral("create-server-db")), qPrintable(run.Both()));
        QVERIFY2(run.err.contains(m_server.ConnectionString(path)), qPrintable(run.Both()));
        QVERIFY(!QFile::exists(path));
    }

    // A database a restore left shut down (a workplace killed while the
    // server restored it): the start says what happened and how the
    // database is made whole again, in Russian, beside the server's words.
    void aDatabaseLeftShutDownIsExplained()
    {
        // ++m_names here fixes the number that the expected gbak command below rebuilds.
        const QString path = m_server.PlaceEmptyDatabase(QStringLiteral("shutdown%1.fdb").arg(++m_names));
        const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
        // The test needs the gfix utility on PATH. Without it the test fails here instead of
        // skipping.
        QVERIFY2(!gfix.isEmpty(), "gfix (firebird3.0-utils) is not installed");
        // The login options go after each gfix command's own options, with the connection string
        // last.
        const QStringList login{QStringLiteral("-user"), m_server.User(), QStringLiteral("-password"),
                                m_server.Password(), m_server.ConnectionString(path)};
        QProcess shut;
        // A full, forced shutdown with no wait, done by gfix from outside the program.
        shut.start(gfix, QStringList{QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"),
                                     QStringLiteral("0")} +
                             login);
        QVERIFY(shut.waitForFinished(60000) && shut.exitCode() == 0);
        auto folder = Workplace(path);

        const TBatchRun run = Batch(folder->path(), {QStringLiteral("clean-up")});

        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("База данных на сервере закрыта для работы (shutdown)")),
                 qPrintable(run.Both()));
        // The expected repair command is a gbak line. It puts a shutdown<n>.gbk name in the data
        // folder before the database path.
        QVERIFY2(run.err.contains(QStringLiteral("gbak -rep -user SYSDBA -password <пароль> ") + m_server.DataFolder() +
                                  QStringLiteral("/shutdown%1.gbk ").arg(m_names) + path),
                 qPrintable(run.Both()));
        // Nothing about making a database that is there.
        QVERIFY2(!run.err.contains(QStringLiteral("create-server-db")), qPrintable(run.Both()));
        // The database is brought back online at the end. This step is reached only if every check
        // above passed.
        QProcess online;
        online.start(gfix, QStringList{QStringLiteral("-online")} + login);
        QVERIFY(online.waitForFinished(60000) && online.exitCode() == 0);
    }

    // Both workplaces got the release with its update script and start at
    // once: one applies it, the other waits for it and finds it done.
    void aStructureUpdateStartedOnTwoWorkplacesIsAppliedOnce()
    {
        // APPLY_COUNT starts at 0. Each application of the script's first line adds one, so a
        // double application would show "2".
        const QString path = m_server.PlaceEmptyDatabase(QStringLiteral("update%1.fdb").arg(++m_names));
        QVERIFY(Run(path, QStringLiteral("insert into dbset (name,val_str) values ('APPLY_COUNT','0')")));
        const QString next = NextVersion();
        // All three script lines carry the next version. The last one moves VERSION to it, so
        // after the run the database reports next.
        const QStringList script = {
            QStringLiteral("<V>%1</V><T>SQL</T><A>update dbset set val_str=cast(cast(val_str as integer)+1 as "
                           "varchar(10)) where name='APPLY_COUNT'</A>")
                .arg(next),
            // Long enough for the two starts to meet.
            QStringLiteral("<V>%1</V><T>SQL</T><A>execute block as declare i integer = 0; begin while (i < 3000000) "
                           "do i = i + 1; end</A>")
                .arg(next),
            QStringLiteral("<V>%1</V><T>SQL</T><A>update dbset set val_str='%1' where upper(name)='VERSION'</A>")
                .arg(next),
        };
        // Two separate workplace folders on one database, each with its own copy of the script.
        auto first = Workplace(path);
        auto second = Workplace(path);
        WriteScript(first->path(), script);
        WriteScript(second->path(), script);

        // Both processes start before either is waited on, so their starts overlap on the server.
        QProcess *one = StartBatch(first->path(), {QStringLiteral("clean-up")});
        QProcess *two = StartBatch(second->path(), {QStringLiteral("clean-up")});
        const TBatchRun runOne = Finish(one);
        const TBatchRun runTwo = Finish(two);
        QVERIFY2(runOne.status == 0, qPrintable(runOne.Both()));
        QVERIFY2(runTwo.status == 0, qPrintable(runTwo.Both()));

        // A count of 1 shows the script ran once, even though both workplaces started with it.
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='APPLY_COUNT'")),
                 QStringLiteral("1"));
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='VERSION'")), next);
        // No UPDATE_LOCK row may be left in dbset once both workplaces have finished.
        QCOMPARE(Value(path, QStringLiteral("select count(*) from dbset where name='UPDATE_LOCK'")),
                 QStringLiteral("0"));
        // Each workplace is done with its script.
        QVERIFY(!QFile::exists(first->filePath(QStringLiteral("update_qv.sql"))));
        // Both folders lose their script, including the one that waited instead of applying it.
        QVERIFY(!QFile::exists(second->filePath(QStringLiteral("update_qv.sql"))));
    }

    void aStartThatWaitsTooLongForAnotherUpdateGivesUp()
    {
        // The extra settings line UPDATEWAIT=1 is passed to the workplace settings.
        const QString path = m_server.PlaceEmptyDatabase(QStringLiteral("waiting%1.fdb").arg(++m_names));
        auto folder = Workplace(path, {QStringLiteral("UPDATEWAIT=1")});
        WriteScript(folder->path(), {QStringLiteral("<V>%1</V><T>SQL</T><A>update dbset set val_str='%1' where "
                                                    "upper(name)='VERSION'</A>")
                                         .arg(NextVersion())});
        // Another workplace is in the middle of its update.
        FirebirdApi::TRowLock other;
        // Take reports through these out-parameters. error feeds the check's message if taking the
        // row fails.
        bool busy = false;
        QString error;
        // The test holds the UPDATE_LOCK row through its own attachment while the batch program
        // starts. The upsert keeps a single row named UPDATE_LOCK.
        QVERIFY2(other.Take(m_server.ConnectionString(path), m_server.User(), m_server.Password(),
                            QStringLiteral("update or insert into dbset (name,val_str) values ('UPDATE_LOCK','other') "
                                           "matching (name)"),
                            &busy, &error),
                 qPrintable(error));

        // The start must give up with status 1 and keep its script for a later run.
        const TBatchRun run = Batch(folder->path(), {QStringLiteral("clean-up")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("обновляет другое рабочее место")), qPrintable(run.Both()));
        QVERIFY(QFile::exists(folder->filePath(QStringLiteral("update_qv.sql"))));
        // After the row lock is released, VERSION must still be the build's own version, so
        // nothing from the script was applied.
        other.Release();
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringLiteral(QV_FILE_VERSION));
    }

    // clang-format off
    void twoWorkplacesMergeAtOnce_data()
    {
        // Selects whether the database is the previous version's, with leftover merge tables in
        // it, or this version's empty database.
        QTest::addColumn<bool>("previous"); // the database of the previous version, a merge's tables left in it
        QTest::newRow("a database of this version")                     << false;
        QTest::newRow("the previous version's, updated as they start") << true;
    }
    // clang-format on
    // Two registrars merge large sector files into one database at the same
    // moment, each for an institution of its own: every sector and every
    // address of both files arrives, each exactly once, and each workplace
    // reports what it loaded. A database of the previous version gets the
    // update script of the installation first, from whichever starts first.
    void twoWorkplacesMergeAtOnce()
    {
        QFETCH(bool, previous);
        // 300 sectors per institution gives 300 sector rows and 30000 address rows for each file.
        const int sectors = 300;
        QString path = m_server.DataFolder() + QStringLiteral("/merges%1.fdb").arg(++m_names);
        // For the previous-version case, a database is built at path and each scratch table and
        // its row are added. Otherwise path is replaced by the location of a copied empty
        // database.
        if (previous) {
            QString error;
            QVERIFY2(
                PreviousDatabase::Build(m_server.ConnectionString(path), m_server.User(), m_server.Password(), &error),
                qPrintable(error));
            for (const PreviousDatabase::TScratch &table : PreviousDatabase::Scratch())
                QVERIFY(Run(path, table.ddl) && Run(path, table.row));
        } else {
            path = m_server.PlaceEmptyDatabase(QFileInfo(path).fileName());
        }
        // Institution 1 is the parent. Institutions 5 and 6 point to it through nppprev and have
        // master set, and the merges later name 5 and 6 with --lpu.
        for (const char *row :
             {"insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values (1,0,0,'ТЕРРИТОРИЯ',1,0)",
              "insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values (5,1,1,'ПЕРВАЯ',1,1)",
              "insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values (6,1,1,'ВТОРАЯ',1,1)"})
            QVERIFY(Run(path, QString::fromUtf8(row)));
        QTemporaryDir files;
        QVERIFY(files.isValid());
        std::vector<std::unique_ptr<QTemporaryDir>> workplaces;
        QList<QProcess *> runs;
        // One archive and one workplace per code. workplaces[code - 5] later maps 5 to index 0 and
        // 6 to index 1.
        for (int code : {5, 6}) {
            const QString archive = LargeMergeFile(files.path(), code, sectors);
            QVERIFY(!archive.isEmpty());
            workplaces.push_back(Workplace(path));
            // InstallSchemas is given the folder with a trailing slash.
            QVERIFY(ExchangePeers::InstallSchemas(workplaces.back()->path() + QLatin1Char('/')));
            // As the installation of this version left it.
            if (previous)
                QVERIFY(QFile::copy(TestPaths::UpdateScript(), workplaces.back()->filePath("update_qv.sql")));
        }
        // Both merges start before either is finished, so they load into the same database at the
        // same time.
        for (int code : {5, 6})
            runs.append(
                StartBatch(workplaces[code - 5]->path(),
                           {QStringLiteral("merge-sectors"),
                            files.filePath(QStringLiteral("SectUni_%1_240305.zip").arg(code, 3, 10, QLatin1Char('0'))),
                            QStringLiteral("--lpu"), QString::number(code)}));
        for (QProcess *process : runs) {
            const TBatchRun run = Finish(process);
            // A message of a check is cut short: the whole output first.
            if (run.status != 0)
                qWarning().noquote() << run.Both();
            QVERIFY2(run.status == 0, qPrintable(run.Both()));
            // Each process must report 300 sectors added and 30000 addresses added.
            QVERIFY2(run.out.contains(QStringLiteral("Добавлено участков - %1").arg(sectors)), qPrintable(run.Both()));
            QVERIFY2(run.out.contains(QStringLiteral("Добавлено адресов - %1").arg(sectors * 100)),
                     qPrintable(run.Both()));
        }
        for (int code : {5, 6}) {
            // The counts are checked per institution, so rows of one file landing under the
            // other's code would fail the check.
            QCOMPARE(Value(path, QStringLiteral("select count(*) from ma_sector where lpunpp=%1").arg(code)),
                     QString::number(sectors));
            QCOMPARE(Value(path, QStringLiteral("select count(*) from ma_addr where lpunpp=%1").arg(code)),
                     QString::number(sectors * 100));
            // Each sector with its own hundred houses, under the street of its number.
            QCOMPARE(
                Value(path, QStringLiteral("select count(*) from (select s.guid from ma_sector s join ma_addr a on "
                                           "a.guid=s.guid and a.lpunpp=s.lpunpp where s.lpunpp=%1 and "
                                           "a.street_id=lpad(s.idsect,4,'0') group by s.guid having "
                                           "count(distinct a.house)=100)")
                                .arg(code)),
                QString::number(sectors));
        }
        // In both cases the database ends at the build's version. For the previous-version
        // database, this shows the copied update script was applied.
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringLiteral(QV_FILE_VERSION));
        // The database must end with exactly five relations named TMP_MA_* whose rdb$relation_type
        // is 4.
        QCOMPARE(Value(path, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name starting with "
                                            "'TMP_MA_' and rdb$relation_type = 4")),
                 QStringLiteral("5"));
    }

    void backupAndRestoreWaitForTheWorkplaceToBeAlone()
    {
        // MARK is written before the backup, so the last check shows the data survived.
        const QString path = m_server.PlaceEmptyDatabase(QStringLiteral("backup%1.fdb").arg(++m_names));
        QVERIFY(Run(path, QStringLiteral("insert into dbset (name,val_str) values ('MARK','survives')")));
        auto folder = Workplace(path);

        // This test is the other workplace, attached.
        {
            // The test's own attachment is held only inside this block. Leaving the block ends it
            // and lets the next backup go ahead.
            auto other = m_server.Attach(path);
            QVERIFY2(other, qPrintable(m_server.Error));
            const TBatchRun refused = Batch(folder->path(), {QStringLiteral("backup")});
            QCOMPARE(refused.status, 1);
            // A refused backup must not write its .gbk file.
            QVERIFY2(refused.err.contains(QStringLiteral("[BR].[C10]")), qPrintable(refused.Both()));
            // Named by the server's view of it: address, program, process.
            QVERIFY2(refused.err.contains(QStringLiteral("адрес 127.0.0.1")), qPrintable(refused.Both()));
            // The expected program and process are the test's own executable and PID, since the
            // test holds the blocking attachment.
            QVERIFY2(refused.err.contains(QCoreApplication::applicationFilePath()), qPrintable(refused.Both()));
            QVERIFY2(refused.err.contains(QStringLiteral("(процесс %1)").arg(QCoreApplication::applicationPid())),
                     qPrintable(refused.Both()));
            QVERIFY(!QFile::exists(m_server.DataFolder() + QStringLiteral("/backup%1.gbk").arg(m_names)));
        }

        // With the test's attachment gone, the backup must succeed, print the .gbk path and write
        // a non-empty file.
        const TBatchRun done = Batch(folder->path(), {QStringLiteral("backup")});
        QVERIFY2(done.status == 0, qPrintable(done.Both()));
        QVERIFY2(done.out.contains(m_server.DataFolder() + QStringLiteral("/backup%1.gbk").arg(m_names)),
                 qPrintable(done.Both()));
        QVERIFY(QFileInfo(m_server.DataFolder() + QStringLiteral("/backup%1.gbk").arg(m_names)).size() > 0);
        // No backup<n>_rest.fdb file may be left in the data folder, and MARK must still read
        // "survives" in the database at path.
        QVERIFY(!QFile::exists(m_server.DataFolder() + QStringLiteral("/backup%1_rest.fdb").arg(m_names)));
        QCOMPARE(Value(path, QStringLiteral("select val_str from dbset where name='MARK'")),
                 QStringLiteral("survives"));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestServerWorkplaces)
#include "tst_ServerWorkplaces.moc"
