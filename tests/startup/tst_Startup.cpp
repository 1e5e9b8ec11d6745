// The start-up sequence of the data module, each case in a program folder of
// its own: the states of the database files, the version checks, the
// structure update with its temporary name, the run records and the checks
// of the reference tables. The log is the scripted information window.

#include "QuorvanelVersion.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "startup/dmod.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestChildUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The database's own file name in the program folder. The three names after it are the name the
// database carries while a structure update runs, the empty template, and the update script. The
// tests lay these files out and then check which ones a start leaves behind.
const QString kDb = QStringLiteral("quorvanel.gdb");
const QString kTmp = QStringLiteral("quorvanel_updt.gdb");
const QString kTemplate = QStringLiteral("quorvanel_emp.new");
const QString kScript = QStringLiteral("update_qv.sql");

// A GUID in braces, in uppercase hex, grouped 8-4-4-4-12. The session GUID and the database GUID
// must both match it whole, so a lowercase or unbraced value fails.
const QRegularExpression kGuid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

// The first six log lines of any start that gets past check 1, in this order. The version check 2
// line is left out because an update puts its own two lines in front of it, as
// updateScriptSucceeds shows.
const QStringList kAllSteps = {
    QStringLiteral("Проверка gds32.dll...OK"),
    QStringLiteral("Проверка регистрации классов...OK"),
    QStringLiteral("Поиск базы...OK"),
    QStringLiteral("Поиск дублей...OK"),
    QStringLiteral("Проверка доступа к БД...OK"),
    QStringLiteral("Проверка №1 на соответствие версий БД...OK"),
};

// Builds the expected refusal text: the lead, then the program's version and the database's
// version, with CRLF between lines. QV_FILE_VERSION has to expand to a string literal, since it is
// joined to the literals around it inside a single QStringLiteral.
QString VersionError(const QString &lead, const QString &database)
{
    return lead + QStringLiteral("\r\nВерсия программы  :  " QV_FILE_VERSION "\r\nВерсия базы данных:  ") + database +
           QStringLiteral("\r\nОбратитесь к разработчику!");
}

// One update-script line: the version tag, the SQL type and the statement. The two-argument arg()
// fills both places in one pass, so a "%1" inside the statement is not replaced again.
QString Sql(const QString &version, const QString &statement)
{
    return QStringLiteral("<V>%1</V><T>SQL</T><A>%2</A>").arg(version, statement);
}

// A commit line for the script. In failedUpdateIsRetriedAtTheNextStart, the work before such a
// line survives a later failing statement: the database is left at 1.9.0.0.
QString Commit(const QString &version)
{
    return QStringLiteral("<V>%1</V><T>CMD</T><A>TRANSCOMMIT</A>").arg(version);
}

} // namespace

