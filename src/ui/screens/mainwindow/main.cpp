/*
 * The program's main window. It builds a selector row, three address lists embedded in tabs,
 * window-wide key actions and the menus, then binds everything to the database the first time it
 * is shown. setVisible runs Prepare once. Prepare restores the saved institution, sector and tab,
 * and gives each list pointers to the selectors' own institution and sector objects. A change of
 * institution, sector or the show-all box marks every list stale in m_stale. PageControlChange
 * then refreshes only the active stale list, so hidden lists run their statements when their tab
 * is opened. Add, change and delete pass through the window's actions, which check the selection
 * before triggering the list's own action.
 */
#include "ui/screens/mainwindow/main.h"

#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ProgramFolderUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/addresses/FormSectorAddrHSUnit.h"
#include "ui/screens/addresses/FormSectorAddrNPUnit.h"
#include "ui/screens/addresses/FormSectorAddrSTUnit.h"
#include "ui/screens/registries/FormRegistryUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"
#include "ui/screens/selectors/FrameSelectSectorUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

// Background of the institution edit, set in BuildControls.
const QColor kPaleGreen(0xCC, 0xFF, 0xCC);
// Text colour of the active tab, set by PageControlChange.
const QColor kNavy(0x00, 0x00, 0x80);

// Key in the "Forms" section that holds the sector's guid; RestoreSelections reads it and
// SaveSelections writes it.
QString SectorSettingName()
{
    return QStringLiteral("FormMain.Sector");
}

// Keeps an embedded list from reacting to being shown: a list window runs
// its statement and lets pending events through whenever it is shown, which
// inside the main window's own show (or at every change of tab) is the
// window's business: it refreshes the list of the active tab when that list
// no longer shows the current selection.
class TListShowGate : public QObject {
public:
    using QObject::QObject;

protected:
    // Only non-spontaneous Show events are swallowed: those Qt sends when the program shows a
    // widget, with its parent or on a change of tab. Show events from the window system still
    // pass. Returning true keeps the list's own show handling from running, so a list is refreshed
    // only through PageControlChange.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TFormMain::TFormMain(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormMain"), QStringLiteral("1.0.0.1"), QStringLiteral("11.11.2011"));
    setObjectName(QStringLiteral("FormMain"));
    TWidgetsUi::SetMainWindow(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1024, 700);
    FormStorageBase.Active = true;

    // Created before the builders and before Prepare, which reads OperatorId and the saved
    // selections from it.
    Settings = MakeObject<TClassMainSettings>();
    // The registries keep their column widths in the settings of the run.
    TFormRegistry::SetSettings(Settings.get());

    setWindowTitle(ProgramCaption());

    // The order matters. BuildControls creates the root layout and the widgets that BuildActions
    // connects to. BuildMenus reuses ActionExit and puts the menu bar into that layout. EmbedLists
    // needs PageControl and the window's ActionAdd, ActionEdit and ActionDel.
    BuildControls();
    BuildActions();
    BuildMenus();
    EmbedLists();
}

TFormMain::~TFormMain()
{
    // A run ended without closing the window (a signal) still keeps its
    // selections.
    if (!m_saved) {
        // m_saved is shared with done and set before saving, so the selections are written at most
        // once per run.
        m_saved = true;
        SaveSelections();
    }
    // The registries' settings pointer is reset only while it still points at this window's
    // Settings, which dies with the window.
    if (TFormRegistry::Settings() == Settings.get())
        TFormRegistry::SetSettings(nullptr);
}

// --- building -------------------------------------------------------------------------------

