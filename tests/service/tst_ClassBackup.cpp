/*
 * Tests TClassBackup on a copy of the template database. Before each test, init starts the frame
 * and builds settings plus a backup object bound to the frame's connection, with its RefreshLists
 * and CloseProgram callbacks replaced by counters. A test then runs backup-restore, the reminder
 * or the address cleanup, and checks the error codes, the messages recorded by the frame's UI, the
 * files left on disk and whether the connection is still attached. The OnStep hook lets a test
 * damage or move files at a named step of the run. The static helpers ReminderPeriod, ReminderDue
 * and PeriodToStore are checked as pure functions.
 */
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "service/ClassBackupUnit.h"
#include "support/FullDiskUnit.h"
#include "support/TestFrameUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// The exact error line expected when the backup tool cannot be found. missingToolGivesC2Alone
// compares errorText to it and checks that the first message starts with it.
const QString kC2Line = QStringLiteral("[BR].[C2].[Не обнаружен файл gbak.exe.]");

} // namespace

// Each slot gets a fresh frame, settings and backup from init, and cleanup tears them down, so no
// test sees another's files, clock or callback counts.
class TestClassBackup : public QObject {
    Q_OBJECT

    TTestFrame m_frame;
    // The backup object is built from this object's settings, and cleanup resets the backup before
    // the settings.
    std::unique_ptr<TClassMainSettings> m_settings;
    std::unique_ptr<TClassBackup> m_backup;
    // Counts of RefreshLists and CloseProgram calls, zeroed in init. CloseProgram is expected only
    // after a critical failure.
    int m_refreshed = 0;
    int m_closed = 0;

    // Runs a single-value query on the frame's connection and reads the value as an int, e.g.
    // count(*).
    int Count(const QString &sql) { return m_frame.Connection().GetValue(sql).toInt(); }

    // Streets in, most of them out again: the file keeps the room they took.
    void FillAndThin(int rows, int kept)
    {
        auto &c = m_frame.Connection();
        // The insert is prepared once, and its parameters are rebound for each row.
        c.SetSQL(QStringLiteral("insert into street (city_id,street_id,name,sokr) values (:c,:s,:n,'ул')"));
        for (int i = 0; i < rows; ++i) {
            // The city id takes i/10000 padded to three digits, and the street id takes i%10000
            // padded to four. For example, i=12345 gives city suffix 001 and street 2345, so each
            // row gets its own pair.
            c.SetParamValue(QStringLiteral("37000001%1").arg(i / 10000, 3, 10, QLatin1Char('0')), QStringLiteral("c"));
            c.SetParamValue(QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QStringLiteral("s"));
            c.SetParamValue(QStringLiteral("Улица номер %1 с длинным названием").arg(i), QStringLiteral("n"));
            QVERIFY2(c.Execute(), qPrintable(c.Errors().GetText()));
        }
        QVERIFY(c.Commit());
        // Keeps rows whose street_id is a multiple of rows/kept. With 20000 and 200 the step is
        // 100: each of the two cities keeps 100 streets, 200 rows in all.
        QVERIFY(c.Execute(
            QStringLiteral("delete from street where mod(cast(street_id as integer), %1) <> 0").arg(rows / kept)));
        QVERIFY(c.Commit());
    }

private Q_SLOTS:
    void init()
    {
        // This comparison proves the settings point at the frame's test copy, so the backup never
        // touches another database.
        QVERIFY2(m_frame.Start(TTestFrame::TWith::TemplateDatabase), qPrintable(m_frame.Error));
        m_settings = MakeObject<TClassMainSettings>();
        QCOMPARE(m_settings->DBParam->DatabasePath, m_frame.TestDatabase().FilePath());
        m_backup = std::make_unique<TClassBackup>(*m_settings, m_frame.Connection());
        m_refreshed = m_closed = 0;
        // The callbacks only count, so tests can check how often the backup asked for a list
        // refresh or a program close.
        m_backup->RefreshLists = [this] { ++m_refreshed; };
        m_backup->CloseProgram = [this] { ++m_closed; };
    }

