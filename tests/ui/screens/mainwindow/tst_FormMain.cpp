// The main window: as far as the start needs it (its caption, the settings
// it creates, the program entry running it: shown after a good start, never
// after a failed one), and at work over a real database, driven by its keys
// and menu items (the selections kept between runs, the keys of the address
// tabs, the show-all box, the list of institutions with sectors and the
// checks before an export).

#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/CodecUnit.h"
#include "startup/ProgramEntryUnit.h"
#include "startup/dmod.h"
#include "support/KeyboardUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/MnemonicsUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/RegistryWorldUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestPathsUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"
#include "ui/screens/addresses/FormSectorAddrHSUnit.h"
#include "ui/screens/mainwindow/main.h"
#include "ui/screens/merges/FormSectUnionUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"
#include "ui/screens/selectors/FrameSelectSectorUnit.h"

#include "QuorvanelVersion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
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

const QString kGone = QStringLiteral("{10000000-0000-0000-0000-0000000000FF}");

// The selections as the settings file keeps them between runs.
void SaveSelections(const QString &lpu, const QString &sector, const QString &tab)
{
    TClassMainSettings settings;
    settings.WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"), lpu);
    settings.WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector"), sector);
    settings.WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex"), tab);
}

void Press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, Qt::Key(key), modifiers);
}

QStringList Column(TFrameEhGrid4DS &grid, const QString &field)
{
    QStringList values;
    const int column = grid.FindColumn(field);
    for (int r = 0; r < grid.Model()->rowCount(); ++r)
        values << grid.Model()->index(r, column).data().toString();
    return values;
}

// A key to the focused control of the modal window, made active first:
// right after a nested window closed its shortcuts would miss the key.
void PressInModal(int key)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !modal->isActiveWindow()) {
        modal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(modal));
    }
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : modal, Qt::Key(key));
}

// A sector of a merge file of institution 5 (type 1), with its age category.
MergeFiles::TLeaves MergedSector(const QString &guid, int number, const QString &name, int atp)
{
    return {{"MCOD", "5"},
            {"IDSECT", QString::number(number)},
            {"NAMESECT", name},
            {"SECTYPE", "1"},
            {"ATP", QString::number(atp)},
            {"NUMEXPORT", "0"},
            {"DEFSECT", ""},
            {"GUID", guid},
            {"DOCT_SS", TRegistryWorld::kDoctor},
            {"DEPT_ID", "1"},
            {"DO_LPU", "2024-03-01T08:00:00"}};
}

// The date of the last backup as the settings keep it.
void BackedUpOn(const QString &date)
{
    TClassMainSettings().WriteParam(QStringLiteral("BackUpLast"), date);
}

} // namespace

class TestFormMain : public QObject {
    Q_OBJECT

    // A program folder alone for the start, the registries' world for the
    // window at work; each test starts the one it needs.
    TRegistryWorld m_fx;
    // The last backup's date the window finds at its start.
    QString m_backedUp;

    int RunProgram()
    {
        TClassProgramEntry entry([] { return std::unique_ptr<IMainWindow>(MakeObject<TFormMain>()); });
        return entry.Run();
    }

    // The window of a run over the fixture's database, shown and active.
    std::unique_ptr<TFormMain> Start()
    {
        BackedUpOn(m_backedUp);
        auto form = MakeObject<TFormMain>();
        form->AttachDatabase(&m_fx.Database());
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the main window did not become active");
        return form;
    }

    QStringList BoxTexts()
    {
        QStringList texts;
        for (const TShownItem &item : std::as_const(m_fx.Ui().Shown))
            texts << item.text;
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_fx.Start(TTestFrame::TWith::Folder), qPrintable(m_fx.Error));
        // A backup made today: the reminder stays out of the tests that do
        // not ask for it.
        m_backedUp = TClock::CurrentDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    void cleanup() { m_fx.Stop(); }

    void captionAndSettings()
    {
        auto form = MakeObject<TFormMain>();
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("Кварсель. v" QV_FILE_VERSION " от " QV_BUILD_DATE " [Quorvanel]"));
        QCOMPARE(form->RecordClass(), QStringLiteral("TFormMain"));
        QCOMPARE(form->Version, QStringLiteral("1.0.0.1"));
        QCOMPARE(form->VersionDates, QStringLiteral("11.11.2011"));
        // No missing-version box.
        QVERIFY(m_fx.Ui().Shown.isEmpty());

        // The settings of the run came with it, and wrote the version.
        QVERIFY(form->Settings);
        QVERIFY(!form->MainSettings().StopRequested);
        QCOMPARE(form->MainSettings().ProgramFolder, m_fx.Folder().Path());
        QFile ini(m_fx.Folder().File(QStringLiteral("QuorvanelSet.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(Codec::FromCp1251(ini.readAll()).contains(QStringLiteral("VER=" QV_FILE_VERSION)));
    }

    void goodStartShowsTheMainWindow()
    {
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), m_fx.Folder().File(QStringLiteral("quorvanel_emp.new"))));
        TShowCounter counter;
        qApp->installEventFilter(&counter);
        // The user closes the window once it is up.
        bool databaseHanded = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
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
        QCOMPARE(counter.Title, QStringLiteral("Кварсель. v" QV_FILE_VERSION " от " QV_BUILD_DATE " [Quorvanel]"));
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
        QCOMPARE(m_fx.Ui().InfoViews.size(), size_t(1));
        QVERIFY(
            m_fx.Ui().InfoViews.front()->lines.last().text.startsWith(QStringLiteral("Отсутствует файл базы данных:")));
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
        SetUi(&m_fx.Ui());