void TFormMain::BuildControls()
{
    // The root layout; BuildMenus later reaches it through layout() to place the menu bar.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(4);

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto *top = new QVBoxLayout(PanelTop);
    top->setContentsMargins(0, 4, 0, 0);
    top->setSpacing(2);

    auto *lpuRow = new QHBoxLayout();
    FrLpu = new TFrameSelectLpu(PanelTop);
    FrLpu->setObjectName(QStringLiteral("FrLpu"));
    QPalette green = FrLpu->EditFrame->palette();
    green.setColor(QPalette::Base, kPaleGreen);
    FrLpu->EditFrame->setPalette(green);
    BBLpuList = new QPushButton(QStringLiteral("Список ЛПУ с участками"), PanelTop);
    BBLpuList->setObjectName(QStringLiteral("BBLpuList"));
    // Not auto-default, so this button does not become the default one that Enter presses.
    BBLpuList->setAutoDefault(false);
    lpuRow->addWidget(FrLpu, 1);
    lpuRow->addWidget(BBLpuList);
    top->addLayout(lpuRow);

    auto *sectorRow = new QHBoxLayout();
    FrSector = new TFrameSelectSector(PanelTop);
    FrSector->setObjectName(QStringLiteral("FrSector"));
    TFrameBaseLabel::SetLabel(FrSector, QStringLiteral("Участок (F11):"));
    PanelShowAll = new QFrame(PanelTop);
    PanelShowAll->setObjectName(QStringLiteral("PanelShowAll"));
    QPalette yellow = PanelShowAll->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    PanelShowAll->setPalette(yellow);
    auto *showAll = new QHBoxLayout(PanelShowAll);
    showAll->setContentsMargins(6, 2, 6, 2);
    CBShowAll = new QCheckBox(QStringLiteral("Показать все участки (F12)"), PanelShowAll);
    CBShowAll->setObjectName(QStringLiteral("CBShowAll"));
    showAll->addWidget(CBShowAll);
    sectorRow->addWidget(FrSector, 1);
    sectorRow->addWidget(PanelShowAll);
    top->addLayout(sectorRow);
    TFrameBaseLabel::SetLabels({FrLpu, FrSector}, true, false);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    auto *bottom = new QHBoxLayout();
    auto *legend = new QVBoxLayout();
    legend->setSpacing(0);
    LabelGreen = new QLabel(
        QStringLiteral("Зеленым подсвечены улицы\\населенные пункты, целиком входящие в состав участка."), this);
    LabelGreen->setObjectName(QStringLiteral("LabelGreen"));
    LabelGreen->setStyleSheet(QStringLiteral("color: #008000;"));
    LabelRed = new QLabel(
        QStringLiteral("Красным цветом выделены улицы\\н.п., имеющие пересечения адресов (не оптимизированные)"), this);
    LabelRed->setObjectName(QStringLiteral("LabelRed"));
    LabelRed->setStyleSheet(QStringLiteral("color: #800000;"));
    legend->addWidget(LabelGreen);
    legend->addWidget(LabelRed);
    BBClose = new QPushButton(QStringLiteral("Закрыть (Alt+x)"), this);
    BBClose->setObjectName(QStringLiteral("BBClose"));
    BBClose->setAutoDefault(false);
    // ClickFocus keeps Tab from stopping on the close button.
    BBClose->setFocusPolicy(Qt::ClickFocus);
    bottom->addLayout(legend, 1);
    bottom->addWidget(BBClose, 0, Qt::AlignVCenter);

    column->addWidget(PanelTop);
    column->addWidget(PageControl, 1);
    column->addLayout(bottom);

    FirstFocusControl = FrLpu->EditFrame;

    // The selectors' buttons run the window's own choice, which knows what
    // else changes with the institution or the sector.
    disconnect(FrLpu->SBSelectRef, &QToolButton::clicked, FrLpu, nullptr);
    // The frame's own receiver was disconnected just above, so a click on the button runs only
    // FrLpuSelect.
    connect(FrLpu->SBSelectRef, &QToolButton::clicked, this, [this] { FrLpuSelect(); });
    connect(BBLpuList, &QPushButton::clicked, this, [this] { ShowLpuList(); });
    // toggled fires on a click and also on ActionShowAll's toggle(), so F12 and the mouse end in
    // the same handler.
    connect(CBShowAll, &QCheckBox::toggled, this, [this] { CBShowAllClick(); });
    connect(BBClose, &QPushButton::clicked, this, [this] { close(); });
    // Also fires when RestoreSelections sets the saved tab. Before m_prepared is set,
    // PageControlChange only recolours the tabs.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

void TFormMain::BuildActions()
{
    // With WindowShortcut and the action added to the window, the key works anywhere in this
    // window, including inside the embedded lists.
    auto newAction = [this](const char *name, const QString &caption, const QKeySequence &key) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    ActionAdd = newAction("ActionAdd", QStringLiteral("Добавить(F2)"), QKeySequence(Qt::Key_F2));
    ActionEdit = newAction("ActionEdit", QStringLiteral("Изменить(F4)"), QKeySequence(Qt::Key_F4));
    ActionDel = newAction("ActionDel", QStringLiteral("Удалить(F3)"), QKeySequence(Qt::Key_F3));
    ActionFilterClear = newAction("ActionFilterClear", QStringLiteral("Очистить фильтр"), QKeySequence(Qt::Key_F6));
    ActionFilterRefresh =
        newAction("ActionFilterRefresh", QStringLiteral("Применить фильтр"), QKeySequence(Qt::Key_F7));
    ActionFilterSelect = newAction("ActionFilterSelect", QStringLiteral("Выбрать фильтр"), QKeySequence(Qt::Key_F8));
    ActionSelectSector = newAction("ActionSelectSector", QStringLiteral("Выбрать участок"), QKeySequence(Qt::Key_F11));
    ActionShowAll = newAction("ActionShowAll", QStringLiteral("Показать все участки"), QKeySequence(Qt::Key_F12));
    ActionExit = newAction("ActionExit", QStringLiteral("&Выход"), QKeySequence(Qt::ALT | Qt::Key_X));

    connect(ActionAdd, &QAction::triggered, this, [this] { ActionModifyExecute(0); });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionModifyExecute(1); });
    connect(ActionDel, &QAction::triggered, this, [this] { ActionDelExecute(); });
    // The filter keys go straight to the active list's own actions, with no selection check.
    connect(ActionFilterClear, &QAction::triggered, this, [this] { ActiveList()->ActionFilterClear->trigger(); });
    connect(ActionFilterRefresh, &QAction::triggered, this, [this] { ActiveList()->ActionFilterRefresh->trigger(); });
    connect(ActionFilterSelect, &QAction::triggered, this, [this] { ActiveList()->ActionFilterSelect->trigger(); });
    connect(ActionSelectSector, &QAction::triggered, this, [this] { ActionSelectSectorExecute(); });
    // F12 toggles the box, which then runs CBShowAllClick through toggled.
    connect(ActionShowAll, &QAction::triggered, CBShowAll, &QCheckBox::toggle);
    connect(ActionExit, &QAction::triggered, this, [this] { close(); });
    ActionNextTab =
        newAction("ActionNextTab", QStringLiteral("Следующая вкладка"), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // Replaces the single key given to newAction and adds Ctrl+PgDown.
    ActionNextTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    ActionPrevTab = newAction("ActionPrevTab", QStringLiteral("Предыдущая вкладка"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    // With Shift held, Tab can arrive as Backtab, so both forms are bound.
    ActionPrevTab->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(ActionNextTab, &QAction::triggered, this, [this] { StepTab(1); });
    connect(ActionPrevTab, &QAction::triggered, this, [this] { StepTab(-1); });
    // The sector frame's own handler is dropped, so its button goes through ActionSelectSector and
    // its checks (show-all off, an institution chosen).
    disconnect(FrSector->SBSelectRef, &QToolButton::clicked, FrSector, nullptr);
    connect(FrSector->SBSelectRef, &QToolButton::clicked, ActionSelectSector, &QAction::trigger);
}

void TFormMain::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Needs the layout made in BuildControls, so BuildMenus must run after it.
    layout()->setMenuBar(MainMenu);
    // Only items given a key are also added to the window; items without a key are reached only
    // through their menu.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &key = {}) {
        auto *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // Keys work whether or not the menu was ever opened.
            addAction(action);
        }
        return action;
    };

    NFile = MainMenu->addMenu(QStringLiteral("&Файл"));
    NFile->setObjectName(QStringLiteral("NFile"));
    // The same object as ActionExit, so the menu item and Alt+X share one action and one
    // connection.
    NExit = ActionExit;
    NFile->addAction(NExit);

    NOper = MainMenu->addMenu(QStringLiteral("&Операции"));
    NOper->setObjectName(QStringLiteral("NOper"));
    NAppl =
        item(NOper, "NAppl", QStringLiteral("&Подача заявок о прикреплении по справкам"), QKeySequence(Qt::Key_F10));
    NOper->addSeparator();
    NSectorReestr = item(NOper, "NSectorReestr", QStringLiteral("Реестр &участков"));
    NDoctorReestr = item(NOper, "NDoctorReestr", QStringLiteral("Реестр в&рачей"));
    NDeptReestr = item(NOper, "NDeptReestr", QStringLiteral("Реестр по&дразделений ЛПУ"));
    NImportAddresses =
        item(NOper, "NImportAddresses", QStringLiteral("Загрузить &адреса из файла..."), QKeySequence(Qt::Key_F5));
    NOper->addSeparator();
    NExportMerge = item(NOper, "NExportMerge", QStringLiteral("&Отгрузить участки в файл для слияния (не в ФОМС!)"));
    NLoadMerge = item(NOper, "NLoadMerge", QStringLiteral("&Загрузить данные по участкам из файла слияния"));
    NOper->addSeparator();
    NExportDoctDept =
        item(NOper, "NExportDoctDept", QStringLiteral("В ФОМС: Выгрузить только о&бновления по врачам\\подр-ям"));
    NExportAll = item(NOper, "NExportAll", QStringLiteral("В ФОМС: Выгрузить для отправки &ВСЕ данные по участкам"));

    NService = MainMenu->addMenu(QStringLiteral("Се&рвис"));
    NService->setObjectName(QStringLiteral("NService"));
    NLoadRef = item(NService, "NLoadRef", QStringLiteral("&Загрузка справочников"));
    NBackup = item(NService, "NBackup", QStringLiteral("Выполнить &резервирование БД"));
    NService->addSeparator();
    NCleanUp = item(NService, "NCleanUp", QStringLiteral("&Очистка \"мусорных\" записей"));
    NCheckXsd = item(NService, "NCheckXsd", QStringLiteral("&Проверить файл по XSD-схеме"));
    NService->addSeparator();
    NSettings = item(NService, "NSettings", QStringLiteral("&Настройки"));

    NReports = MainMenu->addMenu(QStringLiteral("О&тчеты"));
    NReports->setObjectName(QStringLiteral("NReports"));
    NReport1 = item(NReports, "NReport1", QStringLiteral("Список &адресов на участке"));
    NReport2 = item(NReports, "NReport2", QStringLiteral("Список &неоптимизированных адресов"));

    NHelpMenu = MainMenu->addMenu(QStringLiteral("&Помощь"));
    NHelpMenu->setObjectName(QStringLiteral("NHelpMenu"));
    NHelp = item(NHelpMenu, "NHelp", QStringLiteral("Справка по &участкам"), QKeySequence(Qt::Key_F1));
    NHelpAppl = item(NHelpMenu, "NHelpAppl", QStringLiteral("Справка по &заявлениям"));
    NRemote = item(NHelpMenu, "NRemote", QStringLiteral("Уда&ленное управление"));
    NAbout = item(NHelpMenu, "NAbout", QStringLiteral("&О программе"));

    auto bind = [this](QAction *action, auto handler) { connect(action, &QAction::triggered, this, handler); };
    bind(NAppl, [this] { NApplClick(); });
    bind(NSectorReestr, [this] { NSectorReestrClick(); });
    bind(NDoctorReestr, [this] { NDoctorReestrClick(); });
    bind(NDeptReestr, [this] { NDeptReestrClick(); });
    bind(NImportAddresses, [this] { NImportAddressesClick(); });
    bind(NExportMerge, [this] { ExportClick(UnitUploadSector::kSectorMerge); });
    bind(NLoadMerge, [this] { NLoadMergeClick(); });
    bind(NExportDoctDept, [this] { ExportClick(UnitUploadSector::kSectorAttributes); });
    bind(NExportAll, [this] { ExportClick(UnitUploadSector::kSectorFund); });
    bind(NLoadRef, [this] { NLoadRefClick(); });
    bind(NBackup, [this] { NBackupClick(); });
    bind(NCleanUp, [this] { NCleanUpClick(); });
    bind(NCheckXsd, [this] { NCheckXsdClick(); });
    bind(NSettings, [this] { NSettingsClick(); });
    bind(NReport1, [this] { ReportClick(1); });
    bind(NReport2, [this] { ReportClick(2); });
    bind(NHelp, [this] { NHelpClick(); });
    bind(NHelpAppl, [this] { NHelpApplClick(); });
    bind(NRemote, [this] { NRemoteClick(); });
    bind(NAbout, [this] { NAboutClick(); });
}