    void cleanup()
    {
        m_backup.reset();
        m_settings.reset();
        m_frame.Stop();
        // reminderRuns fixes the clock; clearing it here keeps that time from reaching later
        // tests.
        TClock::ClearFixed();
    }

    void dataSurvivesAndFileShrinks()
    {
        // 20000 rows are inserted and all but 200 deleted, so the file holds much free space that
        // a restore drops.
        FillAndThin(20000, 200);
        const int streets = Count("select count(*) from street");
        const QString names = m_frame.Connection().GetValue("select list(name, ',') from street").toString();
        const QString database = m_settings->DBParam->DatabasePath;
        // Size taken before the run, to show the rebuilt file is smaller.
        const qint64 before = QFileInfo(database).size();

        QString errorText;
        m_backup->RunBackupRestore(errorText);
        QVERIFY2(errorText.isEmpty(), qPrintable(errorText + m_backup->Errors().GetText()));
        // A successful run shows no dialog at all.
        QVERIFY(m_frame.Ui().Shown.isEmpty());
        QVERIFY(m_frame.Connection().GetConnected());
        QCOMPARE(Count("select count(*) from street"), streets);
        QCOMPARE(m_frame.Connection().GetValue("select list(name, ',') from street").toString(), names);
        const qint64 after = QFileInfo(database).size();
        // The file must shrink below three quarters: 8000000 bytes before needs fewer than 6000000
        // after.
        QVERIFY2(after < before * 3 / 4, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QVERIFY(QFileInfo(m_backup->BackupFile()).size() > 0);
        // The temporary restore file is gone after success.
        QVERIFY(!QFileInfo::exists(m_backup->RestoreFile()));
        // The restored database writes through to the disk as the old one did.
        QCOMPARE(Count("select mon$forced_writes from mon$database"), 1);
        // And it can be written to.
        QVERIFY(m_frame.Connection().Execute("delete from street"));
        // The delete commits, showing the restored database accepts writes.
        QVERIFY(m_frame.Connection().Commit());
    }

    void missingToolGivesC2Alone()
    {
        // One city row, so a count of 1 afterwards shows the data untouched.
        m_frame.Connection().Execute("insert into city (city_id,name,sokr) values ('37000001000','Иваново','г')");
        m_frame.Connection().Commit();
        const QByteArray before = [&] {
            QFile f(m_settings->DBParam->DatabasePath);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // An unknown service name makes the tool lookup fail, which yields C2.
        m_backup->ServiceName = QStringLiteral("no_such_service");
        QString errorText;
        // The menu run and the direct run together show two messages and refresh the lists once.
        m_backup->RunFromMenu();
        m_backup->RunBackupRestore(errorText);
        // errorText holds the C2 line and nothing else.
        QCOMPARE(errorText, kC2Line);
        QVERIFY(m_frame.Connection().GetConnected());
        QCOMPARE(Count("select count(*) from city"), 1);
        QCOMPARE(m_frame.Ui().ShownTexts("message").size(), 2);
        QVERIFY(m_frame.Ui().ShownTexts("message")[0].startsWith(
            QStringLiteral("Возникли ошибки при резервировании:\r\n") + kC2Line));
        // The first dialog carries the error title.
        QCOMPARE(m_frame.Ui().Shown[0].title, QStringLiteral("Ошибка"));
        QCOMPARE(m_refreshed, 1);
        // C2 is not critical, so the program is not asked to close.
        QCOMPARE(m_closed, 0);
        // No backup file is made when the tool is missing.
        QVERIFY(!QFileInfo::exists(m_backup->BackupFile()));
    }

    // clang-format off
    void failingStep_data()
    {
        // Each row names an obstacle set up before the run, the exact error line it must produce,
        // and whether the failure is critical. Only the damaged backup (C8) is critical.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<bool>("critical");
        QTest::newRow("C1 not connected")       << "disconnect"   << "[BR].[C1].[Не обнаружено подключение к БД.]" << false;
        QTest::newRow("C3 folder is a file")    << "folder"       << "[BR].[C3].[Не удалось создать папку BackUp.]" << false;
        QTest::newRow("C4 old backup stuck")    << "old backup"   << "[BR].[C4].[Не удалось удалить старый файл gbk.]" << false;
        QTest::newRow("C6 backup fails")        << "database name" << "[BR].[C6].[Не удалось сделать BACKUP.]" << false;
        QTest::newRow("C7 restore file stuck")  << "restore file" << "[BR].[C7].[Не удалось удалить файл GDB перед RESTORE.]" << false;
        QTest::newRow("C8 backup damaged")      << "damage"       << "[BR].[C8].[Не удалось сделать RESTORE.]" << true;
        QTest::newRow("C9 no reconnection")     << "hide"         << "[BR].[C9].[Не удалось подключить БД после BR.]" << false;
    }
    // clang-format on

    void failingStep()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, codes);
        QFETCH(bool, critical);
        m_frame.Connection().Execute("insert into city (city_id,name,sokr) values ('37000001000','Иваново','г')");
        m_frame.Connection().Commit();
        const QString database = m_settings->DBParam->DatabasePath;
        // For the C9 row the database is moved here at the reconnect step and put back after the
        // run.
        const QString hidden = database + QStringLiteral(".hidden");
        // A folder with something in it cannot be removed as a file.
        const auto stuck = [](const QString &path) { QVERIFY(QDir().mkpath(path + QStringLiteral("/inside"))); };
        // A disconnected connection gives C1. A plain file where the backup folder goes gives C3.
        // A non-empty folder at the old backup's path gives C4. A missing database path gives C6,
        // and a folder at the restore file's path gives C7.
        if (obstacle == QLatin1String("disconnect"))
            QVERIFY(m_frame.Connection().Disconnect());
        else if (obstacle == QLatin1String("folder"))
            QVERIFY(QFile(m_backup->BackupFolder()).open(QIODevice::WriteOnly));
        else if (obstacle == QLatin1String("old backup"))
            stuck(m_backup->BackupFile());
        else if (obstacle == QLatin1String("database name"))
            m_settings->DBParam->DatabasePath = database + QStringLiteral(".absent");
        else if (obstacle == QLatin1String("restore file"))
            stuck(m_backup->RestoreFile());
        // Fires at named steps. Halving the new backup as the restore starts gives C8, and hiding
        // the database when reconnection starts gives C9.
        m_backup->OnStep = [&](const QString &step) {
            if (obstacle == QLatin1String("damage") && step == QLatin1String("restore"))
                QFile::resize(m_backup->NewBackupFile(), QFileInfo(m_backup->NewBackupFile()).size() / 2);
            if (obstacle == QLatin1String("hide") && step == QLatin1String("reconnect"))
                QFile::rename(database, hidden);
        };

        QString errorText;
        m_backup->RunBackupRestore(errorText);
        // Moved back before the checks, so the frame can still stop on the real file.
        if (obstacle == QLatin1String("hide"))
            QVERIFY(QFile::rename(hidden, database));
        QCOMPARE(errorText, codes);
        const QStringList shown = m_frame.Ui().ShownTexts("message");
        // Each failure shows exactly one message.
        QCOMPARE(shown.size(), 1);
        // Each message header is compared with the row's flag, so a critical row must show the
        // critical header with the closing line and never the plain one, and other rows the
        // reverse.
        QCOMPARE(shown[0].startsWith(QStringLiteral("Возникли КРИТИЧЕСКИЕ ошибки при резервировании:\r\n") + codes +
                                     QStringLiteral("\r\nПрограмма будет закрыта!")),
                 critical);
        QCOMPARE(shown[0].startsWith(QStringLiteral("Возникли ошибки при резервировании:\r\n") + codes), !critical);
        // CloseProgram runs once only for the critical failure.
        QCOMPARE(m_closed, critical ? 1 : 0);
        // The database is where it was, whole, and (but for C9) attached again.
        QVERIFY(!QFileInfo::exists(m_backup->RestoreFile()) || obstacle == QLatin1String("restore file"));
        // In the C9 row the database was not attached again, so the connection checks are skipped.
        if (obstacle != QLatin1String("hide")) {
            QVERIFY(m_frame.Connection().GetConnected());
            QCOMPARE(Count("select count(*) from city"), 1);
        }
    }

