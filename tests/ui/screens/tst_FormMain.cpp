// The main window as far as the start needs it: its caption, the settings it
// creates, and the program entry running it (shown after a good start,
// never shown after a failed one).

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/CodecUnit.h"
#include "startup/ProgramEntryUnit.h"
#include "startup/dmod.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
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
};

QTEST_MAIN(TestFormMain)
#include "tst_FormMain.moc"