void TFormMain::EmbedLists()
{
    FormHS = new TFormSectorAddrHS(this);
    FormST = new TFormSectorAddrST(this);
    FormNP = new TFormSectorAddrNP(this);
    // One filter, owned by the window, serves all three lists.
    auto *gate = new TListShowGate(this);
    const QList<QPair<TFormSectorAddrBase *, QString>> tabs = {
        {FormHS, QStringLiteral("Все адреса")}, {FormST, QStringLiteral("Улицы")}, {FormNP, QStringLiteral("Поселки")}};
    for (const auto &[list, caption] : tabs) {
        auto *page = new QWidget(PageControl);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        PageControl->addTab(page, caption);
        // Installed before EmbedInto and AfterConstruction, so any show those cause is already
        // filtered.
        list->installEventFilter(gate);
        list->EmbedInto(page);
        list->AfterConstruction();
        // The window's keys drive the list of the active tab: the list's own
        // would compete with them for the same keys.
        for (QAction *action : {list->ActionAdd, list->ActionEdit, list->ActionDel, list->ActionFilterClear,
                                list->ActionFilterRefresh, list->ActionFilterSelect, list->ActionClassInfo})
            action->setShortcut(QKeySequence());
        // Its buttons are the window's actions, which check the selection first.
        const QList<QPair<QPushButton *, QAction *>> buttons = {
            {list->TE_BBAdd, ActionAdd}, {list->TE_BBEdit, ActionEdit}, {list->TE_BBDel, ActionDel}};
        for (const auto &[button, action] : buttons) {
            // Passing nullptr for receiver and slot drops every receiver, including the list's own
            // handler, so a click runs only the window's action.
            disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
        }
    }
    // A double click on a house changes it, as F4 does.
    disconnect(FormHS->FrGrid->Grid(), &QAbstractItemView::doubleClicked, FormHS, nullptr);
    // The list's own double-click handler is removed first, so a double click opens the change
    // once, with the window's checks.
    connect(FormHS->FrGrid->Grid(), &QAbstractItemView::doubleClicked, ActionEdit, &QAction::trigger);
}