        QCOMPARE(status, TClassProgramEntry::ExitStartFailed);
        QVERIFY(!driver.TimedOut);
        QCOMPARE(driver.Handled, QStringList{QStringLiteral("TFormInfoView")});
        QCOMPARE(watch.Shown, 1);
        QVERIFY(waitingForTheUser);
        QVERIFY2(lastLine.startsWith(QStringLiteral("Отсутствует файл базы данных:")), qPrintable(lastLine));
        QCOMPARE(watch.MainShown, 0);
    }

    // clang-format off
    void restoresAndKeepsTheSelections_data()
    {
        QTest::addColumn<QString>("savedLpu");
        QTest::addColumn<QString>("savedSector");
        QTest::addColumn<QString>("savedTab");
        QTest::addColumn<int>("lpu");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<int>("tab");
        QTest::newRow("its own sector")               << "5"   << TRegistryWorld::kSecond  << "1"  << 5 << TRegistryWorld::kSecond << 1;
        QTest::newRow("another institution's sector") << "005" << TRegistryWorld::kForeign << "2"  << 5 << QString()               << 2;
        QTest::newRow("a sector deleted since")       << "5"   << kGone                    << "0"  << 5 << QString()               << 0;
        QTest::newRow("a negative tab")               << "5"   << TRegistryWorld::kFirst   << "-1" << 5 << TRegistryWorld::kFirst  << 0;
        QTest::newRow("a tab that does not exist")    << "5"   << TRegistryWorld::kFirst   << "7"  << 5 << TRegistryWorld::kFirst  << 0;
        QTest::newRow("nothing saved")                << ""    << ""                       << ""   << 0 << QString()               << 0;
    }
    // clang-format on
    // The institution, sector and tab of the last run come back; a sector
    // that is not the institution's is dropped, the institution kept. Alt+X
    // closes, and the next run finds what this one ended with.
    void restoresAndKeepsTheSelections()
    {
        QFETCH(QString, savedLpu);
        QFETCH(QString, savedSector);
        QFETCH(QString, savedTab);
        QFETCH(int, lpu);
        QFETCH(QString, sector);
        QFETCH(int, tab);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(savedLpu, savedSector, savedTab);
        for (int run = 0; run < 2; ++run) {
            auto form = Start();
            QCOMPARE(form->Lpu().IsEmpty() ? 0 : form->Lpu().CodeAsInt(), lpu);
            QCOMPARE(form->Sector().guid, sector);
            QCOMPARE(form->PageControl->currentIndex(), tab);
            // The sector offered next is the chosen institution's.
            QCOMPARE(form->Sector().Lpu().CodeAsInt(), form->Lpu().CodeAsInt());
            QCOMPARE(form->FrLpu->EditFrame->text().isEmpty(), lpu == 0);
            QCOMPARE(form->FrSector->EditFrame->text().isEmpty(), sector.isEmpty());
            // The list of the tab shows the sector's rows: as many as the
            // database holds for it.
            if (tab == TFormMain::tabHouses) {
                const QString count =
                    sector.isEmpty()
                        ? QStringLiteral("0")
                        : m_fx.Value(QStringLiteral("select count(*) from ma_addr where guid='%1'").arg(sector));
                QCOMPARE(QString::number(form->FormHS->FrGrid->ShownRecordCount()), count);
            }
            Press(form.get(), Qt::Key_X, Qt::AltModifier);
            QVERIFY(!form->isVisible());
        }
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    // A sector chosen with F11 in the sector registry, and a tab, are what
    // the next run starts with.
    void keepsASectorChosenWithF11()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), QString(), QStringLiteral("0"));
        {
            auto form = Start();
            QVERIFY(form->Sector().IsEmpty());
            TModalDriver driver;
            driver.Then([](QWidget *modal) {
                auto *registry = qobject_cast<TFormSectorReestr *>(modal);
                QVERIFY(registry);
                const int row = Column(*registry->FrGrid, QStringLiteral("guid")).indexOf(TRegistryWorld::kChild);
                QVERIFY(row >= 0);
                registry->FrGrid->View().GoToRow(row);
                QTest::keyClick(registry, Qt::Key_F9);
            });
            Press(form.get(), Qt::Key_F11);
            QVERIFY(!driver.TimedOut);
            QCOMPARE(driver.Handled, QStringList{QStringLiteral("TFormSectorReestr")});
            QCOMPARE(form->Sector().guid, TRegistryWorld::kChild);
            QCOMPARE(form->FormHS->FrGrid->ShownRecordCount(), 1);
            form->PageControl->setCurrentIndex(TFormMain::tabSettlements);
            form->close();
        }
        auto again = Start();
        QCOMPARE(again->Sector().guid, TRegistryWorld::kChild);
        QCOMPARE(again->PageControl->currentIndex(), int(TFormMain::tabSettlements));
    }

    void changeKeyOnlyOnTheHousesTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Все адреса") << int(TFormMain::tabHouses) << true;
        QTest::newRow("Улицы") << int(TFormMain::tabStreets) << false;
        QTest::newRow("Поселки") << int(TFormMain::tabSettlements) << false;
    }
    // F4 changes a house in the address dialog; on the tabs of whole
    // streets and settlements it does nothing at all.
    void changeKeyOnlyOnTheHousesTab()
    {
        QFETCH(int, tab);
        QFETCH(bool, opens);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QString::number(tab));
        const QStringList before = m_fx.Everything();
        auto form = Start();
        QCOMPARE(form->PageControl->currentIndex(), tab);
        TModalDriver driver(opens ? 5000 : 500);
        driver.Then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        Press(form.get(), Qt::Key_F4);
        if (opens) {
            QVERIFY(!driver.TimedOut);
            QCOMPARE(driver.Handled, QStringList{QStringLiteral("TFormGetAddress")});
        } else {
            QTest::qWait(100);
            QCOMPARE(driver.Pending(), 1);
            QVERIFY(driver.Handled.isEmpty());
        }
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        QCOMPARE(m_fx.Everything(), before);
    }

    // clang-format off
    void tabKeysWorkFromAnywhere_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::newRow("Ctrl+Tab")            << 0 << int(Qt::Key_Tab)      << int(Qt::ControlModifier)                   << 1;
        QTest::newRow("Ctrl+Tab, round")     << 2 << int(Qt::Key_Tab)      << int(Qt::ControlModifier)                   << 0;
        QTest::newRow("Ctrl+PgDown")         << 1 << int(Qt::Key_PageDown) << int(Qt::ControlModifier)                   << 2;
        QTest::newRow("Ctrl+Shift+Tab")      << 1 << int(Qt::Key_Backtab)  << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl+Shift+Tab, round") << 0 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+PgUp")           << 2 << int(Qt::Key_PageUp)   << int(Qt::ControlModifier)                   << 1;
    }
    // clang-format on
    // The tabs change from the institution's field as well as from the tab
    // bar, and the keys that follow go to the list of the new tab.
    void tabKeysWorkFromAnywhere()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QString::number(from));
        auto form = Start();
        QCOMPARE(form->PageControl->currentIndex(), from);
        form->FrLpu->EditFrame->setFocus();
        QTRY_VERIFY(form->FrLpu->EditFrame->hasFocus());
        Press(form.get(), key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form->PageControl->currentIndex(), to);
        QTRY_VERIFY(form->ActiveList()->FrGrid->Grid()->hasFocus());
    }

    // clang-format off
    void showAllRefusesSectorWork_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        const QString remove = QStringLiteral("Для выполнения данной операции\r\nнеобходимо убрать опцию:\r\n\"Показать все участки\"");
        QTest::newRow("F2 adds")           << int(Qt::Key_F2)  << remove;
        QTest::newRow("F3 deletes")        << int(Qt::Key_F3)  << remove;
        QTest::newRow("F11 picks a sector")<< int(Qt::Key_F11) << QStringLiteral("Снимите опцию \"Показать все участки\"");
    }
    // clang-format on
    // F12 shows the addresses of every sector of the institution, its panel
    // yellow; adding, deleting and choosing a sector are refused meanwhile.
    // F12 again brings the sector back.
    void showAllRefusesSectorWork()
    {
        QFETCH(int, key);
        QFETCH(QString, message);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QStringLiteral("0"));
        const QStringList before = m_fx.Everything();
        auto form = Start();
        QCOMPARE(form->FormHS->FrGrid->ShownRecordCount(), 3);
        Press(form.get(), Qt::Key_F12);
        QVERIFY(form->CBShowAll->isChecked());
        QVERIFY(form->PanelShowAll->autoFillBackground());
        QCOMPARE(form->PanelShowAll->palette().color(QPalette::Window), QColor(Qt::yellow));
        QCOMPARE(QString::number(form->FormHS->FrGrid->ShownRecordCount()),
                 m_fx.Value(QStringLiteral("select count(*) from ma_addr where lpunpp=5")));

        TModalDriver driver(500);
        driver.Then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        Press(form.get(), key);
        QTest::qWait(100);
        QCOMPARE(driver.Pending(), 1);
        QCOMPARE(BoxTexts(), QStringList{message});
        QCOMPARE(form->Sector().guid, TRegistryWorld::kFirst);
        QCOMPARE(m_fx.Everything(), before);

        Press(form.get(), Qt::Key_F12);
        QVERIFY(!form->CBShowAll->isChecked());
        QVERIFY(!form->PanelShowAll->autoFillBackground());
        QCOMPARE(form->FormHS->FrGrid->ShownRecordCount(), 3);
    }

    // clang-format off
    void listsInstitutionsWithSectors_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<bool>("applications");
        QTest::addColumn<QStringList>("rows"); // lpunpp:cntsect:cntaddr:cntappl
        QTest::newRow("sectors, no applications") << true  << false << QStringList{"5:4:6:0", "12:1:1:0"};
        QTest::newRow("applications, no sectors") << false << true  << QStringList{"5:0:0:2"};
        QTest::newRow("both")                     << true  << true  << QStringList{"5:4:6:2", "12:1:1:0"};
        QTest::newRow("neither")                  << false << false << QStringList();
    }
    // clang-format on
    // "Список ЛПУ с участками" lists every institution code with sectors or
    // applications; confirming another one than the chosen makes it the
    // chosen institution, without a sector. With neither a message says so.
    void listsInstitutionsWithSectors()
    {
        QFETCH(bool, sectors);
        QFETCH(bool, applications);
        QFETCH(QStringList, rows);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        QStringList changes;
        if (!sectors)
            changes << QStringLiteral("delete from ma_addr") << QStringLiteral("delete from ma_sector");
        if (applications)
            for (int n = 1; n <= 2; ++n)
                changes << QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,npolis,fam,im,w,dr,d_at) "
                                          "values ('{A0000000-0000-0000-0000-00000000000%1}',5,1,3,'370000000000000%1',"
                                          "'ИВАНОВ','ИВАН',1,'1980-01-01','2024-01-01')")
                               .arg(n);
        QVERIFY2(m_fx.Run(changes), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), sectors ? TRegistryWorld::kFirst : QString(), QStringLiteral("0"));
        auto form = Start();

        QStringList listed;
        TModalDriver driver(rows.isEmpty() ? 500 : 5000);
        driver.Then([&listed](QWidget *modal) {
            auto *list = qobject_cast<TFormGridView *>(modal);
            QVERIFY(list);
            TFrameEhGrid4DS &grid = *list->FrGrid;
            const QStringList codes = Column(grid, QStringLiteral("lpunpp"));
            for (int r = 0; r < codes.size(); ++r)
                listed << QStringList{codes.at(r), Column(grid, QStringLiteral("cntsect")).at(r),
                                      Column(grid, QStringLiteral("cntaddr")).at(r),
                                      Column(grid, QStringLiteral("cntappl")).at(r)}
                              .join(QLatin1Char(':'));
            // The last row: institution 12 when it has sectors.
            grid.View().GoToRow(static_cast<int>(codes.size()) - 1);
            QTest::keyClick(modal, Qt::Key_F9);
        });
        form->BBLpuList->click();
        if (rows.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(driver.Pending(), 1);
            QCOMPARE(BoxTexts(), QStringList{QStringLiteral(
                                     "Не обнаружено ни одного введенного участка\r\nили заявления ни для одного ЛПУ")});
            return;
        }
        QVERIFY(!driver.TimedOut);
        QCOMPARE(listed, rows);
        const int chosen = rows.last().section(QLatin1Char(':'), 0, 0).toInt();
        QCOMPARE(form->Lpu().CodeAsInt(), chosen);
        QCOMPARE(form->Sector().IsEmpty(), chosen != 5 || !sectors);
        QCOMPARE(form->Sector().Lpu().CodeAsInt(), chosen);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    // clang-format off
    void exportNeedsAFundHolder_data()
    {
        QTest::addColumn<QString>("lpu");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal"); // "text|title" of the box; empty: allowed
        const QString master = QStringLiteral("Можно отгружать участки только для ЛПУ-фондодержателей!|Ошибка");
        QTest::newRow("merge file, not a fund holder")   << "12" << 1 << QString();
        QTest::newRow("everything, not a fund holder")   << "12" << 2 << master;
        QTest::newRow("doctors only, not a fund holder") << "12" << 3 << master;
        QTest::newRow("everything, a fund holder")       << "5"  << 2 << QString();
        QTest::newRow("doctors only, a fund holder")     << "5"  << 3 << QString();
        QTest::newRow("no institution")                  << ""   << 1 << QStringLiteral("Не выбрано ЛПУ!|Внимание");
    }
    // clang-format on
    // The exports to the fund are refused for an institution that is not a
    // fund holder; the merge file is not.
    void exportNeedsAFundHolder()
    {
        QFETCH(QString, lpu);
        QFETCH(int, kind);
        QFETCH(QString, refusal);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(lpu, QString(), QStringLiteral("0"));
        auto form = Start();
        QCOMPARE(form->Lpu().IsEmpty(), lpu.isEmpty());
        const QStringList before = m_fx.Everything();
        QAction *item = kind == 1 ? form->NExportMerge : kind == 2 ? form->NExportAll : form->NExportDoctDept;
        TModalDriver driver(refusal.isEmpty() ? 5000 : 500);
        driver.Then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        item->trigger();
        const QStringList refusals = {QStringLiteral("Можно отгружать участки только для ЛПУ-фондодержателей!"),
                                      QStringLiteral("Не выбрано ЛПУ!")};
        QStringList refused;
        for (const TShownItem &shown : std::as_const(m_fx.Ui().Shown))
            if (refusals.contains(shown.text))
                refused << shown.text + QLatin1Char('|') + shown.title;
        QCOMPARE(refused, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!refusal.isEmpty())
            QCOMPARE(m_fx.Everything(), before);
    }

    // clang-format off
    void remindsOfABackupWhenDue_data()
    {
        QTest::addColumn<int>("daysAgo"); // -1: never backed up
        QTest::addColumn<bool>("asked");
        QTest::newRow("never")        << -1 << true;
        QTest::newRow("46 days ago")  << 46 << true;
        QTest::newRow("45 days ago")  << 45 << false;
        QTest::newRow("today")        << 0  << false;
    }
    // clang-format on
    // Once the window is up it offers a backup after 45 days; declining
    // keeps the date, so it asks again next time.
    void remindsOfABackupWhenDue()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, asked);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        const QString last =
            daysAgo < 0 ? QString() : TClock::CurrentDate().addDays(-daysAgo).toString(QStringLiteral("dd.MM.yyyy"));
        m_backedUp = last;
        auto form = Start();
        QTest::qWait(50);
        QStringList questions;
        for (const TShownItem &shown : std::as_const(m_fx.Ui().Shown))
            if (shown.text.startsWith(QStringLiteral("Обнаружено, что с момента последнего")))
                questions << shown.title;
        QCOMPARE(questions, asked ? QStringList{QStringLiteral("Выбор")} : QStringList());
        QCOMPARE(TClassMainSettings().ReadParam(QStringLiteral("BackUpLast")), last);
    }

    // clang-format off
    void menuItemsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("item");   // the action's object name
        QTest::addColumn<QString>("lpu");    // the institution chosen
        QTest::addColumn<QString>("window"); // the class of the modal window it opens
        QTest::newRow("applications")           << "NAppl"     << "5" << "TFormMAAppl";
        QTest::newRow("address list report")    << "NReport1"  << "5" << "TFormFrameArray";
        QTest::newRow("not optimal report")     << "NReport2"  << "5" << "TFormFrameArray";
        QTest::newRow("backup settings")        << "NSettings" << ""  << "TFormBackupSettings";
    }
    // clang-format on
    // Each item reaches its screen; Esc closes it and leaves the data alone.
    void menuItemsOpenTheirScreens()
    {
        QFETCH(QString, item);
        QFETCH(QString, lpu);
        QFETCH(QString, window);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(lpu, lpu.isEmpty() ? QString() : TRegistryWorld::kFirst, QStringLiteral("0"));
        auto form = Start();
        const QStringList before = m_fx.Everything();
        auto *action = form->findChild<QAction *>(item);
        QVERIFY(action);
        TModalDriver driver;
        driver.Then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        action->trigger();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(driver.Handled, QStringList{window});
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        QCOMPARE(m_fx.Everything(), before);
    }

    // "Справка по заявлениям" is the application list's own help.
    void applicationsHelp()
    {
        auto form = MakeObject<TFormMain>();
        form->NHelpAppl->trigger();
        QCOMPARE(m_fx.Ui().InfoViews.size(), size_t(1));
        const auto &help = *m_fx.Ui().InfoViews.front();
        QCOMPARE(help.caption, QStringLiteral("Справка по заявлениям"));
        QCOMPARE(help.lines.value(0).text, QStringLiteral("Последовательность прикрепления людей по заявлениям:"));
        QCOMPARE(help.shown, (QVector<QPair<bool, bool>>{{true, true}}));
    }

    // clang-format off
    void cleanUpRemovesAddressesOfNoSector_data()
    {
        QTest::addColumn<QString>("lpu");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");     // the last box shown
        QTest::addColumn<bool>("removed");
        QTest::newRow("confirmed")       << "5" << int(mrOk)     << "Выполнено!"      << true;
        QTest::newRow("declined")        << "5" << int(mrCancel) << "Будет выполнена" << false;
        QTest::newRow("no institution")  << ""  << int(mrOk)     << "Не выбрано ЛПУ!" << false;
    }
    // clang-format on
    void cleanUpRemovesAddressesOfNoSector()
    {
        QFETCH(QString, lpu);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(bool, removed);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        const QString orphan = QStringLiteral("{0A000000-0000-0000-0000-000000000001}");
        QVERIFY2(m_fx.Run({QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                          "select '%1',lpunpp,city_id,street_id,house,ind_house from ma_addr "
                                          "where guid='%2' rows 1")
                               .arg(orphan, TRegistryWorld::kFirst)}),
                 qPrintable(m_fx.Error));
        const auto count = [this](const QString &where) {
            return m_fx.Rows(QStringLiteral("select count(*) from ma_addr where ") + where).value(0).toInt();
        };
        const int kept = count(QStringLiteral("guid<>'") + orphan + QLatin1Char('\''));
        SaveSelections(lpu, QString(), QStringLiteral("0"));
        auto form = Start();
        m_fx.Ui().Answers.enqueue(answer);
        form->NCleanUp->trigger();
        QVERIFY(!m_fx.Ui().Shown.isEmpty());
        QVERIFY2(m_fx.Ui().Shown.last().text.startsWith(box), qPrintable(m_fx.ShownText()));
        QCOMPARE(count(QStringLiteral("guid='") + orphan + QLatin1Char('\'')), removed ? 0 : 1);
        QCOMPARE(count(QStringLiteral("guid<>'") + orphan + QLatin1Char('\'')), kept);
    }

    // "Загрузка справочников" with the demo set: the three tables filled,
    // and the institution chooser finds the demo's institutions.
    void loadsTheDemoReferences()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        auto form = Start();
        m_fx.Ui().Files.enqueue(TestPaths::Demo("references.zip"));
        form->NLoadRef->trigger();
        QVERIFY(!m_fx.Ui().InfoViews.empty());
        const QStringList log = m_fx.Ui().InfoViews.back()->Texts();
        QVERIFY2(log.filter(QStringLiteral("Загружается файл - ")).size() == 3, qPrintable(log.join('\n')));
        for (const QString &table : {QStringLiteral("lpu"), QStringLiteral("city"), QStringLiteral("street")})
            QVERIFY2(m_fx.Rows(QStringLiteral("select count(*) from ") + table).value(0).toInt() > 0,
                     qPrintable(table));
        QCOMPARE(m_fx.Rows(QStringLiteral("select count(*) from city where city_id not starting with '37'")),
                 QStringList{QStringLiteral("0")});
    }

    // Every menu of the bar and every item of its menus has its letter,
    // none twice in one menu, and reads as it always has.
    // clang-format off
    void menusHaveTheirLetters_data()
    {
        QTest::addColumn<QString>("menu"); // the menu's object name; empty: the bar
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("the bar") << "" << QStringList{"Файл", "Операции", "Сервис", "Отчеты", "Помощь"};
        QTest::newRow("Файл") << "NFile" << QStringList{"Выход"};
        QTest::newRow("Операции") << "NOper" << QStringList{
            "Подача заявок о прикреплении по справкам", "Реестр участков", "Реестр врачей",
            "Реестр подразделений ЛПУ", "Загрузить адреса из файла...",
            "Отгрузить участки в файл для слияния (не в ФОМС!)",
            "Загрузить данные по участкам из файла слияния", "В ФОМС: Выгрузить только обновления по врачам\\подр-ям",
            "В ФОМС: Выгрузить для отправки ВСЕ данные по участкам"};
        QTest::newRow("Сервис") << "NService" << QStringList{
            "Загрузка справочников", "Выполнить резервирование БД", "Очистка \"мусорных\" записей",
            "Проверить файл по XSD-схеме", "Настройки"};
        QTest::newRow("Отчеты") << "NReports" << QStringList{
            "Список адресов на участке", "Список неоптимизированных адресов"};
        QTest::newRow("Помощь") << "NHelpMenu" << QStringList{
            "Справка по участкам", "Справка по заявлениям", "Удаленное управление", "О программе"};
    }
    // clang-format on
    void menusHaveTheirLetters()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, texts);
        auto form = MakeObject<TFormMain>();
        QStringList marked;
        if (menu.isEmpty()) {
            marked = Mnemonics::Texts(*form->MainMenu);
        } else {
            auto *items = form->findChild<QMenu *>(menu);
            QVERIFY(items);
            marked = Mnemonics::Texts(*items);
        }
        QCOMPARE(Mnemonics::Plain(marked), texts);
        const QStringList faults = Mnemonics::Faults(marked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // clang-format off
    void altAndALetterOpensAMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("letter");
        QTest::newRow("Файл")     << "NFile"     << "ф";
        QTest::newRow("Операции") << "NOper"     << "о";
        QTest::newRow("Сервис")   << "NService"  << "р";
        QTest::newRow("Отчеты")   << "NReports"  << "т";
        QTest::newRow("Помощь")   << "NHelpMenu" << "п";
    }
    // clang-format on
    // Alt and the letter of a menu open it, from wherever the focus is;
    // Esc closes it again.
    void altAndALetterOpensAMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QString, letter);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QStringLiteral("0"));
        auto form = Start();
        auto *items = form->findChild<QMenu *>(menu);
        QVERIFY(items);
        form->FormHS->FrGrid->Grid()->setFocus();
        QTRY_VERIFY(form->FormHS->FrGrid->Grid()->hasFocus());
        Mnemonics::Press(form.get(), letter.at(0), true);
        QTRY_VERIFY(items->isVisible());
        QTest::keyClick(items, Qt::Key_Escape);
        QTRY_VERIFY(!items->isVisible());
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    // Alt pressed and released alone marks the first menu of the bar; the
    // arrows walk on, Enter opens the menu marked, Esc leaves the bar.
    void altAloneMarksTheFirstMenu()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QStringLiteral("0"));
        auto form = Start();
        form->FormHS->FrGrid->Grid()->setFocus();
        QTRY_VERIFY(form->FormHS->FrGrid->Grid()->hasFocus());
        QVERIFY(form->MainMenu->activeAction() == nullptr);
        Press(form.get(), Qt::Key_Alt);
        QTRY_VERIFY(form->MainMenu->activeAction() == form->NFile->menuAction());
        QTest::keyClick(form->MainMenu, Qt::Key_Right);
        QCOMPARE(form->MainMenu->activeAction(), form->NOper->menuAction());
        QTest::keyClick(form->MainMenu, Qt::Key_Return);
        QTRY_VERIFY(form->NOper->isVisible());
        QTest::keyClick(form->NOper, Qt::Key_Escape);
        QTRY_VERIFY(!form->NOper->isVisible());
        QTest::keyClick(form->MainMenu, Qt::Key_Escape);
        QTRY_VERIFY(form->MainMenu->activeAction() == nullptr);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    // In an open menu the letter of an item runs it: Alt+П, З is the help
    // of the applications.
    void aLetterInAnOpenMenuRunsItsItem()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QStringLiteral("0"));
        auto form = Start();
        Mnemonics::Press(form.get(), QChar(u'п'), true);
        QTRY_VERIFY(form->NHelpMenu->isVisible());
        Mnemonics::Press(form->NHelpMenu, QChar(u'з'), false);
        QTRY_COMPARE(m_fx.Ui().InfoViews.size(), size_t(1));
        QCOMPARE(m_fx.Ui().InfoViews.front()->caption, QStringLiteral("Справка по заявлениям"));
        QTRY_VERIFY(!form->NHelpMenu->isVisible());
    }

    // clang-format off
    void refusalsAreWarnings_data()
    {
        QTest::addColumn<QString>("lpu");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        const QString noSectors = QStringLiteral(
            "Не обнаружено ни одного участка для ЛПУ!\r\nКаждое новое заявление должно быть отнесено\r\nк "
            "какому-либо из них. Для продолжения работы\r\nпросмотрите список участков(F11) и внесите\r\n"
            "необходимые изменения.");
        QTest::newRow("F10 without an institution") << ""  << int(Qt::Key_F10) << "Необходимо выбрать ЛПУ!";
        QTest::newRow("F10 without sectors")        << "1" << int(Qt::Key_F10) << noSectors;
        QTest::newRow("F11 without an institution") << ""  << int(Qt::Key_F11) << "Необходимо выбрать ЛПУ!";
        QTest::newRow("F2 without a sector")        << "5" << int(Qt::Key_F2)  << "Необходимо выбрать участок!";
        QTest::newRow("F3 without an institution")  << ""  << int(Qt::Key_F3)  << "Необходимо выбрать ЛПУ!";
    }
    // clang-format on
    // A key refused for want of a choice says so in the program's warning
    // box, titled "Внимание" as the menu items' refusals are.
    void refusalsAreWarnings()
    {
        QFETCH(QString, lpu);
        QFETCH(int, key);
        QFETCH(QString, text);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // Institution 1 has no sectors; none is chosen.
        SaveSelections(lpu, QString(), QStringLiteral("0"));
        auto form = Start();
        QCOMPARE(form->Lpu().IsEmpty(), lpu.isEmpty());
        Press(form.get(), key);
        QCOMPARE(m_fx.Ui().Shown.size(), 1);
        const TShownItem shown = m_fx.Ui().Shown.first();
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.title, QStringLiteral("Внимание"));
        QCOMPARE(shown.dlgType, mtWarning);

        // The same as an item's refusal.
        if (lpu.isEmpty()) {
            form->NSectorReestr->trigger();
            QCOMPARE(m_fx.Ui().Shown.size(), 2);
            QCOMPARE(m_fx.Ui().Shown.last().title, shown.title);
            QCOMPARE(m_fx.Ui().Shown.last().dlgType, shown.dlgType);
        }
    }

    // A merge that loads a file's sector into the chosen one changes its
    // age category: the window shows the sector as it is now.
    void showsTheChosenSectorAsAMergeLeftIt()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_fx.Folder().Path()));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QStringLiteral("0"));
        const QString source = m_fx.Folder().File("sectuni.xml");
        const QString archive = m_fx.Folder().File("SectUni_005_240305.zip");
        const QList<MergeFiles::TDocument> documents = {
            {"DS_DOC", "DS", {MergedSector(QStringLiteral("{20000000-0000-0000-0000-000000000005}"), 5, "ПЯТЫЙ", 2)}},
            {"DD_DOC", "DD", {}},
            {"DP_DOC", "DP", {}},
            {"DA_DOC", "DA", {}}};
        QVERIFY(MergeFiles::WriteSealed(source, MergeFiles::Text(MergeFiles::SectorsHeader(), documents)));
        QVERIFY(MergeFiles::Zip(archive, {{"sectuni_005_240305.xml", source}}));
        auto form = Start();
        QCOMPARE(form->Sector().atp, 0);
        m_fx.Ui().Files.enqueue(archive);
        TModalDriver driver(30000);
        driver.Then([](QWidget *modal) {
            auto *merge = qobject_cast<TFormSectUnion *>(modal);
            QVERIFY(merge);
            merge->SBLoadXMLFile->click();
            merge->BitBtnStart->click();
            PressInModal(Qt::Key_Escape);
        });
        form->NLoadMerge->trigger();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Value(QStringLiteral("select atp from ma_sector where guid='%1'").arg(TRegistryWorld::kFirst)),
                 QStringLiteral("2"));
        QCOMPARE(form->Sector().guid, TRegistryWorld::kFirst);
        QCOMPARE(form->Sector().atp, 2);
        TClassSector stored(&m_fx.Database());
        QVERIFY(stored.Load(TRegistryWorld::kFirst));
        QCOMPARE(form->FrSector->EditFrame->text(), stored.GetCaption(0));
    }

    // clang-format off
    void followsTheChosenSectorRenumbered_data()
    {
        QTest::addColumn<bool>("fromTheMenu"); // else F11, the registry left with Esc
        QTest::newRow("the registry of the menu") << true;
        QTest::newRow("the registry of F11")      << false;
    }
    // clang-format on
    // The chosen sector gets another number in the sector registry, and
    // with it a new GUID: the window shows it under its new number, with
    // its three addresses.
    void followsTheChosenSectorRenumbered()
    {
        QFETCH(bool, fromTheMenu);
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        SaveSelections(QStringLiteral("5"), TRegistryWorld::kFirst, QStringLiteral("0"));
        auto form = Start();
        QCOMPARE(form->FormHS->FrGrid->ShownRecordCount(), 3);
        TModalDriver driver;
        driver.Then([](QWidget *modal) {
            auto *registry = qobject_cast<TFormSectorReestr *>(modal);
            QVERIFY(registry);
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            const int row = Column(*registry->FrGrid, QStringLiteral("guid")).indexOf(TRegistryWorld::kFirst);
            QVERIFY(row >= 0);
            registry->FrGrid->View().GoToRow(row);
            registry->FrGrid->Grid()->setFocus();
            PressInModal(Qt::Key_F4);
            PressInModal(Qt::Key_Escape);
        });
        driver.Then([](QWidget *modal) {
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            auto *dialog = qobject_cast<TFormFrameArray *>(modal);
            QVERIFY(dialog);
            auto *number = qobject_cast<TFrameBaseEdit *>(dialog->FrArray->Frames.at(1));
            QVERIFY(number);
            QCOMPARE(number->Text(), QStringLiteral("5"));
            number->EditFrame->setFocus();
            number->EditFrame->selectAll();
            TKeyboard::Type(number->EditFrame, QStringLiteral("7"));
            PressInModal(Qt::Key_F9);
        });
        if (fromTheMenu)
            form->NSectorReestr->trigger();
        else
            Press(form.get(), Qt::Key_F11);
        QVERIFY(!driver.TimedOut);
        QCOMPARE(driver.Handled, QStringList({QStringLiteral("TFormSectorReestr"), QStringLiteral("TFormFrameArray")}));
        const QString renumbered =
            m_fx.Value(QStringLiteral("select guid from ma_sector where lpunpp=5 and sectype_id=1 and idsect=7"));
        QVERIFY(!renumbered.isEmpty() && renumbered != TRegistryWorld::kFirst);
        QCOMPARE(form->Sector().guid, renumbered);
        QCOMPARE(form->Sector().idsect, 7);
        QVERIFY2(form->FrSector->EditFrame->text().contains(QStringLiteral("№7]")),
                 qPrintable(form->FrSector->EditFrame->text()));
        QCOMPARE(form->FormHS->FrGrid->ShownRecordCount(), 3);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        // The next run starts with it.
        form->close();
        form.reset();
        QCOMPARE(Start()->Sector().guid, renumbered);
    }

    // "Проверить файл по XSD-схеме": the file the user chooses is checked
    // and the findings, one a line, stay in the information window; no
    // choice, no window.
    void checksTheChosenExchangeFile()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        auto form = Start();
        const QString file = m_fx.Folder().File("sectors.xml");
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("<MAIN>") > 0);
        broken.close();

        m_fx.Ui().Files.enqueue(file);
        form->NCheckXsd->trigger();
        QCOMPARE(m_fx.Ui().Shown.last().kind, QStringLiteral("file"));
        QCOMPARE(m_fx.Ui().InfoViews.size(), size_t(1));
        const TInfoRecord &view = *m_fx.Ui().InfoViews.front();
        QCOMPARE(view.caption, QStringLiteral("Проверка файла обмена"));
        QCOMPARE(view.lines.size(), 1);
        QVERIFY2(view.lines.first().text.startsWith(file + ": Файл не читается как файл обмена"),
                 qPrintable(view.lines.first().text));
        QCOMPARE(view.lines.first().colour, Colors::clRed);
        QCOMPARE(view.shown, (QVector<QPair<bool, bool>>{{true, true}}));

        form->NCheckXsd->trigger();
        QCOMPARE(m_fx.Ui().InfoViews.size(), size_t(1));
    }
};

QTEST_MAIN(TestFormMain)
#include "tst_FormMain.moc"