    // The previous backup is the user's last good one: whatever stops the
    // next run, it is there afterwards byte for byte, the message says so,
    // and nothing of the failed run is left beside it.
    // clang-format off
    void previousBackupSurvives_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("reason"); // a text the message holds besides the code
        // Only the disk-full row checks a reason text, with the backup folder put into its %1.
        QTest::newRow("backup fails")         << "database name" << "[BR].[C6]" << "";
        QTest::newRow("new backup damaged")   << "damage"        << "[BR].[C8]" << "";
        QTest::newRow("restore file stuck")   << "restore file"  << "[BR].[C7]" << "";
        QTest::newRow("leftover not removable") << "leftover"    << "[BR].[C4]" << "";
        QTest::newRow("disk full")            << "full disk"     << "[BR].[C6]" << "Диск заполнен: нет свободного места в папке %1";
    }
    // clang-format on
    void previousBackupSurvives()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, code);
        QFETCH(QString, reason);
        // Declared for every row so it lives through the run; only the disk-full row mounts it.
        TFullDisk disk;
        if (obstacle == QLatin1String("full disk")) {
            QString why;
            // The row is skipped when the small disk cannot be mounted.
            if (!disk.Mount(&why, 4096))
                QSKIP(qPrintable(why));
            // The backup folder is on the small disk.
            QVERIFY(QFile::link(disk.Path(), m_backup->BackupFolder()));
        }
        m_frame.Connection().Execute("insert into city (city_id,name,sokr) values ('37000001000','Иваново','г')");
        m_frame.Connection().Commit();
        QString errorText;
        // A first clean run makes the backup that must survive the failing one.
        m_backup->RunBackupRestore(errorText);
        QVERIFY2(errorText.isEmpty(), qPrintable(errorText + m_backup->Errors().GetText()));
        const QString previous = m_backup->BackupFile();
        const QByteArray before = [&] {
            QFile f(previous);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A non-empty copy makes the byte comparison afterwards meaningful.
        QVERIFY(!before.isEmpty());
        // Something the next run cannot get past.
        const QString database = m_settings->DBParam->DatabasePath;
        // A folder at the new backup's path cannot be removed, which gives C4 for the leftover
        // row. Filling the disk makes the backup fail with C6.
        if (obstacle == QLatin1String("database name"))
            m_settings->DBParam->DatabasePath = database + QStringLiteral(".absent");
        else if (obstacle == QLatin1String("restore file"))
            QVERIFY(QDir().mkpath(m_backup->RestoreFile() + QStringLiteral("/inside")));
        else if (obstacle == QLatin1String("leftover"))
            QVERIFY(QDir().mkpath(m_backup->NewBackupFile() + QStringLiteral("/inside")));
        else if (obstacle == QLatin1String("full disk"))
            QVERIFY(disk.Fill());
        m_backup->OnStep = [&](const QString &step) {
            if (obstacle == QLatin1String("damage") && step == QLatin1String("restore"))
                QFile::resize(m_backup->NewBackupFile(), QFileInfo(m_backup->NewBackupFile()).size() / 2);
        };
        // Cleared, so value(0) below is the failing run's message.
        m_frame.Ui().Shown.clear();

        m_backup->RunBackupRestore(errorText);

        // The real path is restored before the checks, so the connection and cleanup use the
        // database again.
        m_settings->DBParam->DatabasePath = database;
        QVERIFY2(errorText.startsWith(code), qPrintable(errorText));
        // value(0) gives an empty string when nothing was shown, so the contains check fails and
        // prints it.
        const QString shown = m_frame.Ui().ShownTexts("message").value(0);
        QVERIFY2(shown.contains(QStringLiteral("Предыдущая резервная копия сохранена:\r\n") + previous),
                 qPrintable(shown));
        if (!reason.isEmpty())
            QVERIFY2(shown.contains(reason.arg(m_backup->BackupFolder())), qPrintable(shown));
        QFile after(previous);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The previous backup is unchanged byte for byte.
        QVERIFY(after.readAll() == before);
        // In the leftover row the new backup's path is the obstacle folder itself, so it still
        // exists.
        if (obstacle != QLatin1String("leftover"))
            QVERIFY(!QFileInfo::exists(m_backup->NewBackupFile()));
        QVERIFY(!QFileInfo::exists(m_backup->RestoreFile()) || obstacle == QLatin1String("restore file"));
        // Every obstacle here leaves the database attached with its row.
        QVERIFY(m_frame.Connection().GetConnected());
        QCOMPARE(Count("select count(*) from city"), 1);
    }

    // What a killed run left goes at the next start; the log says so when a
    // half-restored database went.
    void leftoversAreCleaned()
    {
        QString errorText;
        m_backup->RunBackupRestore(errorText);
        QVERIFY(errorText.isEmpty());
        // After a clean run there is nothing to remove and nothing to log.
        QVERIFY(m_backup->CleanLeftovers().isEmpty());
        // Fakes the two files a killed run leaves behind.
        for (const QString &file : {m_backup->RestoreFile(), m_backup->NewBackupFile()}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half written");
        }
        const QStringList lines = m_backup->CleanLeftovers();
        // One log line names the restore file; the stale new backup goes without a line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(m_backup->RestoreFile()), qPrintable(lines[0]));
        QVERIFY(!QFileInfo::exists(m_backup->RestoreFile()));
        QVERIFY(!QFileInfo::exists(m_backup->NewBackupFile()));
        // The good backup and the database stay in place.
        QVERIFY(QFileInfo(m_backup->BackupFile()).size() > 0);
        QVERIFY(QFileInfo::exists(m_settings->DBParam->DatabasePath));
    }

    // clang-format off
    void reminderDue_data()
    {
        QTest::addColumn<QString>("days");    // "BackUpDays" as stored
        QTest::addColumn<QString>("last");    // "BackUpLast" as stored; "-N": N days before today
        QTest::addColumn<bool>("due");
        // 31 days past a 30-day period is due, while exactly 30 is not. An empty period is due at
        // 46 days but not at 45. A zero period is never due, even with no date. A missing or
        // unreadable date is due, and a future one is not.
        QTest::newRow("30 days, 31 ago")       << "30"  << "-31" << true;
        QTest::newRow("30 days, 30 ago")       << "30"  << "-30" << false;
        QTest::newRow("period 0")              << "0"   << ""    << false;
        QTest::newRow("no period, 46 ago")     << ""    << "-46" << true;
        QTest::newRow("no period, 45 ago")     << ""    << "-45" << false;
        QTest::newRow("period not a number")   << "abc" << "-46" << true;
        QTest::newRow("never backed up")       << "30"  << ""    << true;
        QTest::newRow("unreadable date")       << "30"  << "31.02.2026" << true;
        QTest::newRow("other date format")     << "30"  << "2026-12-12" << true;
        QTest::newRow("date in the future")    << "30"  << "+5"  << false;
    }
    // clang-format on

    void reminderDue()
    {
        QFETCH(QString, days);
        QFETCH(QString, last);
        QFETCH(bool, due);
        // A fixed today makes the rows independent of the real date.
        const QDate today(2026, 12, 13);
        // Turns "-N" or "+N" into a stored date. For example, "-31" becomes 12.11.2026.
        if (last.startsWith(QLatin1Char('-')) || last.startsWith(QLatin1Char('+')))
            last = today.addDays(last.toInt()).toString(QStringLiteral("dd.MM.yyyy"));
        // ReminderPeriod parses the stored period, and ReminderDue decides against today.
        QCOMPARE(TClassBackup::ReminderDue(TClassBackup::ReminderPeriod(days), last, today), due);
    }

    // clang-format off
    void reminderRuns_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        // OK runs the backup and stores today's date; Cancel does neither.
        QTest::newRow("OK")     << int(mrOk)     << true;
        QTest::newRow("Cancel") << int(mrCancel) << false;
    }
    // clang-format on

    void reminderRuns()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        // From 29.01.2026, the fixed 01.03.2026 is 31 days on, past the 30-day period.
        TClock::SetFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        m_settings->WriteParam(QStringLiteral("BackUpDays"), 30);
        m_settings->WriteParam(QStringLiteral("BackUpLast"), QStringLiteral("29.01.2026")); // 31 days before
        // The queued answer goes to the confirmation dialog.
        m_frame.Ui().Answers.enqueue(answer);
        m_backup->BackupReminder();
        const QVector<TShownItem> &shown = m_frame.Ui().Shown;
        // Only the confirmation is shown; a successful backup adds no dialog.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Выбор"));
        QCOMPARE(shown[0].buttons, TMsgDlgButtons(mbOK | mbCancel));
        QCOMPARE(shown[0].text, QStringLiteral("Обнаружено, что с момента последнего\r\nсохранения копии и упаковки БД "
                                               "прошло\r\nболее 30 дней (можно выставить в настройках).\r\n"
                                               "Рекомендуется выполнить резервирование и упаковку.\r\n"
                                               "ПРОДОЛЖИТЬ ОПЕРАЦИЮ?"));
        // On OK the stored date becomes the fixed today.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("BackUpLast")),
                 written ? QStringLiteral("01.03.2026") : QStringLiteral("29.01.2026"));
        QCOMPARE(QFileInfo::exists(m_backup->BackupFile()), written);
        QCOMPARE(m_refreshed, written ? 1 : 0);
        QVERIFY(m_frame.Connection().GetConnected());

        // Once done it waits for the next period.
        m_backup->BackupReminder();
        // After OK the stored date is today, so no second dialog appears. After Cancel it is still
        // 31 days, so the reminder asks again.
        QCOMPARE(m_frame.Ui().Shown.size(), written ? 1 : 2);
    }

    // clang-format off
    void periodToStore_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("stored");
        // A negative entry is stored as its absolute value, zero stays zero, and an empty entry
        // becomes 45.
        QTest::newRow("-7")    << "-7"  << 7;
        QTest::newRow("30")    << "30"  << 30;
        QTest::newRow("0")     << "0"   << 0;
        QTest::newRow("empty") << ""    << 45;
    }
    // clang-format on

    void periodToStore()
    {
        QFETCH(QString, entered);
        QFETCH(int, stored);
        QCOMPARE(TClassBackup::PeriodToStore(entered), stored);
    }

    void cleanUp()
    {
        auto &c = m_frame.Connection();
        // One guid has a sector row, and the other has none.
        const QString guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        const QString orphan = QStringLiteral("{99999999-2222-3333-4444-555555555555}");
        QVERIFY2(c.Execute(QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                          "('%1',5,1,'Участок 1',1,0)")
                               .arg(guid)),
                 qPrintable(c.Errors().GetText()));
        // Three addresses for each guid, six rows in all.
        for (const QString &g : {guid, orphan})
            for (int house = 1; house <= 3; ++house)
                QVERIFY2(c.Execute(QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                                  "values ('%1',5,'37000001000','0001',%2,'')")
                                       .arg(g)
                                       .arg(house)),
                         qPrintable(c.Errors().GetText()));
        QVERIFY(c.Commit());

        // With false it shows only that one message.
        m_backup->CleanUp(false);
        QCOMPARE(m_frame.Ui().ShownTexts("message"), QStringList{QStringLiteral("Не выбрано ЛПУ!")});
        // Cancel on the confirmation leaves all six addresses.
        m_frame.Ui().Answers.enqueue(mrCancel);
        m_backup->CleanUp(true);
        QCOMPARE(Count("select count(*) from ma_addr"), 6);
        // OK removes the addresses of the guid without a sector and then shows the done message.
        m_frame.Ui().Answers.enqueue(mrOk);
        m_backup->CleanUp(true);
        QCOMPARE(m_frame.Ui().ShownTexts("message").last(), QStringLiteral("Выполнено!"));
        QCOMPARE(m_frame.Connection().GetValue("select list(distinct guid) from ma_addr").toString(), guid);
        // The three calls refresh the lists twice in all.
        QCOMPARE(m_refreshed, 2);
    }
};

// Runs without a GUI; dialogs are recorded by the frame's UI and answered from its queue.
QTEST_GUILESS_MAIN(TestClassBackup)
#include "tst_ClassBackup.moc"