// --- state --------------------------------------------------------------------------------

TClassLpu &TFormMain::Lpu() const
{
    return FrLpu->Lpu();
}

TClassSector &TFormMain::Sector() const
{
    return FrSector->Sector();
}

bool TFormMain::ShowAllSectors() const
{
    return CBShowAll->isChecked();
}

QList<TFormSectorAddrBase *> TFormMain::Lists() const
{
    return {FormHS, FormST, FormNP};
}

TFormSectorAddrBase *TFormMain::ActiveList() const
{
    // value() with a default turns an index of -1 (no tab) or one out of range into the houses
    // list, so the result is never null.
    return Lists().value(PageControl->currentIndex(), FormHS);
}

// --- the run ------------------------------------------------------------------------------

void TFormMain::AttachDatabase(TComponent *database)
{
    SetData(database);
}

int TFormMain::Execute()
{
    show();
    return QApplication::exec();
}

void TFormMain::setVisible(bool visible)
{
    // The lists of the tabs are shown (and run their statements) before the
    // window's own show event: they must know what to show by then.
    if (visible && !m_prepared && !m_preparing && !Settings->StopRequested) {
        // Set before Prepare, so a show reached again while Prepare runs does not start it twice;
        // m_prepared is set only at its end.
        m_preparing = true;
        Prepare();
    }
    TFormBase::setVisible(visible);
}