// Each case gets a fresh program folder and a fresh scripted window recorder. It then starts the
// data module one or more times through Start and Stop, and reads the recorded log and the files
// left behind.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<TScriptedUi> m_ui;
    // A new folder for each case, made in init and removed in cleanup. File and Exists resolve
    // names against it.
    std::unique_ptr<TTestProgramFolder> m_folder;
    // Must outlive m_dm, because the data module is built from a reference to these settings. Stop
    // drops the data module first.
    std::unique_ptr<TClassMainSettings> m_settings;
    // Null between runs. Start replaces it, and only after Stop has destroyed the previous one.
    std::unique_ptr<TDM> m_dm;

    // The absolute path of name inside this case's program folder.
    QString File(const QString &name) const { return m_folder->File(name); }
    bool Exists(const QString &name) const { return QFile::exists(File(name)); }

    // A copy of the empty database under name.
    void Place(const QString &name)
    {
        // QFile::copy refuses a target that already exists, so placing the same name twice fails
        // the case.
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), File(name)));
        // Sets owner read and write, so the engine can open and change the copy whatever
        // permissions the template file carries. The return value is not checked.
        QFile::setPermissions(File(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Runs statements on the database file name and detaches again, as
    // another program would have before this start.
    void Prepare(const QString &name, const QStringList &statements)
    {
        // A separate attachment with the standard parameters and the default password, opened and
        // closed inside this call, so nothing stays attached when the data module starts.
        TIBDatabase db;
        db.DatabaseName = File(name);
        db.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        db.Open();
        // All the statements run on one connection and are committed together at the end. A
        // failing statement reports the statement itself and the connection's error text.
        auto c = TClassConnectionBase::CreateFor(&db);
        for (const QString &s : statements)
            QVERIFY2(c->Execute(s), qPrintable(s + QLatin1Char('\n') + c->Errors().GetText()));
        QVERIFY(c->Commit());
        // The connection object is released before Close, so it no longer exists when the database
        // detaches.
        c.reset();
        db.Close();
    }

    // A value read from the database file name while nothing holds it.
    QString Read(const QString &name, const QString &sql)
    {
        // Opens the same kind of standalone attachment as Prepare, but only reads.
        TIBDatabase db;
        db.DatabaseName = File(name);
        db.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        db.Open();
        auto c = TClassConnectionBase::CreateFor(&db);
        // The value comes back as a string, so counts are compared as text, for example "2" or
        // "3".
        const QString value = c->GetValue(sql).toString();
        c.reset();
        db.Close();
        return value;
    }

    // Joins the lines with CRLF and ends the file with a CRLF too. Opening with WriteOnly
    // truncates, so each call replaces the whole script; the retry case relies on this.
    void WriteScript(const QStringList &lines)
    {
        QFile file(File(kScript));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Codec::ToCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    // One start: the settings (as the main window makes them) and the data
    // module; returns the start-up log. watched: the desktop's start, a
    // person reads the log (else the batch program's).
    const TInfoRecord &Start(bool watched = true)
    {
        // The previous run detaches first, so two data modules never hold the same database file.
        Stop();
        m_settings = MakeObject<TClassMainSettings>();
        m_dm = std::make_unique<TDM>(*m_settings, watched);
        // Each data module adds one info view to the recorder; the newest one is this start's log.
        // The caller keeps the reference only until the next Start.
        return *m_ui->InfoViews.back();
    }

    // The end of a run: the data module detaches.
    void Stop()
    {
        // Destroys in reverse order of construction: the data module, then the settings it refers
        // to.
        m_dm.reset();
        m_settings.reset();
    }

    // An empty log gives an empty string, so the comparisons fail cleanly instead of indexing past
    // the end.
    static QString LastLine(const TInfoRecord &log) { return log.lines.isEmpty() ? QString() : log.lines.last().text; }

    // Fills every reference table so that nothing is reported missing.
    QStringList References()
    {
        // One row for each reference table: a clinic marked as a fund holder (master 1), a city,
        // and a street in that city with a number and a street abbreviation. The dataWarnings rows
        // each break one of these rows.
        return {QStringLiteral("insert into lpu (npp, name, master) values (1, 'Поликлиника', 1)"),
                QStringLiteral("insert into city (city_id, name, sokr) values ('77000000000', 'Город', 'г')"),
                QStringLiteral("insert into street (city_id, street_id, name, sokr, street_npp) "
                               "values ('77000000000', '0001', 'Ленина', 'ул', 1)")};
    }

private Q_SLOTS:
    // Creates the window recorder and the folder fresh for every case, so no log and no file
    // carries over from the case before.
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_folder = std::make_unique<TTestProgramFolder>();
        QVERIFY(m_folder->IsValid());
    }

    // Cleans up in a set order. Stop goes first so the database is detached before its folder is
    // removed. The permissions are put back so the folder can be deleted. The fixed clock is
    // cleared so later cases see real time.
    void cleanup()
    {
        Stop();
        // A case may have left its folder read-only.
        QFile::setPermissions(m_folder->Path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TClock::ClearFixed();
        m_folder.reset();
        m_ui.reset();
    }

    // clang-format off
    void databaseFileStates_data()
    {
        // The files placed before the start. Each one is a template copy marked with its own name.
        QTest::addColumn<QStringList>("before");
        // The names expected to exist after the start. Each of the three known names is checked
        // both ways: present exactly when it is listed here.
        QTest::addColumn<QStringList>("after");
        // The text "missing" is a marker, replaced in the test body because the real message
        // contains the case's folder path.
        QTest::addColumn<QString>("error"); // empty: the start succeeds

        // The refusal shown when both the database and its temporary name are present. Both files
        // are then left untouched.
        const QString bothNames = QStringLiteral(
            "Ошибка!!!\r\nВ папке с программой обнаружены два\r\nфайла базы данных: \r\nquorvanel.gdb и "
            "quorvanel_updt.gdb\r\nВозможно имело место принудительное\r\nкопирование одного из файлов БД в "
            "\r\nпапку с программой\r\nОбратитесь к разработчику.\r\nПрограмма будет закрыта.");

        // A template on its own is renamed into the database.
        QTest::newRow("template only: it becomes the database") << QStringList{kTemplate} << QStringList{kDb} << "";
        // When the database already exists, the template is removed and the database is kept.
        QTest::newRow("template and database: the template goes")
            << QStringList{kTemplate, kDb} << QStringList{kDb} << "";
        // A temporary name left by an interrupted update is renamed back.
        QTest::newRow("temporary name only: renamed back") << QStringList{kTmp} << QStringList{kDb} << "";
        // With both a template and a temporary name, the temporary file becomes the database, and
        // its ORIGIN mark shows that.
        QTest::newRow("template and temporary name: the update's database wins")
            << QStringList{kTemplate, kTmp} << QStringList{kDb} << "";
        QTest::newRow("both names: refused") << QStringList{kDb, kTmp} << QStringList{kDb, kTmp} << bothNames;
        // An empty folder gives the missing-database message for the full path of the database.
        QTest::newRow("nothing: missing database") << QStringList{} << QStringList{} << QString("missing");
    }
    // clang-format on
    void databaseFileStates()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, error);
        // Each file carries a mark of its own, to tell which one ends up as
        // the database.
        for (const QString &name : before) {
            Place(name);
            // Each placed file gets an ORIGIN row holding its own file name.
            Prepare(name, {QStringLiteral("insert into dbset (name, val_str) values ('ORIGIN', '%1')").arg(name)});
        }
        // The path in this message depends on this case's folder, so it is built here.
        if (error == QLatin1String("missing"))
            error = QStringLiteral("Отсутствует файл базы данных:\r\n") + File(kDb) +
                    QStringLiteral("\r\nОбратитесь к разработчику.");

        const TInfoRecord &log = Start();
        for (const QString &name : {kDb, kTmp, kTemplate})
            QVERIFY2(Exists(name) == after.contains(name), qPrintable(name));
        // A start with an error must both request the stop and report StartFailed; a clean start
        // must do neither.
        QCOMPARE(m_settings->StopRequested, !error.isEmpty());
        QCOMPARE(m_dm->StartFailed(), !error.isEmpty());

        if (error.isEmpty()) {
            QVERIFY(m_dm->MainConnection()->GetConnected());
            QCOMPARE(m_dm->MainConnection()->GetDatabaseName(), File(kDb));
            // Which file should have become the database. The database is preferred over the
            // temporary name, and the temporary name over the template. Example: before {template,
            // temporary name} gives the temporary name.
            const QString origin = before.contains(kDb) ? kDb : before.contains(kTmp) ? kTmp : kTemplate;
            QCOMPARE(m_dm->MainConnection()
                         ->GetValue(QStringLiteral("select val_str from dbset where name='ORIGIN'"))
                         .toString(),
                     origin);
            // The first six log lines equal the six known steps exactly, each marked OK.
            QVERIFY(log.Texts().mid(0, kAllSteps.size()) == kAllSteps);
        } else {
            // The message in red at size 10, under the step that failed; the
            // log turns closable and is shown modally.
            QCOMPARE(log.lines.last().text, error);
            QCOMPARE(log.lines.last().colour, Colors::clRed);
            QCOMPARE(log.lines.last().size, 10);
            // One toggle call that swaps the gauge panel for the OK panel, which is what makes the
            // log closable.
            QCOMPARE(log.toggled, QVector<QStringList>({{QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")}}));
            QCOMPARE(log.shown.last(), qMakePair(true, true));
        }
    }

    // A template on its own and no script: one start of the usual length, with a full progress bar
    // and plain lines.
    void logWindowAndProgress()
    {
        Place(kTemplate);
        const TInfoRecord &log = Start();
        QCOMPARE(log.caption, QStringLiteral("Информация"));
        // Seven steps on the bar, all of them done.
        QCOMPARE(log.total, 7);
        QCOMPARE(log.position, 7);
        QCOMPARE(log.bar, 100);
        QCOMPARE(log.lines[6].text, QStringLiteral("Проверка №2 на соответствие версий БД...OK"));
        for (int i = 0; i < 7; ++i) {
            // Step lines are size 8 in the window text colour, unlike the size-10 coloured lines
            // used for errors and notices.
            QCOMPARE(log.lines[i].size, 8);
            QCOMPARE(log.lines[i].colour, Colors::clWindowText);
        }
    }

    // clang-format off
    void databaseVersions_data()
    {
        // The text written into dbset's VERSION row before the start.
        QTest::addColumn<QString>("version");
        // An empty string means the start goes on. Otherwise it is the whole last log line.
        QTest::addColumn<QString>("error");
        const QString check1 = QStringLiteral("Зарегистрирована попытка запуска просроченной версии программы.");
        const QString check2 = QStringLiteral("Обнаружено несоответствие версий программы и базы данных.");
        // Version parts compare as numbers: 10 is above 9, although the text "1.10" would sort
        // below "1.9".
        QTest::newRow("1.10.0.0: numbers, not text, fail check 1") << "1.10.0.0" << VersionError(check1, "1.10.0.0");
        QTest::newRow("2.0: newer program needed") << "2.0" << VersionError(check1, "2.0");
        QTest::newRow("1.9.5.0: two numbers agree") << "1.9.5.0" << QString();
        QTest::newRow("1.9: two numbers agree") << "1.9" << QString();
        // An empty version is reported as "0.0". With no update script present, check 2 refuses
        // it.
        QTest::newRow("empty: 0.0 without a script fails check 2") << "" << VersionError(check2, "0.0");
        // An older database with no script to bring it up to date passes check 1 and fails check
        // 2.
        QTest::newRow("1.8.0.3 without a script fails check 2") << "1.8.0.3" << VersionError(check2, "1.8.0.3");
    }
    // clang-format on
    void databaseVersions()
    {
        QFETCH(QString, version);
        QFETCH(QString, error);
        Place(kDb);
        // The template already has a VERSION row; only its value is replaced here.
        Prepare(kDb, {QStringLiteral("update dbset set val_str='%1' where name='VERSION'").arg(version)});

        const TInfoRecord &log = Start();
        // The stop is requested exactly when an error is expected.
        QCOMPARE(m_settings->StopRequested, !error.isEmpty());
        if (error.isEmpty()) {
            QVERIFY(log.Texts().contains(QStringLiteral("Проверка №2 на соответствие версий БД...OK")));
            return;
        }
        QCOMPARE(LastLine(log), error);
        // The step that failed keeps its line without OK.
        const bool check1 = error.startsWith(QStringLiteral("Зарег"));
        // The line above the error is the step that failed, left without OK.
        QCOMPARE(log.lines[log.lines.size() - 2].text,
                 check1 ? QStringLiteral("Проверка №1 на соответствие версий БД...")
                        : QStringLiteral("Проверка №2 на соответствие версий БД..."));
        // A refused start writes no run records.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("LaunchCounter")), QString());
    }

    void updateScriptSucceeds()
    {
        Place(kDb);
        Prepare(kDb, {QStringLiteral("update dbset set val_str='1.8.0.3' where name='VERSION'")});
        WriteScript(
            {Sql(QStringLiteral("1.9.0.6"), QStringLiteral("create table t_new (id integer)")),
             Sql(QStringLiteral("1.9.0.6"), QStringLiteral("update dbset set val_str='1.9.0.6' where name='VERSION'")),
             Commit(QStringLiteral("1.9.0.6"))});

        const TInfoRecord &log = Start();
        QVERIFY2(!m_settings->StopRequested, qPrintable(m_dm->StartErrors()));
        const QStringList texts = log.Texts();
        // Log lines five to eight: check 1, the update, the rename back, then check 2. The update
        // runs between the two checks.
        QCOMPARE(texts.mid(5, 4), QStringList({QStringLiteral("Проверка №1 на соответствие версий БД...OK"),
                                               QStringLiteral("Обновление структуры БД...OK"),
                                               QStringLiteral("Обратное переименование БД...OK"),
                                               QStringLiteral("Проверка №2 на соответствие версий БД...OK")}));
        // Nine steps: the seven steps of a plain start plus the update and the rename.
        QCOMPARE(log.position, 9);
        // A successful update removes the script and leaves no file under the temporary name.
        QVERIFY(!Exists(kScript));
        QVERIFY(!Exists(kTmp));
        QCOMPARE(m_dm->MainConnection()->GetDatabaseName(), File(kDb));
        // The count query only succeeds if t_new exists; it holds zero rows.
        QCOMPARE(m_dm->MainConnection()->GetValue(QStringLiteral("select count(*) from t_new")).toInt(), 0);
        Stop();
        // Read after Stop, from the file on disk, so the new version is known to be committed and
        // not only visible to the running connection.
        QCOMPARE(Read(kDb, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringLiteral("1.9.0.6"));
    }

    void failedUpdateIsRetriedAtTheNextStart()
    {
        Place(kDb);
        Prepare(kDb, {QStringLiteral("update dbset set val_str='1.8.0.3' where name='VERSION'")});
        const QStringList firstPart = {
            Sql(QStringLiteral("1.9.0.0"), QStringLiteral("create table t_first (id integer)")),
            Sql(QStringLiteral("1.9.0.0"), QStringLiteral("update dbset set val_str='1.9.0.0' where name='VERSION'")),
            Commit(QStringLiteral("1.9.0.0"))};
        // The failing line. The error message must end with this whole script line, tags included,
        // after "SQL=".
        const QString bad = Sql(QStringLiteral("1.9.0.6"), QStringLiteral("insert into no_such_table values (1)"));
        const QStringList lastPart = {
            Sql(QStringLiteral("1.9.0.6"), QStringLiteral("update dbset set val_str='1.9.0.6' where name='VERSION'")),
            Commit(QStringLiteral("1.9.0.6"))};
        // The order is: committed part, failing line, last part.
        WriteScript(firstPart + QStringList{bad} + lastPart);

        const TInfoRecord &failed = Start();
        QVERIFY(m_settings->StopRequested);
        const QString error = LastLine(failed);
        // The message leads with the not-modified notice and counts one failed operation.
        QVERIFY2(error.startsWith(
                     QStringLiteral("Структура базы данных НЕ была модифицирована.\r\nНекорректных операций: 1\r\n")),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("\r\nSQL=") + bad), qPrintable(error));
        // The update step is left without OK, with the red message under it.
        QCOMPARE(failed.lines[failed.lines.size() - 2].text, QStringLiteral("Обновление структуры БД..."));
        QCOMPARE(failed.lines.last().colour, Colors::clRed);
        Stop();
        // The database waits under its temporary name, the script stays.
        QVERIFY(!Exists(kDb));
        QVERIFY(Exists(kTmp));
        QVERIFY(Exists(kScript));
        // The part committed before the failure stayed in the file, which now waits under its
        // temporary name.
        QCOMPARE(Read(kTmp, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringLiteral("1.9.0.0"));

        // The next program update brings a repaired script.
        WriteScript(firstPart +
                    QStringList{Sql(QStringLiteral("1.9.0.6"), QStringLiteral("create table t_last (id integer)"))} +
                    lastPart);
        // The second start finds the database only under its temporary name, and the duplicate
        // search passes because the proper name is free.
        const TInfoRecord &retried = Start();
        QVERIFY2(!m_settings->StopRequested, qPrintable(m_dm->StartErrors()));
        QVERIFY(retried.Texts().contains(QStringLiteral("Поиск дублей...OK")));
        QVERIFY(retried.Texts().contains(QStringLiteral("Обновление структуры БД...OK")));
        QVERIFY(retried.Texts().contains(QStringLiteral("Обратное переименование БД...OK")));
        Stop();
        // After a successful retry, the database is back under its name and the script and
        // temporary name are gone.
        QVERIFY(Exists(kDb));
        QVERIFY(!Exists(kTmp));
        QVERIFY(!Exists(kScript));
        // The part committed by the first run did not run twice.
        QCOMPARE(Read(kDb, QStringLiteral(
                               "select count(*) from rdb$relations where rdb$relation_name in ('T_FIRST', 'T_LAST')")),
                 QStringLiteral("2"));
        // The repaired last part has raised the version.
        QCOMPARE(Read(kDb, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringLiteral("1.9.0.6"));
    }

    // Checks the run records kept in the settings (counter, session GUID, start time) and the GUID
    // kept in the database.
    void runRecords()
    {
        Place(kTemplate);
        // The clock is fixed so the recorded start time can be compared exactly. cleanup clears it
        // again.
        TClock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)));
        Start();
        QVERIFY(!m_settings->StopRequested);
        QCOMPARE(m_settings->ReadParam(QStringLiteral("LaunchCounter")), QStringLiteral("1"));
        const QString session = m_settings->ReadParam(QStringLiteral("SessionParam.guid"));
        QVERIFY2(kGuid.match(session).hasMatch(), qPrintable(session));
        // Written as day.month.year hours:minutes:seconds, with leading zeros.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("SessionParam.start")), QStringLiteral("05.03.2024 09:07:02"));
        Stop();
        // The template gets a DBGUID of the same braced form at its first start.
        const QString dbGuid = Read(kDb, QStringLiteral("select val_str from dbset where name='DBGUID'"));
        QVERIFY2(kGuid.match(dbGuid).hasMatch(), qPrintable(dbGuid));

        // The next run counts on, gets a session of its own, and keeps the
        // database's GUID.
        Start();
        QCOMPARE(m_settings->ReadParam(QStringLiteral("LaunchCounter")), QStringLiteral("2"));
        QVERIFY(m_settings->ReadParam(QStringLiteral("SessionParam.guid")) != session);
        Stop();
        QCOMPARE(Read(kDb, QStringLiteral("select val_str from dbset where name='DBGUID'")), dbGuid);
        // Only one DBGUID row: the second start did not add another.
        QCOMPARE(Read(kDb, QStringLiteral("select count(*) from dbset where name='DBGUID'")), QStringLiteral("1"));

        // A counter that is no number starts again.
        {
            // This settings object belongs to the inner block and ends there, before Start builds
            // its own.
            auto settings = MakeObject<TClassMainSettings>();
            settings->WriteParam(QStringLiteral("LaunchCounter"), QStringLiteral("много"));
        }
        Start();
        // A counter that is not a number counts as no count, and the run records 1.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("LaunchCounter")), QStringLiteral("1"));
    }

    // With every reference filled, the only thing a first start has to tell is the one-time
    // notice.
    void noticeAtTheFirstStartOnly()
    {
        Place(kTemplate);
        Prepare(kTemplate, References());
        const TInfoRecord &first = Start();
        QVERIFY(m_dm->StartErrors().isEmpty());
        QVERIFY(m_dm->StartNotices().startsWith(QStringLiteral("С версии 1.2.0.1 появилась возможность")));
        // After the steps: an empty line, then the notice in green at size 10.
        QCOMPARE(first.lines.size(), 10);
        QCOMPARE(first.lines[8].text, QString());
        QCOMPARE(first.lines[9].text, m_dm->StartNotices());
        QCOMPARE(first.lines[9].colour, Colors::clGreen);
        QCOMPARE(first.lines[9].size, 10);
        QCOMPARE(first.shown.last(), qMakePair(true, true));
        // Once the notice has been shown, this key holds "1", which keeps it from showing again.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("Notice"), QStringLiteral("v1_2_0_1")), QStringLiteral("1"));

        // Nothing to tell at the second start: the log is never shown modally.
        const TInfoRecord &second = Start();
        QVERIFY(m_dm->StartNotices().isEmpty());
        // The eight step lines only, ending with the reference check.
        QCOMPARE(second.lines.size(), 8);
        QCOMPARE(second.lines.last().text, QStringLiteral("Проверка наличия справочников...OK"));
        QVERIFY(second.shown.isEmpty());
        QVERIFY(second.toggled.isEmpty());
    }

    // The one-time notice is for a person: a start nobody watches (the
    // batch program's) neither shows it nor counts it as shown, so the
    // desktop's next start still shows it, once.
    // clang-format off
    void noticeOnlyWhereAPersonReadsIt_data()
    {
        // One character per start, read left to right.
        QTest::addColumn<QString>("starts");  // "d" the desktop's, "b" the batch program's
        QTest::addColumn<QString>("notices"); // per start: "+" shown, "-" not
        // Example: "bdd" means the batch run shows nothing, the first desktop start shows the
        // notice, and the second desktop start does not.
        QTest::newRow("the desktop first")            << "dd"  << "+-";
        QTest::newRow("a batch run, then the desktop") << "bdd" << "-+-";
        QTest::newRow("batch runs only")              << "bb"  << "--";
        QTest::newRow("after the desktop's")          << "dbd" << "+--";
    }
    // clang-format on
    void noticeOnlyWhereAPersonReadsIt()
    {
        QFETCH(QString, starts);
        QFETCH(QString, notices);
        Place(kTemplate);
        Prepare(kTemplate, References());
        // Builds one character per start, to compare with the expected string at the end.
        QString seen;
        bool recorded = false;
        for (const QChar start : starts) {
            const TInfoRecord &log = Start(start == QLatin1Char('d'));
            // The notice counts as shown only if the data module has it, the log was displayed at
            // all, and the log text contains it.
            const bool shown = m_dm->StartNotices().contains(QStringLiteral("С версии 1.2.0.1")) &&
                               !log.shown.isEmpty() &&
                               log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("С версии 1.2.0.1"));
            seen += QLatin1Char(shown ? '+' : '-');
            // Read after every start, so after the loop it holds the state left by the last one.
            recorded =
                m_settings->ReadParam(QStringLiteral("Notice"), QStringLiteral("v1_2_0_1")) == QLatin1String("1");
            QVERIFY(!m_settings->StopRequested);
        }
        QCOMPARE(seen, notices);
        // The notice is recorded as shown exactly when some desktop start showed it.
        QCOMPARE(recorded, notices.contains(QLatin1Char('+')));
    }

    // What a run that was killed left goes at the next start: the files of
    // the temporary folder silently, a half-restored database (and a new
    // backup that never took the place of the previous one) with a line in
    // the log. The database and the previous backup stay.
    // clang-format off
    void leftoversOfAKilledRunGo_data()
    {
        // Paths relative to the program folder.
        QTest::addColumn<QStringList>("left");  // files under the program folder
        // Whether the start writes a line about the interrupted backup.
        QTest::addColumn<bool>("said");
        QTest::newRow("nothing")               << QStringList{} << false;
        QTest::newRow("temporary files")       << QStringList{"_tmp_/export-Ab12Cd/sectors.xml", "_tmp_/CITY.DBF"} << false;
        // A half-restored database together with an unfinished backup file is reported. The
        // message names only the half-restored database.
        QTest::newRow("killed restore")        << QStringList{"quorvanel_rest.gdb", "BackUp/quorvanel.gbk.part"} << true;
        // An unfinished backup file on its own is removed without a word.
        QTest::newRow("killed backup")         << QStringList{"BackUp/quorvanel.gbk.part"} << false;
    }
    // clang-format on
    void leftoversOfAKilledRunGo()
    {
        QFETCH(QStringList, left);
        QFETCH(bool, said);
        Place(kDb);
        // The references are filled so that no other remark reaches the log. The X row is checked
        // after the start to show the database was kept.
        Prepare(kDb, References() +
                         QStringList{QStringLiteral(
                             "update or insert into dbset (name, val_str) values ('X', 'kept') matching (name)")});
        // One complete start and stop runs first. The leftovers are written after it, so only the
        // second start meets them.
        Start();
        Stop();
        QVERIFY(QDir().mkpath(File(QStringLiteral("BackUp"))));
        // A previous backup with known content, read back after the start to show it is untouched.
        QFile previous(File(QStringLiteral("BackUp/quorvanel.gbk")));
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("the previous backup");
        previous.close();
        for (const QString &name : left) {
            // Parent folders such as _tmp_/export-Ab12Cd are created as needed.
            QVERIFY(QDir().mkpath(QFileInfo(File(name)).absolutePath()));
            QFile f(File(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half written");
        }

        const TInfoRecord &log = Start();
        QVERIFY2(!m_settings->StopRequested, qPrintable(m_dm->StartErrors()));
        for (const QString &name : left)
            QVERIFY2(!QFileInfo::exists(File(name)), qPrintable(name));
        QVERIFY(QDir(File(QStringLiteral("_tmp_"))).isEmpty());
        QCOMPARE(
            m_dm->MainConnection()->GetValue(QStringLiteral("select val_str from dbset where name='X'")).toString(),
            QStringLiteral("kept"));
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("the previous backup"));
        const QString notice = QStringLiteral("Резервирование БД было прервано. Удалена незавершенная копия базы "
                                              "данных:\r\n") +
                               File(QStringLiteral("quorvanel_rest.gdb"));
        // The notice about the interrupted backup appears in the start's notices and in the log,
        // and the log is displayed exactly in the reported case.
        QCOMPARE(m_dm->StartNotices().contains(notice), said);
        QCOMPARE(log.Texts().join(QLatin1Char('\n')).contains(notice), said);
        QCOMPARE(!log.shown.isEmpty(), said);
    }

    // A template with no references: the start reports the three missing tables and still
    // connects.
    void emptyReferencesAreReportedAndTheStartGoesOn()
    {
        Place(kTemplate);
        const TInfoRecord &log = Start();
        QVERIFY(!m_settings->StopRequested);
        QVERIFY(m_dm->MainConnection()->GetConnected());
        const QString expected =
            QStringLiteral("Отсутствует следующие справочники:\r\n- Справочник ЛПУ [загружается из LPU.DBF];\r\n"
                           "- Справочник городов [загружается из CITY.DBF];\r\n- Справочник улиц [загружается из "
                           "STREET.DBF];\r\n\r\nЗагрузите данные файлы с сайта ОКРЕЛ:\r\n") +
            TDM::FundReferenceSite() +
            QStringLiteral(
                "\r\nДалее загрузите их через программу:\r\nпункт меню \"Сервис\" -> \"Загрузка справочников\"");
        // The text lists the tables, the site they come from and the menu item used to load them.
        QCOMPARE(m_dm->StartErrors(), expected);
        // The step keeps its line without OK; the list follows in maroon.
        QCOMPARE(log.lines[7].text, QStringLiteral("Проверка наличия справочников..."));
        QCOMPARE(log.lines[8].text, expected);
        QCOMPARE(log.lines[8].colour, Colors::clMaroon);
        QCOMPARE(log.lines[8].size, 10);
        QCOMPARE(log.lines[10].colour, Colors::clGreen);
        QCOMPARE(log.shown.last(), qMakePair(true, true));
    }

    // The references are filled, but the sector types are deleted. Only the sector-type table
    // leads the list of missing tables.
    void sectorTypesMissing()
    {
        Place(kTemplate);
        Prepare(kTemplate, References() + QStringList{QStringLiteral("delete from ma_sectype")});
        Start();
        QVERIFY(!m_settings->StopRequested);
        QVERIFY(m_dm->StartErrors().startsWith(
            QStringLiteral("Отсутствует следующие справочники:\r\n- Справочник типов участков [загружается из "
                           "SECTYPE.DBF];\r\n\r\n")));
    }

    // A first start fills the document-kind table with three rows. The query joins them in iddoc
    // order into one string.
    void documentKindsSeededOnce()
    {
        Place(kTemplate);
        Start();
        const QString rows = QStringLiteral("select list(iddoc || ':' || docname_s || ':' || docname_a, '|') from "
                                            "(select * from ff_f008 order by iddoc)");
        QCOMPARE(m_dm->MainConnection()->GetValue(rows).toString(),
                 QStringLiteral("1:Старый полис:С|2:Врем. свид.:В|3:ЕНП:П"));
        Stop();

        // A table that has rows is left alone.
        Prepare(kDb, {QStringLiteral("delete from ff_f008 where iddoc > 1")});
        Start();
        // The next start leaves a table that already has rows alone: only row 1 remains.
        QCOMPARE(m_dm->MainConnection()->GetValue(rows).toString(), QStringLiteral("1:Старый полис:С"));
    }

    // clang-format off
    void dataWarnings_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("warning");
        // Shared by both street warnings.
        const QString reload = QStringLiteral("Повторно загрузите справочник городов и улиц.\r\n");
        // The only clinic loses its fund-holder mark.
        QTest::newRow("no fund holder") << QStringList{QStringLiteral("update lpu set master=0")}
                                        << QStringLiteral("Нет признаков фондодержателей в справочнике ЛПУ.\r\n"
                                                          "Загрузите справочник ЛПУ повторно.\r\n");
        // Every street gets the abbreviation for a house.
        QTest::newRow("house as a street")
            << QStringList{QStringLiteral("update street set sokr='дом'")}
            << QStringLiteral("Обнаружены некорректные имена улиц в справочнике улиц!\r\n") + reload;
        // Every street loses its number.
        QTest::newRow("street without number")
            << QStringList{QStringLiteral("update street set street_npp=null")}
            << QStringLiteral("Обнаружены пустые поля STREET_NPP в справочнике улиц!\r\n") + reload;
    }
    // clang-format on
    void dataWarnings()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, warning);
        Place(kTemplate);
        // The references are filled first, then broken by this row's statements in the same
        // transaction.
        Prepare(kTemplate, References() + statements);
        const TInfoRecord &log = Start();
        QVERIFY(!m_settings->StopRequested);
        QCOMPARE(m_dm->StartErrors(), warning);
        QCOMPARE(log.lines[8].text, warning);
        QCOMPARE(log.lines[8].colour, Colors::clMaroon);
    }

    void warningsFollowTheMissingReferencesOnALineOfTheirOwn()
    {
        Place(kTemplate);
        // Only the clinic table is filled, with no fund holder, so the city and street tables are
        // missing and the clinic warning also applies.
        Prepare(kTemplate, {QStringLiteral("insert into lpu (npp, name, master) values (1, 'Поликлиника', 0)")});
        Start();
        // The warning starts right after the CRLF that ends the missing-table text.
        QVERIFY(m_dm->StartErrors().endsWith(QStringLiteral(
            "\"Загрузка справочников\"\r\nНет признаков фондодержателей в справочнике ЛПУ.\r\nЗагрузите справочник ЛПУ "
            "повторно.\r\n")));
    }

    void versionThatCannotBeReadFailsCheck2()
    {
        // A database of some other program: no dbset to read a version from.
        QString error;
        // Makes a bare database with the default user and password, and no dbset table.
        QVERIFY2(
            FirebirdApi::CreateDatabase(File(kDb), DatabaseDefaults::UserName(), DatabaseDefaults::Password(), &error),
            qPrintable(error));
        const TInfoRecord &log = Start();
        QVERIFY(m_settings->StopRequested);
        // Check 1 could not ask: it keeps its line without OK and counts the
        // version as "0.0", which check 2 then refuses.
        QVERIFY(log.Texts().contains(QStringLiteral("Проверка №1 на соответствие версий БД...")));
        QCOMPARE(log.lines[log.lines.size() - 2].text, QStringLiteral("Проверка №2 на соответствие версий БД..."));
        const QString message = LastLine(log);
        // The query error leads the message and names the DBSET table.
        QVERIFY2(message.startsWith(QStringLiteral("Ошибка при выполнении запроса.")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("DBSET")), qPrintable(message));
        // Told once, though both checks asked.
        QCOMPARE(message.count(QStringLiteral("Ошибка при выполнении запроса.")), 1);
        QVERIFY2(message.endsWith(QStringLiteral("\r\n") +
                                  VersionError(QStringLiteral("Обнаружено несоответствие версий программы и базы "
                                                              "данных."),
                                               QStringLiteral("0.0"))),
                 qPrintable(message));
        QCOMPARE(log.lines.last().colour, Colors::clRed);
        // In the log only: no box beside it.
        QVERIFY(m_ui->Shown.isEmpty());
    }

    // clang-format off
    void tableACheckReadsIsMissing_data()
    {
        // The table dropped before the start.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("step"); // the step that keeps its line without OK; empty: none
        QTest::newRow("document kinds") << "FF_F008" << "";
        // The sector-type check reads MA_SECTYPE, so its step keeps no OK. Losing FF_F008 leaves
        // the reference check's OK in place.
        QTest::newRow("sector types")   << "MA_SECTYPE" << "Проверка наличия справочников...";
    }
    // clang-format on
    // A check that cannot ask the database reports why, and the start goes
    // on: only what a check finds stops the program.
    void tableACheckReadsIsMissing()
    {
        QFETCH(QString, table);
        QFETCH(QString, step);
        Place(kTemplate);
        // A clinic without a fund holder, so a later check has something to report.
        Prepare(kTemplate, References() + QStringList{QStringLiteral("update lpu set master=0")});
        // The drop is committed in its own Prepare, after the rows are in.
        Prepare(kTemplate, {QStringLiteral("drop table ") + table});

        const TInfoRecord &log = Start();
        QVERIFY2(!m_settings->StopRequested, qPrintable(m_dm->StartErrors()));
        QVERIFY(!m_dm->StartFailed());
        QVERIFY(m_dm->MainConnection()->GetConnected());
        const QString errors = m_dm->StartErrors();
        // The query error comes first and names the dropped table.
        QVERIFY2(errors.startsWith(QStringLiteral("Ошибка при выполнении запроса.")), qPrintable(errors));
        QVERIFY2(errors.contains(table), qPrintable(errors));
        // The checks after it still ran.
        QVERIFY2(errors.endsWith(QStringLiteral("\r\nНет признаков фондодержателей в справочнике ЛПУ.\r\nЗагрузите "
                                                "справочник ЛПУ повторно.\r\n")),
                 qPrintable(errors));
        // Shown after the steps in maroon, as warnings are.
        const qsizetype shown = log.Texts().indexOf(errors);
        // indexOf gives -1 when the whole error text is not a single log line.
        QVERIFY(shown > 0);
        QCOMPARE(log.lines[shown].colour, Colors::clMaroon);
        QCOMPARE(log.shown.last(), qMakePair(true, true));
        QVERIFY(m_ui->Shown.isEmpty());
        const QStringList texts = log.Texts();
        QVERIFY(texts.contains(QStringLiteral("Проверка №2 на соответствие версий БД...OK")));
        // The reference check is marked OK only in the document-kinds row.
        QCOMPARE(texts.contains(QStringLiteral("Проверка наличия справочников...OK")), step.isEmpty());
        if (!step.isEmpty())
            QVERIFY(texts.contains(step));
    }

    // clang-format off
    void clientLibrary_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");
        // A 2.x library is refused with this text.
        QTest::newRow("2.5 refused") << 2 << "2.5"
                                     << QStringLiteral("Версия библиотеки fbclient - 2.5\r\nДля корректной работы "
                                                       "программы необходима\r\nверсия 3.0 или новее. Обратитесь к "
                                                       "разработчику.");
        // 3.0 and newer give an empty string: no error.
        QTest::newRow("3.0") << 3 << "3.0" << QString();
        QTest::newRow("4.0") << 4 << "4.0" << QString();
    }
    // clang-format on
    void clientLibrary()
    {
        QFETCH(int, major);
        QFETCH(QString, version);
        QFETCH(QString, error);
        // A static check on the library's major number and version text, done without starting
        // anything.
        QCOMPARE(TDM::ClientLibraryError(major, version), error);
    }

    // Another user planted a link where the engine would keep this user's
    // lock files: the start stops at its first step and says why, before
    // the engine writes anything there.
    void lockFolderPlantedByAnotherUserStopsTheStart()
    {
        // Only the parent process sets up the shared folder and the link. Code after the verdict
        // macro reads QDir::tempPath() and geteuid() as the child sees them.
        TTestChild child;
        QTemporaryDir shared;
        if (!TTestChild::InChild()) {
            // The uid the child will run as: an ordinary user when running as root, otherwise this
            // process's own uid.
            uint runner = ::geteuid();
            if (TTestChild::IsRoot() && !TTestChild::OrdinaryUser(&runner, nullptr))
                QSKIP("no ordinary user to run the case as");
            // A world-writable folder with the sticky bit, like a shared temporary folder where
            // another user could have planted the link.
            QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
            const QString target = shared.filePath(QStringLiteral("target"));
            QVERIFY(QDir().mkdir(target));
            // The link's name carries the runner's uid, so it matches the path that is rebuilt
            // from geteuid() in the child.
            QVERIFY(QFile::link(target, shared.filePath(QStringLiteral("quorvanel-firebird-%1").arg(runner))));
            // TMPDIR makes the shared folder the child's temporary folder. The other variables are
            // set so that no home or runtime folder is used instead.
            child.Set(QStringLiteral("TMPDIR"), shared.path());
            child.Set(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
            child.Set(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            child.Set(QStringLiteral("XDG_CACHE_HOME"), QString());
        }
        // The engine's environment is settled once per process.
        QV_VERDICT_OF_CHILD(child, TTestChild::IsRoot() ? TTestChild::AsOrdinaryUser : TTestChild::AsThisUser);

        const QString planted = QDir::tempPath() + QStringLiteral("/quorvanel-firebird-%1").arg(::geteuid());
        Place(kTemplate);
        const TInfoRecord &log = Start();
        QVERIFY(m_settings->StopRequested);
        // Only the first step, without OK, and the red explanation.
        QCOMPARE(log.lines.size(), 2);
        QCOMPARE(log.lines[0].text, QStringLiteral("Проверка gds32.dll..."));
        QCOMPARE(log.lines[1].text,
                 QStringLiteral("Папка блокировок сервера базы данных\r\n") + planted +
                     QStringLiteral("\r\nне может быть использована: на месте папки находится ссылка или "
                                    "файл.\r\nУдалите её или укажите другую папку в переменной окружения "
                                    "FIREBIRD_LOCK."));
        QCOMPARE(log.lines[1].colour, Colors::clRed);
        // The link's target is still empty: nothing was written through the link.
        QVERIFY(QDir(QDir::tempPath() + QStringLiteral("/target")).isEmpty());
        // Nothing was touched: the template waits for a start that can go on.
        QVERIFY(Exists(kTemplate));
        QVERIFY(!Exists(kDb));
    }

    // clang-format off
    void brokenDatabaseFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero bytes") << "empty";
        QTest::newRow("truncated")  << "truncated";
        QTest::newRow("garbage")    << "garbage";
    }
    // clang-format on
    // The engine's reason reaches the log, and the template stays: the user
    // who removes the broken file starts again with a new database.
    void brokenDatabaseFile()
    {
        QFETCH(QString, kind);
        QByteArray content;
        // The first three 8192-byte blocks of a real database file.
        if (kind == QLatin1String("truncated")) {
            QFile whole(TTestDatabase::TemplatePath());
            QVERIFY(whole.open(QIODevice::ReadOnly));
            content = whole.read(3 * 8192);
        } else if (kind == QLatin1String("garbage")) {
            // Repeated text, at least 64 KiB of it. The zero-bytes row keeps content empty.
            while (content.size() < 65536)
                content += QStringLiteral("это не база данных\n").toUtf8();
        }
        // A template sits beside the broken file, but the broken database is what the start tries
        // to attach.
        Place(kTemplate);
        {
            QFile broken(File(kDb));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            QCOMPARE(broken.write(content), content.size());
        }

        const TInfoRecord &log = Start();
        QVERIFY(m_settings->StopRequested);
        QCOMPARE(log.lines[log.lines.size() - 2].text, QStringLiteral("Проверка доступа к БД..."));
        const QString lead = QStringLiteral("Не удалось подключиться к базе данных!!!\r\nВозможно приложение уже "
                                            "запущено\r\nили файл с базой занят другим процессом\r\n\r\n"
                                            "Сообщение сервера базы данных:\r\n");
        const QString message = LastLine(log);
        QVERIFY2(message.startsWith(lead), qPrintable(message));
        // The engine's own words name the file it could not read.
        QVERIFY2(message.indexOf(File(kDb), lead.size()) > 0, qPrintable(message));
        QVERIFY(Exists(kTemplate));

        Stop();
        // Once the broken file is removed, the next start makes the database from the template and
        // consumes it.
        QVERIFY(QFile::remove(File(kDb)));
        const TInfoRecord &next = Start();
        QVERIFY2(!m_settings->StopRequested, qPrintable(m_dm->StartErrors()));
        QVERIFY(next.Texts().contains(QStringLiteral("Проверка доступа к БД...OK")));
        QVERIFY(Exists(kDb));
        QVERIFY(!Exists(kTemplate));
    }

    // A program folder installed read-only: the first start cannot make its
    // database and says so at the step that tried. Root writes anywhere, so
    // the case runs as an ordinary user.
    void readOnlyProgramFolderAtTheFirstStart()
    {
        TTestChild child;
        QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);
        Place(kTemplate);
        // Owner read and search only: the folder can be listed, but no file can be created in it.
        QVERIFY(QFile::setPermissions(m_folder->Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const TInfoRecord &log = Start();
        QVERIFY(m_settings->StopRequested);
        QCOMPARE(log.lines[log.lines.size() - 2].text, QStringLiteral("Поиск базы..."));
        // The folder path is shown in its cleaned form.
        QCOMPARE(LastLine(log), QStringLiteral("Папка с программой закрыта для записи:\r\n") +
                                    QDir::cleanPath(m_folder->Path()) +
                                    QStringLiteral("\r\nНе удалось создать файл базы данных quorvanel.gdb из файла "
                                                   "quorvanel_emp.new.\r\nРазрешите запись в эту папку и запустите "
                                                   "программу снова."));
        QCOMPARE(log.lines.last().colour, Colors::clRed);
        QVERIFY(Exists(kTemplate));
        QVERIFY(!Exists(kDb));
    }

    // A program folder named the way users name theirs, under the plain C
    // locale (a service, a cron job, a bare terminal): the engine must still
    // get the file's real name. The locale is read when a process starts.
    void cyrillicProgramFolderUnderThePlainLocale()
    {
        TTestChild child;
        // Set for the child only; the code after the verdict macro runs under the C locale.
        child.Set(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        child.Set(QStringLiteral("LANG"), QStringLiteral("C"));
        QV_VERDICT_OF_CHILD(child, TTestChild::AsThisUser);

        // A nested folder with Cyrillic names and a space, made inside this case's folder.
        const QString folder = m_folder->File(QStringLiteral("Поликлиника №1/Кварсель"));
        QVERIFY(QDir().mkpath(folder));
        // The program folder is taken from QUORVANEL_HOME instead of the case's folder.
        qputenv("QUORVANEL_HOME", QFile::encodeName(folder));
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), folder + QLatin1Char('/') + kTemplate));
        const TInfoRecord &log = Start();
        QVERIFY2(!m_settings->StopRequested, qPrintable(LastLine(log)));
        QVERIFY(log.Texts().contains(QStringLiteral("Проверка доступа к БД...OK")));
        // The database name that is reported carries the same Unicode path.
        QCOMPARE(m_dm->MainConnection()->GetDatabaseName(), folder + QStringLiteral("/quorvanel.gdb"));
        // Three rows show the template became a working database at that path.
        QCOMPARE(m_dm->MainConnection()->GetValue(QStringLiteral("select count(*) from ff_f008")).toInt(), 3);
        // The file on disk carries the folder's real (UTF-8) name.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/quorvanel.gdb")));
    }

    // A stop requested before the data module is built: it does nothing.
    void stopRequestedBeforehandSkipsEverything()
    {
        Place(kTemplate);
        m_settings = MakeObject<TClassMainSettings>();
        m_settings->StopRequested = true;
        // Built directly instead of through Start, so no info view is expected.
        m_dm = std::make_unique<TDM>(*m_settings);
        // No log was opened, no connection was made, and the template was not turned into a
        // database.
        QVERIFY(m_ui->InfoViews.empty());
        QVERIFY(m_dm->MainConnection() == nullptr);
        QVERIFY(Exists(kTemplate));
        QVERIFY(!Exists(kDb));
    }

    // The data module registers itself as the single instance while it lives, and clears that on
    // destruction.
    void destructionDetaches()
    {
        Place(kTemplate);
        Start();
        QVERIFY(TDM::Instance() == m_dm.get());
        Stop();
        QVERIFY(TDM::Instance() == nullptr);
        // Detached: the file can be renamed and attached elsewhere.
        QVERIFY(QFile::rename(File(kDb), File(QStringLiteral("moved.gdb"))));
        QCOMPARE(Read(QStringLiteral("moved.gdb"), QStringLiteral("select count(*) from ff_f008")),
                 QStringLiteral("3"));
    }

    // clang-format off
    void settingsThatCannotBeSavedAreSaidOnce_data()
    {
        QTest::addColumn<bool>("references");
        QTest::newRow("references loaded") << true;
        QTest::newRow("references missing") << false;
    }
    // clang-format on
    void settingsThatCannotBeSavedAreSaidOnce()
    {
        // Run both with and without the missing-reference text in front of the settings warning.
        QFETCH(bool, references);
        Place(kTemplate);
        if (references)
            Prepare(kTemplate, References());
        // Nothing can be read from it or written to it.
        QVERIFY(QDir().mkpath(File(QStringLiteral("QuorvanelSet.ini"))));
        const QString warning = QStringLiteral("Настройки программы не сохраняются.\r\nНе удалось прочитать файл "
                                               "настроек:\r\n") +
                                File(QStringLiteral("QuorvanelSet.ini")) + QStringLiteral("\r\nЭто папка, а не файл");
        // Two starts, to show that the warning comes back at each start and is still said only
        // once.
        for (int start = 0; start < 2; ++start) {
            const TInfoRecord &log = Start();
            QVERIFY(!m_settings->StopRequested);
            const QString errors = m_dm->StartErrors();
            // With the references loaded, the warning is the whole error text. Otherwise it
            // follows the missing-table text after a CRLF.
            QVERIFY2(references ? errors == warning : errors.endsWith(QStringLiteral("\r\n") + warning),
                     qPrintable(errors));
            QCOMPARE(errors.count(QStringLiteral("Настройки программы не сохраняются.")), 1);
            // In maroon with the other remarks, and the log waits to be read.
            QCOMPARE(log.lines[8].text, errors);
            QCOMPARE(log.lines[8].colour, Colors::clMaroon);
            QCOMPARE(log.shown.last(), qMakePair(true, true));
        }
    }

    void versionThatIsNoNumberIsSaidInRussian()
    {
        Place(kDb);
        // A version whose second part is not a number.
        Prepare(kDb, {QStringLiteral("update dbset set val_str='1.abc' where name='VERSION'")});
        const TInfoRecord &log = Start();
        QVERIFY(m_settings->StopRequested);
        // The message quotes the whole version and the part that failed to parse.
        QCOMPARE(LastLine(log),
                 QStringLiteral("Некорректный номер версии \"1.abc\": \"abc\" не является целым числом."));
        QCOMPARE(log.lines.last().colour, Colors::clRed);
    }
};

// Uses a QCoreApplication without widgets; windows only exist as the scripted recorder.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_Startup.moc"
