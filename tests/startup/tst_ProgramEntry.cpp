// The program entry: one running copy per program folder, a failed start
// ends with a non-zero status and shows no window, a good one runs the main
// window on the attached database. The main window stands in as a recorder
// here; the real one has a test of its own.

#include "database/ClassConnectionBaseUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/CodecUnit.h"
#include "startup/ProgramEntryUnit.h"
#include "startup/SingleInstanceUnit.h"
#include "startup/dmod.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestPathsUnit.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kDb = QStringLiteral("quorvanel.gdb");
const QString kTemplate = QStringLiteral("quorvanel_emp.new");

// What happened to the main window of one run.
struct TWindowLog {
    int created = 0;
    int executed = 0;
    TComponent *database = nullptr;
    bool dataModuleAliveWhileRunning = false;
};

class TRecordingMainWindow : public IMainWindow {
public:
    // endAtOnce: the program is asked to end while it is still starting.
    TRecordingMainWindow(TWindowLog &log, int status, int endAtOnce = -1) : m_log(log), m_status(status)
    {
        ++m_log.created;
        m_settings = MakeObject<TClassMainSettings>();
        if (endAtOnce >= 0)
            TClassProgramEntry::RequestEnd(endAtOnce);
    }
    TClassMainSettings &MainSettings() override { return *m_settings; }
    void AttachDatabase(TComponent *database) override { m_log.database = database; }
    int Execute() override
    {
        ++m_log.executed;
        m_log.dataModuleAliveWhileRunning = TDM::Instance() && TDM::Instance()->MainConnection()->GetConnected();
        return m_status;
    }

private:
    TWindowLog &m_log;
    int m_status;
    std::unique_ptr<TClassMainSettings> m_settings;
};

QString ReadSettings(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? Codec::FromCp1251(f.readAll()) : QString();
}

} // namespace

class TestProgramEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestProgramFolder> m_folder;
    TWindowLog m_window;

    void PlaceTemplate()
    {
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), m_folder->File(kTemplate)));
        QFile::setPermissions(m_folder->File(kTemplate), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    int RunEntry(int windowStatus = 0)
    {
        TClassProgramEntry entry(
            [this, windowStatus] { return std::make_unique<TRecordingMainWindow>(m_window, windowStatus); });
        return entry.Run();
    }

    void VerifyRefused()
    {
        QCOMPARE(m_ui->Beeps, 1);
        QCOMPARE(m_ui->Shown.size(), 1);
        const TShownItem &box = m_ui->Shown.first();
        QCOMPARE(box.kind, QStringLiteral("message"));
        QCOMPARE(box.text, QStringLiteral("Программа \"Кварсель\" уже запущена."));
        QCOMPARE(box.title, QStringLiteral("Внимание"));
        QCOMPARE(box.buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(box.dlgType, mtWarning);
        // Nothing was created: no settings, no data module, no log.
        QCOMPARE(m_window.created, 0);
        QVERIFY(m_ui->InfoViews.empty());
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_folder = std::make_unique<TTestProgramFolder>();
        m_window = TWindowLog();
    }

    void cleanup()
    {
        m_folder.reset();
        m_ui.reset();
    }

    void goodStartRunsTheWindowOnTheDatabase()
    {
        PlaceTemplate();
        QCOMPARE(RunEntry(0), 0);
        QCOMPARE(m_window.created, 1);
        QCOMPARE(m_window.executed, 1);
        QVERIFY(m_window.database != nullptr);
        QVERIFY(m_window.dataModuleAliveWhileRunning);
        // Everything is gone afterwards, the lock included.
        QVERIFY(TDM::Instance() == nullptr);
        TClassSingleInstance next(m_folder->Path());
        QVERIFY(next.Acquire());
    }

    void windowStatusIsTheExitStatus()
    {
        PlaceTemplate();
        QCOMPARE(RunEntry(3), 3);
    }

    void endRequestedWhileStartingSkipsTheWindow()
    {
        PlaceTemplate();
        TClassProgramEntry entry([this] { return std::make_unique<TRecordingMainWindow>(m_window, 0, 143); });
        QCOMPARE(entry.Run(), 143);
        QCOMPARE(m_window.executed, 0);
        // The start itself went through: the database was made and detached.
        QVERIFY(QFile::exists(m_folder->File(kDb)));
        QVERIFY(TDM::Instance() == nullptr);
        // The request belongs to that run only.
        QCOMPARE(RunEntry(0), 0);
        QCOMPARE(m_window.executed, 1);
    }

    void failedStartEndsWithoutTheWindow()
    {
        // No database and no template: step "Проверка доступа к БД..." fails.
        const int status = RunEntry();
        QCOMPARE(status, TClassProgramEntry::ExitStartFailed);
        QVERIFY(status != 0);
        QCOMPARE(m_window.created, 1);
        QCOMPARE(m_window.executed, 0);
        QVERIFY(m_window.database == nullptr);
        QCOMPARE(m_ui->InfoViews.size(), size_t(1));
        QCOMPARE(m_ui->InfoViews.front()->lines.last().colour, Colors::clRed);
    }

    void secondCopyInTheSameFolderIsRefused()
    {
        PlaceTemplate();
        TClassSingleInstance first(m_folder->Path());
        QVERIFY(first.Acquire());
        QCOMPARE(RunEntry(), 0);
        VerifyRefused();
        QVERIFY(QFile::exists(m_folder->File(kTemplate)));
        QVERIFY(!QFile::exists(m_folder->File(kDb)));
    }

    void anotherFolderIsAnotherProgram()
    {
        TTestProgramFolder other;
        TClassSingleInstance first(other.Path());
        QVERIFY(first.Acquire());
        TClassSingleInstance second(m_folder->Path());
        QVERIFY(second.Acquire());
    }

    // The running program is a real second process here: it holds the
    // folder while its start-up log waits for the user.
    void runningProgramRefusesTheSecondStart()
    {
        PlaceTemplate();
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANEL_HOME"), m_folder->Path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(TestPaths::DesktopProgram(), QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

        // Up: it has made its database and written its run records; the log
        // of the first start now waits for the user to close it.
        const QString settingsFile = m_folder->File(QStringLiteral("QuorvanelSet.ini"));
        QTRY_VERIFY_WITH_TIMEOUT(ReadSettings(settingsFile).contains(QStringLiteral("V1_2_0_1=1")), 30000);
        QCOMPARE(program.state(), QProcess::Running);
        const QString settingsBefore = ReadSettings(settingsFile);

        QCOMPARE(RunEntry(), 0);
        VerifyRefused();
        QCOMPARE(ReadSettings(settingsFile), settingsBefore);
        QCOMPARE(program.state(), QProcess::Running);

        // The program dies without cleaning up; its lock is taken over.
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(QFile::exists(m_folder->File(TClassSingleInstance::LockName())));
        m_ui->Shown.clear();
        QCOMPARE(RunEntry(), 0);
        QCOMPARE(m_window.executed, 1);
        QVERIFY(m_ui->Shown.isEmpty());
        QVERIFY(ReadSettings(settingsFile).contains(QStringLiteral("LAUNCHCOUNTER=2")));
    }

    // The engine catches SIGTERM; the program must still end, and leave a
    // database and a folder the next start can use.
    void terminationSignalEndsTheProgram()
    {
        PlaceTemplate();
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANEL_HOME"), m_folder->Path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(TestPaths::DesktopProgram(), QStringList());
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
        const QString settingsFile = m_folder->File(QStringLiteral("QuorvanelSet.ini"));
        QTRY_VERIFY_WITH_TIMEOUT(ReadSettings(settingsFile).contains(QStringLiteral("V1_2_0_1=1")), 30000);

        program.terminate();
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 143);
        // Usually detached and unlocked in order; when the engine stopped
        // halfway the process ends at once, and the next start takes over.
        QCOMPARE(RunEntry(), 0);
        QCOMPARE(m_window.executed, 1);
    }
};

QTEST_GUILESS_MAIN(TestProgramEntry)
#include "tst_ProgramEntry.moc"