void TFormMain::Prepare()
{
    TComponent *database = GetData();
    FrLpu->SetData(database);
    // The institution from its own table, so that one missing from the
    // view of the fund's institutions still shows.
    FrLpu->SetMode(1);
    // Neither selector may be cleared by the user; only the window clears the sector.
    FrLpu->SetCanClear(false);
    FrLpu->OnlyFundHolders = true;
    FrSector->SetData(database);
    FrSector->SetMode(0);
    FrSector->SetCanClear(false);
    FrSector->OperatorText = Settings->OperatorId;

    // Runs before m_prepared is set, so the tab change it causes does not yet refresh any list.
    RestoreSelections();

    for (TFormSectorAddrBase *list : Lists()) {
        list->SetData(database);
        // The lists hold pointers to the selectors' own objects, so a later Select, Load or Clear
        // in a selector is seen by every list without reassigning.
        list->Lpu = &Lpu();
        list->Sector = &Sector();
        list->OperatorId = Settings->OperatorId;
        list->AllSectors = false;
        list->SetupList();
    }
    // From here on a change of the selection or the tab refreshes the lists.
    m_prepared = true;
    // All lists start stale, then PageControlChange refreshes only the active one.
    m_stale = {true, true, true};
    PageControlChange();
    // A zero-delay timer defers the reminder until the event loop runs, after the window is on
    // screen.
    QTimer::singleShot(0, this, [this] { RemindBackup(); });
}

