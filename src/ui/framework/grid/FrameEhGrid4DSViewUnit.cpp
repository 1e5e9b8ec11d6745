// The controls of TFrameEhGrid4DS and what they show: the actions, the
// toolbar and the popup menu, the status bar and the state square, the host
// tool panel and the grid's events that concern the view. Statements and
// rows are in FrameEhGrid4DSUnit.cpp, the commands in
// FrameEhGrid4DSCommandsUnit.cpp.
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include "database/DataSetUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// Creates an action owned by the frame and passes every one to AddFrameAction. Only when a
// shortcut is given is the action also added to the frame with WidgetWithChildrenShortcut, so the
// key fires only while focus is inside this frame. Two frames on one window can then both bind
// Ctrl+C without Qt treating the shortcut as ambiguous.
QAction *TFrameEhGrid4DS::NewAction(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    AddFrameAction(action);
    return action;
}

// Creates the frame-wide actions. The handlers are wrapped in lambdas because ActionToExcelExecute
// takes a tag, and the plain Execute methods are called the same way for uniformity. BuildTools
// and BuildMenu reuse these objects, so this must run before them.
void TFrameEhGrid4DS::BuildActions()
{
    ActionCopyToClipboard =
        NewAction("ActionCopyToClipboard", QStringLiteral("Копировать ячейку"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(ActionCopyToClipboard, &QAction::triggered, this, [this] { ActionCopyToClipboardExecute(); });
    ActionColumnToClipboard = NewAction("ActionColumnToClipboard", QStringLiteral("Копировать выделенный столбец"));
    connect(ActionColumnToClipboard, &QAction::triggered, this, [this] { ActionColumnToClipboardExecute(); });
    ActionSelectAll = NewAction("ActionSelectAll", QStringLiteral("Выделить все"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(ActionSelectAll, &QAction::triggered, this, [this] { ActionSelectAllExecute(); });
    ActionClearSelection =
        NewAction("ActionClearSelection", QStringLiteral("Снять выделение"), QKeySequence(Qt::ALT | Qt::Key_C));
    connect(ActionClearSelection, &QAction::triggered, this, [this] { ActionClearSelectionExecute(); });
    ActionToExcel = NewAction("ActionToExcel", QStringLiteral("Перенести в Excel"));
    connect(ActionToExcel, &QAction::triggered, this, [this] { ActionToExcelExecute(0); });
    ActionRefresh = NewAction("ActionRefresh", QStringLiteral("Обновить"));
    connect(ActionRefresh, &QAction::triggered, this, [this] { ActionRefreshExecute(); });
    ActionFind = NewAction("ActionFind", QStringLiteral("Поиск в найденном"), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Only Find and AutoFilterShow get icons, because BuildTools also places these two actions on
    // the icon-only toolbar.
    ActionFind->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(ActionFind, &QAction::triggered, this, [this] { ActionFindExecute(); });
    ActionAutoFilterShow = NewAction("ActionAutoFilterShow", QStringLiteral("Автофильтр"));
    // Checkable so the check mark can mirror whether the filter row is shown in the header.
    ActionAutoFilterShow->setCheckable(true);
    ActionAutoFilterShow->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    connect(ActionAutoFilterShow, &QAction::triggered, this, [this] { ActionAutoFilterShowExecute(); });
}

// Builds PanelTool under PanelClient as a horizontal row. The row holds PanelToolEx, which
// receives panels from AddToolPanel, and the Tools toolbar with stretch factor 1.
// SetToolPanelFirst later swaps their order. The last two toolbar entries are the actions made in
// BuildActions, so that method must already have run.
void TFrameEhGrid4DS::BuildTools()
{
    PanelTool = new QWidget(PanelClient);
    PanelTool->setObjectName(QStringLiteral("PanelTool"));
    m_toolLayout = new QHBoxLayout(PanelTool);
    m_toolLayout->setContentsMargins(0, 0, 0, 0);
    m_toolLayout->setSpacing(0);
    PanelToolEx = new QWidget(PanelTool);
    PanelToolEx->setObjectName(QStringLiteral("PanelToolEx"));
    auto *exLayout = new QVBoxLayout(PanelToolEx);
    exLayout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until AddToolPanel puts a panel into it, so an empty slot takes no room in the
    // row.
    PanelToolEx->hide();
    Tools = new QToolBar(PanelTool);
    Tools->setObjectName(QStringLiteral("Tools"));
    Tools->setIconSize(QSize(16, 16));
    Tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolLayout->addWidget(PanelToolEx, 0);
    m_toolLayout->addWidget(Tools, 1);
    ClientLayout->addWidget(PanelTool);

    // Toolbar-only actions. Unlike NewAction they get no shortcut and are not passed to
    // AddFrameAction; they exist only on the toolbar.
    auto button = [this](const char *name, QStyle::StandardPixmap icon, const QString &hint) {
        auto *action = new QAction(style()->standardIcon(icon), hint, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        Tools->addAction(action);
        return action;
    };
    TBFetchAll = button("TBFetchAll", QStyle::SP_BrowserReload, QStringLiteral("Выбрать все записи"));
    // Starts disabled. UpdateButtons enables the fetch and move buttons once there is data to act
    // on.
    TBFetchAll->setEnabled(false);
    connect(TBFetchAll, &QAction::triggered, this, [this] { TBFetchAllClick(); });
    Tools->addSeparator();
    TBRecFirst = button("TBRecFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("Перейти на первую запись"));
    TBRecPrev = button("TBRecPrev", QStyle::SP_MediaSeekBackward, QStringLiteral("Перейти на предыдущую запись"));
    TBRecNext = button("TBRecNext", QStyle::SP_MediaSeekForward, QStringLiteral("Перейти на следущую запись"));
    TBRecLast = button("TBRecLast", QStyle::SP_MediaSkipForward, QStringLiteral("Перейти на последнюю запись"));
    for (QAction *a : {TBRecFirst, TBRecPrev, TBRecNext, TBRecLast})
        a->setEnabled(false);
    connect(TBRecFirst, &QAction::triggered, this, [this] { TBRecFirstClick(); });
    connect(TBRecPrev, &QAction::triggered, this, [this] { TBRecPrevClick(); });
    connect(TBRecNext, &QAction::triggered, this, [this] { TBRecNextClick(); });
    connect(TBRecLast, &QAction::triggered, this, [this] { TBRecLastClick(); });
    Tools->addSeparator();
    TBSelectAll = button("TBSelectAll", QStyle::SP_DialogApplyButton, QStringLiteral("Выделить все"));
    connect(TBSelectAll, &QAction::triggered, this, [this] { ActionSelectAllExecute(); });
    Tools->addSeparator();
    // The same QAction objects that the popup menu holds. Enabling or checking one shows in both
    // places, and SetAutoFilterAllowed only has to touch one object.
    TBAutoFilter = ActionAutoFilterShow;
    Tools->addAction(TBAutoFilter);
    TBFind = ActionFind;
    Tools->addAction(TBFind);
}

// Creates the menu-only items and fills FramePM: the shared actions from BuildActions come first,
// then the column-width items, the filter and find, then the two visibility checks.
void TFrameEhGrid4DS::BuildMenu()
{
    auto item = [this](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    NCopyRowToClipboard = item("NCopyRowToClipboard", QStringLiteral("Копировать выделенные строки"));
    NCopyRowToClipboard->setVisible(false);
    NCopyRowToClipboard->setEnabled(false);
    NToExcelSelected = item("NToExcelSelected", QStringLiteral("Перенести в Excel выделенные"));
    // The data tag equals the argument the lambda passes to ActionToExcelExecute: 1 for the
    // selected rows, 2 for all rows.
    NToExcelSelected->setData(1);
    connect(NToExcelSelected, &QAction::triggered, this, [this] { ActionToExcelExecute(1); });
    NToExcelAll = item("NToExcelAll", QStringLiteral("Перенести в Excel  все"));
    NToExcelAll->setData(2);
    connect(NToExcelAll, &QAction::triggered, this, [this] { ActionToExcelExecute(2); });
    NAdaptColWidth = item("NAdaptColWidth", QStringLiteral("Подобрать ширину колонок"));
    connect(NAdaptColWidth, &QAction::triggered, this, [this] { NAdaptColWidthClick(); });
    LimitColWidth = item("LimitColWidth", QStringLiteral("Ограничить ширину колонок"));
    connect(LimitColWidth, &QAction::triggered, this, [this] { LimitColWidthClick(); });
    NCheckToolBar = item("NCheckToolBar", QStringLiteral("Отобразить панель управления записями"));
    // Both visibility checks start checked. After this, clicks go through NCheckToolBarClick and
    // NCheckStatusBarClick, which read and flip the current state.
    NCheckToolBar->setCheckable(true);
    NCheckToolBar->setChecked(true);
    connect(NCheckToolBar, &QAction::triggered, this, [this] { NCheckToolBarClick(); });
    NCheckStatusBar = item("NCheckStatusBar", QStringLiteral("Отобразить строку состояния"));
    NCheckStatusBar->setCheckable(true);
    NCheckStatusBar->setChecked(true);
    connect(NCheckStatusBar, &QAction::triggered, this, [this] { NCheckStatusBarClick(); });

    FramePM->addAction(ActionCopyToClipboard);   // NCopyToClipboard
    FramePM->addAction(ActionColumnToClipboard); // NColumnToClipboard
    FramePM->addAction(NCopyRowToClipboard);
    FramePM->addAction(NToExcelSelected);
    FramePM->addAction(NToExcelAll);
    FramePM->addAction(ActionSelectAll);      // NSelectAll
    FramePM->addAction(ActionClearSelection); // NClearSelection
    FramePM->addAction(NAdaptColWidth);
    FramePM->addAction(LimitColWidth);
    FramePM->addAction(ActionRefresh); // NRefresh
    FramePM->addSeparator();
    FramePM->addAction(ActionAutoFilterShow); // NAutoFilter
    FramePM->addAction(ActionFind);           // NFindGrid
    FramePM->addSeparator();
    FramePM->addAction(NCheckToolBar);
    FramePM->addAction(NCheckStatusBar);
}

// --- view -------------------------------------------------------------------

void TFrameEhGrid4DS::SetToolbarVisible(bool visible)
{
    // PanelTool's visibility follows the flag. The buttons are refreshed on showing because
    // UpdateButtons returns at once while ToolbarVisible is false, so they may be stale from while
    // the bar was hidden.
    ToolbarVisible = visible;
    PanelTool->setVisible(visible);
    if (visible)
        UpdateButtons();
}

void TFrameEhGrid4DS::SetStatusVisible(bool visible)
{
    // UpdateStatus skips its work while the status bar is hidden, so the texts are rebuilt when it
    // comes back.
    TFrameBaseEx::SetStatusVisible(visible);
    if (visible)
        UpdateStatus();
}

// Both outputs depend on FetchedAll: the "..." suffix in the status text, and the FetchAll, Next
// and Last buttons.
void TFrameEhGrid4DS::SetFetchedAll(bool fetchedAll)
{
    FetchedAll = fetchedAll;
    UpdateStatus();
    UpdateButtons();
}

// Panel 0 shows the current record number over the shown count; panel 1 shows the selection size.
// For example, record 5 of 100 rows fetched so far reads "5/100...", and after a full fetch it
// reads "5/100". With no data only panel 0 is emptied; panel 1 keeps its last text.
void TFrameEhGrid4DS::UpdateStatus()
{
    if (!StatusVisible)
        return;
    if (!HasData()) {
        SetStatusText(0, QString());
        return;
    }
    SetStatusText(0, QString::number(CurrentRecNo()) + QLatin1Char('/') + QString::number(ShownRecordCount()) +
                         (FetchedAll ? QString() : QStringLiteral("...")));
    SetStatusText(1, QStringLiteral("Выделено:") + QString::number(m_selection.Count()));
}

// For example, record 1 of 50 with more to fetch enables FetchAll, Next and Last and disables
// First and Prev. Record 50 of 50 after a full fetch disables Next and Last. Before a full fetch,
// Next and Last stay enabled even on the last shown row, because more rows may follow.
void TFrameEhGrid4DS::UpdateButtons()
{
    if (!ToolbarVisible)
        return;
    if (!HasData()) {
        for (QAction *a : {TBFetchAll, TBRecFirst, TBRecPrev, TBRecNext, TBRecLast})
            a->setEnabled(false);
        return;
    }
    const int recNo = CurrentRecNo();
    const bool atLast = recNo == ShownRecordCount() && FetchedAll;
    TBFetchAll->setEnabled(!FetchedAll);
    TBRecLast->setEnabled(!atLast);
    TBRecNext->setEnabled(!atLast);
    TBRecFirst->setEnabled(recNo > 1);
    TBRecPrev->setEnabled(recNo > 1);
}

// Time since m_startTick was started by a BEFOREOPEN state, or zero if it never was;
// FormatDuration turns it into text.
QString TFrameEhGrid4DS::ElapsedText() const
{
    return TCF::Date().FormatDuration(true, m_startTick.isValid() ? m_startTick.elapsed() : 0);
}

// The flag keeps restores balanced with the single setOverrideCursor in ShowState. QApplication
// stacks override cursors, so an extra restore would pop a cursor set by someone else.
void TFrameEhGrid4DS::RestoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

// The event name is trimmed and case-insensitive. The colour is red unless AFTEROPEN or TEXT turns
// it teal. Any call first ends a wait cursor left by an earlier BEFOREOPEN. An unknown event only
// turns the colour red and restores the cursor, leaving the text as it was. While the status bar
// is hidden nothing happens, which is also why no wait cursor is ever set then.
void TFrameEhGrid4DS::ShowState(const QString &event, const QString &text)
{
    if (!StatusVisible)
        return;
    SetStateColor(QColor(255, 0, 0));
    RestoreCursor();
    const QString kind = event.trimmed().toUpper();
    if (kind == QLatin1String("BEFOREOPEN")) {
        SetStatusText(0, QString());
        SetStatusText(2, text);
        m_startTick.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
        // Lets the new text and the wait cursor be drawn before the long operation that follows
        // blocks the event loop.
        Ui().ProcessEvents();
    } else if (kind == QLatin1String("AFTEROPEN")) {
        SetStateColor(QColor(0, 128, 128));
        // Callers pass texts ending in "за ", so the elapsed time since BEFOREOPEN completes the
        // sentence.
        SetStatusText(2, text + ElapsedText());
    } else if (kind == QLatin1String("QUERYERROR")) {
        SetStatusText(2, text);
    } else if (kind == QLatin1String("TEXT")) {
        SetStateColor(QColor(0, 128, 128));
        SetStatusText(2, text);
    }
}

// A null panel is ignored. The panel is reparented into PanelToolEx, whose width is fixed to the
// panel's width at this moment. Re-applying the current order then sets the width rules for that
// order.
void TFrameEhGrid4DS::AddToolPanel(QWidget *panel)
{
    if (!panel)
        return;
    PanelToolEx->show();
    PanelToolEx->setFixedWidth(panel->width());
    panel->setParent(PanelToolEx);
    PanelToolEx->layout()->addWidget(panel);
    panel->show();
    SetToolPanelFirst(m_toolPanelFirst);
}

// Both widgets are removed and re-added in the chosen order. The first one keeps a fixed width and
// the second stretches with factor 1. Each branch lifts the limits the other branch set, so the
// order can be switched back and forth. PanelToolEx is pinned to its current width only when it is
// shown.
void TFrameEhGrid4DS::SetToolPanelFirst(bool first)
{
    m_toolPanelFirst = first;
    m_toolLayout->removeWidget(PanelToolEx);
    m_toolLayout->removeWidget(Tools);
    if (first) {
        Tools->setMinimumWidth(0);
        Tools->setMaximumWidth(QWIDGETSIZE_MAX);
        if (PanelToolEx->isVisibleTo(this))
            PanelToolEx->setFixedWidth(PanelToolEx->width());
        m_toolLayout->addWidget(PanelToolEx, 0);
        m_toolLayout->addWidget(Tools, 1);
    } else {
        // As wide as its buttons (with the toolbar's own margins), no wider.
        Tools->setFixedWidth(Tools->sizeHint().width() + 2);
        PanelToolEx->setMinimumWidth(0);
        PanelToolEx->setMaximumWidth(QWIDGETSIZE_MAX);
        m_toolLayout->addWidget(Tools, 0);
        m_toolLayout->addWidget(PanelToolEx, 1);
    }
}

// A shown filter row is closed first, so the filter is not left in force once it is no longer
// allowed. Disabling the shared action greys it on both the toolbar and the menu.
void TFrameEhGrid4DS::SetAutoFilterAllowed(bool allowed)
{
    if (AutoFilterVisible())
        ShowAutoFilter(false);
    AutoFilterAllowed = allowed;
    ActionAutoFilterShow->setEnabled(allowed);
}

// The Base palette role is the background item views paint their cells with, so this recolours the
// grid's empty cell area.
void TFrameEhGrid4DS::SetGridColor(const QColor &color)
{
    QPalette p = FrameGrid->palette();
    p.setColor(QPalette::Base, color);
    FrameGrid->setPalette(p);
}

// Viewport resizes and paints drive fetching and resynchronising, and focus changes on the grid
// drive the caption highlight. Every event is still passed to the base filter, so nothing is
// swallowed here.
bool TFrameEhGrid4DS::eventFilter(QObject *watched, QEvent *event)
{
    if (FrameGrid && watched == FrameGrid->viewport()) {
        if (event->type() == QEvent::Resize) {
            // The rows may no longer fill the view: fetch, then judge.
            QTimer::singleShot(0, this, [this] {
                if (!HasData())
                    return;
                FillView();
                CheckFetchedAll();
            });
        } else if (event->type() == QEvent::Paint && !m_syncQueued && !FrameDataSource->InSync()) {
            // Someone else fetched or closed the result; catch up after painting.
            m_syncQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_syncQueued = false;
                FrameDataSource->Sync();
                FrameDataSourceDataChange();
            });
        }
    } else if (FrameGrid && watched == FrameGrid) {
        if (event->type() == QEvent::FocusIn)
            ActionHighLightCaptionOnExecute();
        else if (event->type() == QEvent::FocusOut)
            ActionHighLightCaptionOffExecute();
    }
    return TFrameBaseEx::eventFilter(watched, event);
}
