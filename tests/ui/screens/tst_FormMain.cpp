// The main window as far as the start needs it: its caption, the settings it
// creates, and the program entry running it (shown after a good start,
// never shown after a failed one).

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/CodecUnit.h"
#include "startup/ProgramEntryUnit.h"
#include "startup/dmod.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"
#include "ui/screens/main.h"

#include "QuorvanelVersion.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the main windows that were shown.
class TShowCounter : public QObject {
public:
    int Shown = 0;
    QString Title;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *w = qobject_cast<TFormMain *>(watched)) {
                ++Shown;
                Title = w->windowTitle();
            }
        return false;
    }
};

// Counts the shows and hides of the start-up log, and the shows of the main
// window.
class TLogWatch : public QObject {
public:
    int Shown = 0;
    int Hidden = 0;
    int MainShown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        if (qobject_cast<TFormInfoView *>(watched))
            ++(event->type() == QEvent::Show ? Shown : Hidden);
        else if (qobject_cast<TFormMain *>(watched) && event->type() == QEvent::Show)
            ++MainShown;
        return false;
    }
};

} // namespace

class TestFormMain : public QObject {
    Q_OBJECT

    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestProgramFolder> m_folder;

    int RunProgram()
    {
        TClassProgramEntry entry([] { return std::unique_ptr<IMainWindow>(MakeObject<TFormMain>()); });
        return entry.Run();
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_folder = std::make_unique<TTestProgramFolder>();
    }

    void cleanup()
    {
        m_folder.reset();
        m_ui.reset();
    }

    void captionAndSettings()
    {
        auto form = MakeObject<TFormMain>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Кварсель. v1.9.0.6 от " QV_BUILD_DATE " [Quorvanel]"));
        QCOMPARE(form->RecordClass(), QStringLiteral("TFormMain"));
        QCOMPARE(form->Version, QStringLiteral("1.0.0.1"));
        QCOMPARE(form->VersionDates, QStringLiteral("11.11.2011"));
        // No missing-version box.
        QVERIFY(m_ui->Shown.isEmpty());

        // The settings of the run came with it, and wrote the version.
        QVERIFY(form->Settings);
        QVERIFY(!form->MainSettings().StopRequested);
        QCOMPARE(form->MainSettings().ProgramFolder, m_folder->Path());
        QFile ini(m_folder->File(QStringLiteral("QuorvanelSet.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(Codec::FromCp1251(ini.readAll()).contains(QStringLiteral("VER=1.9.0.6")));
    }

    void goodStartShowsTheMainWindow()
    {
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), m_folder->File(QStringLiteral("quorvanel_emp.new"))));
        TShowCounter counter;
        qApp->installEventFilter(&counter);
        // The user closes the window once it is up.
        bool databaseHanded = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TFormMain *>(w); form && form->isVisible()) {
                    databaseHanded = form->GetData() == TDM::Instance()->DatabaseComponent();
                    form->close();
                }
        });
        closer.start(20);
        QCOMPARE(RunProgram(), 0);
        qApp->removeEventFilter(&counter);
        QCOMPARE(counter.Shown, 1);
        QCOMPARE(counter.Title, QStringLiteral("Кварсель. v1.9.0.6 от " QV_BUILD_DATE " [Quorvanel]"));
        QVERIFY(databaseHanded);
    }

    void failedStartShowsNothing()
    {
        TShowCounter counter;
        qApp->installEventFilter(&counter);
        const int status = RunProgram();
        qApp->removeEventFilter(&counter);
        QCOMPARE(status, TClassProgramEntry::ExitStartFailed);
        QCOMPARE(counter.Shown, 0);
        QCOMPARE(m_ui->InfoViews.size(), size_t(1));
        QVERIFY(m_ui->InfoViews.front()->lines.last().text.startsWith(QStringLiteral("Отсутствует файл базы данных:")));
    }

    // A start that fails at once, with the real windows: its log appears
    // once and waits, modal, until the user closes it; the main window never
    // shows.
    void fastFailedStartShowsItsLogOnce()
    {
        TWidgetsUi widgets;
        SetUi(&widgets);
        TLogWatch watch;
        qApp->installEventFilter(&watch);
        TModalDriver driver(20000);
        bool waitingForTheUser = false;
        QString lastLine;
        driver.Then([&](QWidget *modal) {
            auto *log = qobject_cast<TFormInfoView *>(modal);
            waitingForTheUser = log && log->CanClose && watch.Hidden == 0;
            lastLine = log ? log->Line(log->LineCount() - 1) : QString();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        const int status = RunProgram();
        qApp->removeEventFilter(&watch);
        SetUi(m_ui.get());

        QCOMPARE(status, TClassProgramEntry::ExitStartFailed);
        QVERIFY(!driver.TimedOut);
        QCOMPARE(driver.Handled, QStringList{QStringLiteral("TFormInfoView")});
        QCOMPARE(watch.Shown, 1);
        QVERIFY(waitingForTheUser);
        QVERIFY2(lastLine.startsWith(QStringLiteral("Отсутствует файл базы данных:")), qPrintable(lastLine));
        QCOMPARE(watch.MainShown, 0);
    }
};

QTEST_MAIN(TestFormMain)
#include "tst_FormMain.moc"