void TFormMain::RestoreSelections()
{
    // Without a database nothing is read: the selectors keep their empty state and the first tab
    // stays current.
    if (!GetData())
        return;
    const QString code = Settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"));
    // A stored value of only spaces counts as none.
    if (!code.trimmed().isEmpty())
        FrLpu->SetLpuCode(code);
    const QString guid = Settings->ReadParam(QStringLiteral("Forms"), SectorSettingName());
    if (!guid.trimmed().isEmpty())
        Sector().Load(guid.trimmed());
    // A sector belongs to the institution shown, or there is none.
    if (Sector().IsEmpty() || Sector().Lpu().CodeAsInt() != Lpu().CodeAsInt() || Lpu().IsEmpty())
        Sector().Clear();
    // Whether loaded or cleared, the sector takes the institution now shown as its own.
    Sector().Lpu().Assign(&Lpu());
    FrLpu->UpdateView();
    UpdateSectorView();

    const int tab = Settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex")).toInt();
    // Out-of-range values fall back to the first tab. For example, a saved 7 with three tabs gives
    // 0, and text that is not a number gives toInt's 0.
    PageControl->setCurrentIndex(tab < 0 || tab >= PageControl->count() ? 0 : tab);
}

void TFormMain::SaveSelections()
{
    // Nothing is saved before Prepare has run or on a run marked to stop, so such a run does not
    // overwrite the last selections.
    if (!m_prepared || !Settings || Settings->StopRequested)
        return;
    Settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"), Lpu().npp);
    Settings->WriteParam(QStringLiteral("Forms"), SectorSettingName(), Sector().guid);
    // qMax keeps -1 (no current tab) from being stored.
    Settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex"),
                         qMax(0, PageControl->currentIndex()));
}

void TFormMain::done(int result)
{
    // Shares m_saved with the destructor, whichever of the two runs first does the saving.
    if (!m_saved) {
        m_saved = true;
        SaveSelections();
    }
    TFormBase::done(result);
}

void TFormMain::changeEvent(QEvent *event)
{
    // Whether the window was minimized is read from the event before the base class handles it.
    const bool wasMinimized = event->type() == QEvent::WindowStateChange &&
                              (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized);
    TFormBase::changeEvent(event);
    // Acts only when the window has just left the minimized state.
    if (!wasMinimized || isMinimized())
        return;
    // Back from the task bar: every window of the program comes back,
    // whichever way it went there.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window != this && window->isVisible() && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

// --- the selections -----------------------------------------------------------------------------

void TFormMain::UpdateSectorView()
{
    // The show-all text replaces the sector's text in the edit; the sector object is left as it
    // was.
    if (ShowAllSectors())
        FrSector->EditFrame->setText(QStringLiteral("Все участки ЛПУ"));
    else
        FrSector->UpdateView();
}

void TFormMain::InstitutionChanged()
{
    // The old sector belonged to the previous institution, so it is cleared before it takes the
    // new one.
    FrSector->Clear();
    Sector().Lpu().Assign(&Lpu());
    UpdateSectorView();
    RefreshAddressLists();
}

void TFormMain::FrLpuSelect()
{
    // The npp is compared before and after Select, so a cancelled choice, or the same institution
    // again, keeps the sector and the lists.
    const QString previous = Lpu().npp;
    FrLpu->Select();
    if (Lpu().npp != previous)
        InstitutionChanged();
}

void TFormMain::ReloadSector()
{
    // The registry may have changed or deleted it.
    if (!Sector().guid.isEmpty())
        Sector().Load(Sector().guid);
    Sector().Lpu().Assign(&Lpu());
    UpdateSectorView();
}

void TFormMain::RefreshAfterChange()
{
    ReloadSector();
    RefreshAddressLists();
}

void TFormMain::ActionSelectSectorExecute()
{
    if (ShowAllSectors()) {
        Refuse(QStringLiteral("Снимите опцию \"Показать все участки\""));
        return;
    }
    if (Lpu().IsEmpty()) {
        Refuse(QStringLiteral("Необходимо выбрать ЛПУ!"));
        return;
    }
    // The lists are refreshed only if the guid changes; PageControlChange still runs and refreshes
    // the active list if it is stale.
    const QString previous = Sector().guid;
    Sector().Lpu().Assign(&Lpu());
    FrSector->Select();
    ReloadSector();
    if (Sector().guid != previous)
        RefreshAddressLists();
    PageControlChange();
}

void TFormMain::CBShowAllClick()
{
    const bool all = ShowAllSectors();
    // Turns on the fill that shows the yellow palette set in BuildControls; off, the panel is not
    // painted.
    PanelShowAll->setAutoFillBackground(all);
    for (TFormSectorAddrBase *list : Lists())
        list->AllSectors = all;
    UpdateSectorView();
    RefreshAddressLists();
}

void TFormMain::RefreshAddressLists()
{
    // The hidden lists run their statements when their tabs are opened.
    m_stale = {true, true, true};
    // Marks all three lists stale first; only the active one is refreshed now.
    PageControlChange();
}

void TFormMain::StepTab(int step)
{
    const int count = PageControl->count();
    // Adding count keeps the left operand non-negative, because % of a negative number is negative
    // in C++. With three tabs: from tab 0 with step -1, (0 - 1 + 3) % 3 = 2, the last tab; from
    // tab 2 with step 1, (2 + 1 + 3) % 3 = 0.
    PageControl->setCurrentIndex((PageControl->currentIndex() + step + count) % count);
    // The keys that follow (F2, F3, the arrows) belong to the list of the tab.
    ActiveList()->FrGrid->Grid()->setFocus(Qt::OtherFocusReason);
}

void TFormMain::PageControlChange()
{
    const int active = PageControl->currentIndex();
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->tabBar()->setTabTextColor(i, i == active ? kNavy : QColor());
    // Nothing is refreshed before Prepare, with no tab, or when the active list already shows the
    // current selection.
    if (!m_prepared || active < 0 || !m_stale.value(active))
        return;
    // The list is marked fresh only after Refresh returns; the wait cursor covers the time its
    // statement runs.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ActiveList()->Refresh();
    m_stale[active] = false;
    QApplication::restoreOverrideCursor();
}

// --- the address operations ------------------------------------------------------------------

void TFormMain::Refuse(const QString &text)
{
    TClassCFDialog::ShowWarningBox(text, QStringLiteral("Внимание"));
}

bool TFormMain::CheckLpuAndSector()
{
    // The first check that fails gives the message: the institution first, then show-all, then the
    // sector.
    QString text;
    if (Lpu().IsEmpty())
        text = QStringLiteral("Необходимо выбрать ЛПУ!");
    else if (ShowAllSectors())
        text = QStringLiteral("Для выполнения данной операции\r\nнеобходимо убрать опцию:\r\n\"Показать все участки\"");
    else if (Sector().IsEmpty())
        text = QStringLiteral("Необходимо выбрать участок!");
    if (text.isEmpty())
        return true;
    Refuse(text);
    return false;
}

void TFormMain::ActionModifyExecute(int tag)
{
    // Changing a row (tag 1) is allowed only on the houses tab; on the other tabs it returns
    // without any message.
    if (tag == 1 && PageControl->currentIndex() != tabHouses)
        return;
    if (!CheckLpuAndSector())
        return;
    TFormSectorAddrBase *list = ActiveList();
    (tag == 0 ? list->ActionAdd : list->ActionEdit)->trigger();
    // The list's action may have changed addresses that other tabs show, so every list is marked
    // stale.
    RefreshAddressLists();
}

void TFormMain::ActionDelExecute()
{
    if (!CheckLpuAndSector())
        return;
    ActiveList()->ActionDel->trigger();
    // As after add and change, every list is marked stale and the active one is refreshed.
    RefreshAddressLists();
}
