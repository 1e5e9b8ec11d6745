// The grid frame's commands: the actions of its toolbar and popup menu and
// what they do (navigation, marks, copying, column widths, refresh, find,
// the auto-filter, the export to a workbook).
#include "ui/framework/grid/GridCommandsUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/memory/ClassClientDSUnit.h"
#include "database/memory/MemTableUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/FieldTextUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

// Appended to the refresh failure message to name where the error came from.
const QString kFrameName = QStringLiteral("Фрэйм TFrameEhGrid4DS.");

} // namespace

// The frame-wide actions exist from construction. BuildTools and BuildMenu, called later with the
// widgets they fill, look some of them up through Action().
TGridCommands::TGridCommands(TFrameEhGrid4DS &frame) : m_frame(frame)
{
    BuildActions();
}

// These accessors dereference what the frame returns, so they may only be used once the frame has
// created its model and grid.
TGridDataModel &TGridCommands::Model() const
{
    return *m_frame.Model();
}

TGridView &TGridCommands::Grid() const
{
    return *m_frame.Grid();
}

TGridFrameView &TGridCommands::View() const
{
    return m_frame.View();
}

TGridCommands::~TGridCommands()
{
    if (m_findDialog)
        delete m_findDialog;
}

// Every action the commands create passes through here. Storing it in Slot(which) is what lets
// Action(which) find it later. The frame is the parent and owner.
QAction *TGridCommands::NewItem(TGridAction which, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, &m_frame);
    action->setObjectName(QString::fromLatin1(name));
    Slot(which) = action;
    return action;
}

// Adds the shortcut scoped to the frame and its children, and registers the action with the frame
// through AddFrameAction, as the frame's own NewAction does.
QAction *TGridCommands::NewAction(TGridAction which, const char *name, const QString &caption,
                                  const QKeySequence &shortcut)
{
    QAction *action = NewItem(which, name, caption);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_frame.addAction(action);
    }
    m_frame.AddFrameAction(action);
    return action;
}

// `on` connects an action to a member handler that takes no arguments. Using the frame as the
// context object ties each connection's life to the frame. ToExcel is connected by hand because
// its handler needs the tag 0.
void TGridCommands::BuildActions()
{
    auto on = [this](QAction *action, auto handler) {
        QObject::connect(action, &QAction::triggered, &m_frame, [this, handler] { (this->*handler)(); });
    };
    on(NewAction(TGridAction::CopyToClipboard, "ActionCopyToClipboard", QStringLiteral("Копировать ячейку"),
                 QKeySequence(Qt::CTRL | Qt::Key_C)),
       &TGridCommands::ActionCopyToClipboardExecute);
    on(NewAction(TGridAction::ColumnToClipboard, "ActionColumnToClipboard",
                 QStringLiteral("Копировать выделенный столбец"), QKeySequence()),
       &TGridCommands::ActionColumnToClipboardExecute);
    on(NewAction(TGridAction::SelectAll, "ActionSelectAll", QStringLiteral("Выделить все"),
                 QKeySequence(Qt::CTRL | Qt::Key_A)),
       &TGridCommands::ActionSelectAllExecute);
    on(NewAction(TGridAction::ClearSelection, "ActionClearSelection", QStringLiteral("Снять выделение"),
                 QKeySequence(Qt::ALT | Qt::Key_C)),
       &TGridCommands::ActionClearSelectionExecute);
    QAction *toExcel = NewAction(TGridAction::ToExcel, "ActionToExcel", QStringLiteral("Перенести в Excel"), {});
    QObject::connect(toExcel, &QAction::triggered, &m_frame, [this] { ActionToExcelExecute(0); });
    on(NewAction(TGridAction::Refresh, "ActionRefresh", QStringLiteral("Обновить"), {}),
       &TGridCommands::ActionRefreshExecute);
    QAction *find = NewAction(TGridAction::Find, "ActionFind", QStringLiteral("Поиск в найденном"),
                              QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setIcon(m_frame.style()->standardIcon(QStyle::SP_FileDialogContentsView));
    on(find, &TGridCommands::ActionFindExecute);
    QAction *autoFilter =
        NewAction(TGridAction::AutoFilterShow, "ActionAutoFilterShow", QStringLiteral("Автофильтр"), {});
    autoFilter->setCheckable(true);
    autoFilter->setIcon(m_frame.style()->standardIcon(QStyle::SP_FileDialogListView));
    on(autoFilter, &TGridCommands::ActionAutoFilterShowExecute);
}

// Toolbar-only buttons use NewItem, so they get no shortcut and are not registered with the frame.
// FetchAll and the four moves start disabled until UpdateButtons sees data. MarkAll is a separate
// action that runs the same select-all handler. The last two entries reuse the actions from
// BuildActions.
void TGridCommands::BuildTools(QToolBar &tools)
{
    auto button = [this, &tools](TGridAction which, const char *name, QStyle::StandardPixmap icon, const QString &hint,
                                 void (TGridCommands::*handler)()) {
        QAction *action = NewItem(which, name, hint);
        action->setIcon(m_frame.style()->standardIcon(icon));
        action->setToolTip(hint);
        tools.addAction(action);
        QObject::connect(action, &QAction::triggered, &m_frame, [this, handler] { (this->*handler)(); });
        return action;
    };
    button(TGridAction::FetchAll, "TBFetchAll", QStyle::SP_BrowserReload, QStringLiteral("Выбрать все записи"),
           &TGridCommands::TBFetchAllClick)
        ->setEnabled(false);
    tools.addSeparator();
    button(TGridAction::RecFirst, "TBRecFirst", QStyle::SP_MediaSkipBackward,
           QStringLiteral("Перейти на первую запись"), &TGridCommands::TBRecFirstClick);
    button(TGridAction::RecPrev, "TBRecPrev", QStyle::SP_MediaSeekBackward,
           QStringLiteral("Перейти на предыдущую запись"), &TGridCommands::TBRecPrevClick);
    button(TGridAction::RecNext, "TBRecNext", QStyle::SP_MediaSeekForward, QStringLiteral("Перейти на следущую запись"),
           &TGridCommands::TBRecNextClick);
    button(TGridAction::RecLast, "TBRecLast", QStyle::SP_MediaSkipForward,
           QStringLiteral("Перейти на последнюю запись"), &TGridCommands::TBRecLastClick);
    for (const TGridAction a :
         {TGridAction::RecFirst, TGridAction::RecPrev, TGridAction::RecNext, TGridAction::RecLast})
        Action(a)->setEnabled(false);
    tools.addSeparator();
    button(TGridAction::MarkAll, "TBSelectAll", QStyle::SP_DialogApplyButton, QStringLiteral("Выделить все"),
           &TGridCommands::ActionSelectAllExecute);
    tools.addSeparator();
    tools.addAction(Action(TGridAction::AutoFilterShow)); // TBAutoFilter
    tools.addAction(Action(TGridAction::Find));           // TBFind
}

void TGridCommands::BuildMenu(QMenu &menu)
{
    // A null handler leaves the item unconnected. The two export items use this, because their
    // handler needs a tag and is connected separately below.
    auto item = [this](TGridAction which, const char *name, const QString &caption, void (TGridCommands::*handler)()) {
        QAction *action = NewItem(which, name, caption);
        if (handler)
            QObject::connect(action, &QAction::triggered, &m_frame, [this, handler] { (this->*handler)(); });
        return action;
    };
    QAction *copyRows = item(TGridAction::CopyRowToClipboard, "NCopyRowToClipboard",
                             QStringLiteral("Копировать выделенные строки"), nullptr);
    copyRows->setVisible(false);
    copyRows->setEnabled(false);
    QAction *selected =
        item(TGridAction::ToExcelSelected, "NToExcelSelected", QStringLiteral("Перенести в Excel выделенные"), nullptr);
    // The stored data tag repeats the argument the lambda passes: 1 exports the selected rows, 2
    // exports all rows.
    selected->setData(1);
    QObject::connect(selected, &QAction::triggered, &m_frame, [this] { ActionToExcelExecute(1); });
    QAction *all = item(TGridAction::ToExcelAll, "NToExcelAll", QStringLiteral("Перенести в Excel  все"), nullptr);
    all->setData(2);
    QObject::connect(all, &QAction::triggered, &m_frame, [this] { ActionToExcelExecute(2); });
    item(TGridAction::AdaptColWidth, "NAdaptColWidth", QStringLiteral("Подобрать ширину колонок"),
         &TGridCommands::NAdaptColWidthClick);
    item(TGridAction::LimitColWidth, "LimitColWidth", QStringLiteral("Ограничить ширину колонок"),
         &TGridCommands::LimitColWidthClick);
    QAction *toolBar =
        item(TGridAction::CheckToolBar, "NCheckToolBar", QStringLiteral("Отобразить панель управления записями"),
             &TGridCommands::NCheckToolBarClick);
    QAction *statusBar = item(TGridAction::CheckStatusBar, "NCheckStatusBar",
                              QStringLiteral("Отобразить строку состояния"), &TGridCommands::NCheckStatusBarClick);
    // Both checks start checked. FramePMPopup resets them to the real state each time the menu
    // opens.
    for (QAction *check : {toolBar, statusBar}) {
        check->setCheckable(true);
        check->setChecked(true);
    }

    // Shared actions and menu-only items are mixed here in one menu order. Every action named must
    // already be in its slot, from BuildActions or from the items above.
    for (const TGridAction a :
         {TGridAction::CopyToClipboard, TGridAction::ColumnToClipboard, TGridAction::CopyRowToClipboard,
          TGridAction::ToExcelSelected, TGridAction::ToExcelAll, TGridAction::SelectAll, TGridAction::ClearSelection,
          TGridAction::AdaptColWidth, TGridAction::LimitColWidth, TGridAction::Refresh})
        menu.addAction(Action(a));
    menu.addSeparator();
    menu.addAction(Action(TGridAction::AutoFilterShow));
    menu.addAction(Action(TGridAction::Find));
    menu.addSeparator();
    menu.addAction(Action(TGridAction::CheckToolBar));
    menu.addAction(Action(TGridAction::CheckStatusBar));
}

// Drops the in-memory copy used for the filter lists. ShowAutoFilter creates a new one the next
// time the filter row is shown.
void TGridCommands::ReleaseFilterCopy()
{
    m_filterCopy.reset();
}

// Forgets both the saved filter and the current one and unchecks the filter action.
void TGridCommands::Clear()
{
    if (QAction *autoFilter = Action(TGridAction::AutoFilterShow))
        autoFilter->setChecked(false);
    m_savedFilter.clear();
    m_dataFilter.clear();
    m_dataFiltered = false;
}

// Same rules as the frame's version. For example, recNo 10 of 10 rows with fetchedAll disables
// Next and Last and keeps First and Prev enabled. With no data, all five move buttons are
// disabled.
void TGridCommands::UpdateButtons()
{
    if (!View().ToolbarVisible())
        return;
    const std::initializer_list<TGridAction> moves = {TGridAction::FetchAll, TGridAction::RecFirst,
                                                      TGridAction::RecPrev, TGridAction::RecNext, TGridAction::RecLast};
    if (!m_frame.HasData()) {
        for (const TGridAction a : moves)
            Action(a)->setEnabled(false);
        return;
    }
    const bool fetchedAll = View().FetchedAll();
    const int recNo = View().CurrentRecNo();
    const bool atLast = recNo == m_frame.ShownRecordCount() && fetchedAll;
    Action(TGridAction::FetchAll)->setEnabled(!fetchedAll);
    Action(TGridAction::RecLast)->setEnabled(!atLast);
    Action(TGridAction::RecNext)->setEnabled(!atLast);
    Action(TGridAction::RecFirst)->setEnabled(recNo > 1);
    Action(TGridAction::RecPrev)->setEnabled(recNo > 1);
}

void TGridCommands::SetAutoFilterAllowed(bool allowed)
{
    // A shown filter row is closed first, so no filter stays in force once it is forbidden.
    if (AutoFilterVisible())
        ShowAutoFilter(false);
    m_autoFilterAllowed = allowed;
    Action(TGridAction::AutoFilterShow)->setEnabled(allowed);
}

// --- toolbar ------------------------------------------------------------------

void TGridCommands::TBFetchAllClick()
{
    // With an SQL connection the frame fetches the whole result. Without one, Last then First
    // makes the dataset load every record, and the model is resynced while painting is frozen. On
    // an error the model is resynced to whatever did arrive, the error is recorded, and FetchedAll
    // is left unchanged.
    if (!m_frame.HasData())
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ПОЛНАЯ ВЫБОРКА ДАННЫХ..."));
    try {
        if (m_frame.m_sqlConnection) {
            m_frame.FetchWhole();
        } else {
            View().Freeze(true);
            m_frame.m_dataSet->Last();
            m_frame.m_dataSet->First();
            Model().Sync();
            View().GoToRow(0);
            View().Freeze(false);
        }
    } catch (const std::exception &e) {
        View().Freeze(false);
        Model().Sync();
        m_frame.RecordQueryError(ExceptionText(e));
        return;
    }
    View().SetFetchedAll(true);
    View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Выборка выполнена за "));
}

// Row 0 is the first record. Freezing keeps the grid from repainting during the jump.
void TGridCommands::TBRecFirstClick()
{
    if (!m_frame.HasData())
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ВПОЛНЯЕТСЯ ПЕРЕХОД НА ПЕРВУЮ ЗАПИСЬ..."));
    View().Freeze(true);
    View().GoToRow(0);
    View().Freeze(false);
    View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Переход выполнен за "));
}

// CurrentRecNo is 1-based and GoToRow is 0-based. For example, recNo 5 goes to row 3, the fourth
// record. On recNo 1 nothing moves.
void TGridCommands::TBRecPrevClick()
{
    if (!m_frame.HasData())
        return;
    const int recNo = View().CurrentRecNo();
    if (recNo > 1)
        View().GoToRow(recNo - 2);
}

void TGridCommands::TBRecNextClick()
{
    if (!m_frame.HasData())
        return;
    m_frame.MoveNext();
}

void TGridCommands::TBRecLastClick()
{
    // All rows are fetched, keeping those already loaded, so rowCount() - 1 is the true last
    // record rather than the last one fetched so far.
    if (!m_frame.HasData())
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ПЕРЕХОД НА ПОСЛЕДНЮЮ ЗАПИСЬ..."));
    View().Freeze(true);
    m_frame.FetchWholeKeepingWhatCame();
    View().GoToRow(Model().rowCount() - 1);
    View().Freeze(false);
    View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Переход выполнен за "));
}

// --- marking rows -------------------------------------------------------------

void TGridCommands::ActionSelectAllExecute()
{
    // Fetches the whole result, then adds the dataset row behind each model row to the selection.
    // On any exception the whole selection is cleared, not only the rows added by this call, and
    // the model is resynced. The status is refreshed on both paths.
    if (!m_frame.HasData())
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ВЫДЕЛЕНИЕ ВСЕХ ЗАПИСЕЙ..."));
    View().Freeze(true);
    try {
        m_frame.FetchWhole();
        const int rows = Model().rowCount();
        for (int r = 0; r < rows; ++r)
            m_frame.m_selection.Add(Model().DataSetRow(r));
        Model().AllRowsSelectionChanged();
        View().Freeze(false);
        View().SetFetchedAll(true);
        View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Выделение выполнено за "));
    } catch (const std::exception &) {
        View().Freeze(false);
        View().ShowState(QStringLiteral("queryerror"), QStringLiteral("ОШИБКА ПРИ ВЫДЕЛЕНИИ!!!"));
        TFrameBase::ShowFrameError(QStringLiteral("Не удалось выделить все записи!!!\r\nСлишком много значений."));
        m_frame.m_selection.Clear();
        Model().Sync();
        Model().AllRowsSelectionChanged();
    }
    View().UpdateStatus();
}

// Clears every mark and tells the model all rows changed, so the grid repaints the whole
// selection.
void TGridCommands::ActionClearSelectionExecute()
{
    m_frame.m_selection.Clear();
    Model().AllRowsSelectionChanged();
    View().UpdateStatus();
}

// --- copying --------------------------------------------------------------------

void TGridCommands::ActionCopyToClipboardExecute()
{
    // FieldIndex maps the view column to the dataset field, and the text comes from the current
    // dataset row, as CellText renders it.
    if (!m_frame.HasData())
        return;
    const QModelIndex current = Grid().currentIndex();
    if (!current.isValid())
        return;
    const int field = Model().FieldIndex(current.column());
    QGuiApplication::clipboard()->setText(m_frame.CellText(m_frame.CurrentDataSetRow(), field));
}

void TGridCommands::ActionColumnToClipboardExecute()
{
    if (!m_frame.HasData())
        return;
    const QModelIndex current = Grid().currentIndex();
    if (!current.isValid())
        return;
    // The column's cell texts are trimmed, empty ones are skipped, and the rest are joined with
    // CRLF. For example, selected cells " A", "" and "B" give "A\r\nB". If every text is empty,
    // the clipboard is left unchanged.
    m_frame.EnsureSelection();
    const int field = Model().FieldIndex(current.column());
    View().Freeze(true);
    QStringList texts;
    for (const int row : m_frame.m_selection.Rows()) {
        const QString text = m_frame.CellText(row, field).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    View().Freeze(false);
    const QString joined = texts.join(QStringLiteral("\r\n"));
    if (!joined.isEmpty())
        QGuiApplication::clipboard()->setText(joined);
}

// --- column widths ----------------------------------------------------------------

void TGridCommands::NAdaptColWidthClick()
{
    // Fetches everything first so that every row is measured. Each column gets max(title width +
    // 12, widest cell + 10). For example, a 40 px title and a 70 px widest cell give 80. A column
    // whose FieldIndex is negative gets only the title width.
    if (!m_frame.HasData())
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ВЫПОЛНЯЕТСЯ ПОДБОРКА ШИРИНЫ КОЛОНОК..."));
    View().Freeze(true);
    m_frame.FetchWholeKeepingWhatCame();
    const QFontMetrics cells = Grid().fontMetrics();
    const QFontMetrics titles = Grid().horizontalHeader()->fontMetrics();
    const int rows = Model().rowCount();
    for (int c = 0; c < Model().columnCount(); ++c) {
        const int field = Model().FieldIndex(c);
        int width = titles.horizontalAdvance(Model().headerData(c, Qt::Horizontal).toString()) + 12;
        for (int r = 0; r < rows && field >= 0; ++r)
            width = std::max(width, cells.horizontalAdvance(m_frame.CellText(Model().DataSetRow(r), field)) + 10);
        Grid().horizontalHeader()->resizeSection(c, width);
    }
    View().Freeze(false);
    View().SetFetchedAll(true);
    View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Подборка ширины выполнена за "));
}

void TGridCommands::LimitColWidthClick()
{
    // The screen width is shown only as a hint in the prompt, and it is 0 when no screen is found.
    const QScreen *screen = Grid().screen() ? Grid().screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 0;
    QString value;
    // Cancelling the question changes nothing and asks nothing more.
    if (!Ui().InputQuery(QStringLiteral("Ввод цифр"),
                         QStringLiteral("Введите макс. ширину (весь экран-") + QString::number(screenWidth) +
                             QLatin1Char(')'),
                         value))
        return;
    // Input must be a positive integer after trimming. Only wider columns shrink: with a limit of
    // 200, sections of 150 and 300 become 150 and 200.
    bool ok = false;
    const int limit = value.trimmed().toInt(&ok);
    if (!ok || limit <= 0) {
        Ui().MessageDialog(QStringLiteral("Некорректное значение ширины!"), QStringLiteral("Ошибка"), mbOK, mtError);
        return;
    }
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ВЫПОЛНЯЕТСЯ ОГРАНИЧЕНИЕ ШИРИНЫ КОЛОНОК..."));
    QHeaderView *header = Grid().horizontalHeader();
    for (int c = 0; c < Model().columnCount(); ++c)
        if (header->sectionSize(c) > limit)
            header->resizeSection(c, limit);
    View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Ограничение ширины выполнено за "));
}

// --- refresh ------------------------------------------------------------------------

void TGridCommands::ActionRefreshExecute()
{
    // Only runs for a frame opened through an SQL connection and query. Steps run in order: close,
    // commit, clear FetchedAll, rebuild the statement, reopen, then return to the saved position.
    if (!m_frame.m_sqlConnection || !m_frame.m_query)
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ОБНОВЛЕНИЕ НАБОРА ДАННЫХ..."));
    try {
        // The commit ends the open result anyway; keep the row's keys first.
        m_frame.CloseDataSet();
        if (!m_frame.m_query->Commit())
            throw EDatabaseError(m_frame.m_query->Errors().GetText());
        View().SetFetchedAll(false);
        m_frame.ComposeStatement(false);
        m_frame.OpenDataSet();
        m_frame.RestorePosition();
        View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Обновление выполнено за "));
    } catch (const std::exception &e) {
        // On failure the dialog appears only when m_showErrors is set. The error is always
        // recorded with the Refresh step, and the model and controls are resynced with what is
        // left.
        if (m_frame.m_showErrors)
            Ui().MessageDialog(QStringLiteral("Ошибка при выполения обновления!\r\n") + kFrameName, QString(), mbOK,
                               mtCustom);
        m_frame.RecordQueryError(ExceptionText(e), QString(), TFrameEhGrid4DS::TFailedStep::Refresh);
        Model().Sync();
        View().UpdateStatus();
        UpdateButtons();
    }
}

// --- find ---------------------------------------------------------------------------

void TGridCommands::ActionFindExecute()
{
    // The dialog is made once, as a tool window owned by the frame, and reused. Its column list is
    // refreshed on every call because the shown columns can change. The current cell's text is put
    // in only when the search box is empty, so an earlier search text is kept.
    if (!m_findDialog) {
        m_findDialog = new TGridFindDialog(&m_frame);
        m_findDialog->setWindowFlag(Qt::Tool);
        m_findDialog->OnFind = [this](const TGridFindOptions &options) { return FindInGrid(options); };
    }
    QStringList titles;
    for (int c = 0; c < Model().columnCount(); ++c)
        titles.append(Model().Title(c));
    const QModelIndex current = Grid().currentIndex();
    m_findDialog->SetColumns(titles, current.isValid() ? current.column() : -1);
    if (current.isValid() && m_findDialog->EditText->text().isEmpty())
        m_findDialog->SetText(current.data().toString());
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    m_findDialog->EditText->setFocus();
    m_findDialog->EditText->selectAll();
}

bool TGridCommands::FindInGrid(const TGridFindOptions &options)
{
    // Cells are numbered row * columns + column. For example, with 3 columns and the current cell
    // at (2,1), here is 7: Down starts at 8, Up at 6, and Everywhere at 0. Passing the loaded rows
    // fetches more until none is left. Up stops below 0. With no current cell, Up starts at -2 and
    // finds nothing.
    if (!m_frame.HasData() || options.text.isEmpty())
        return false;
    const int columns = Model().columnCount();
    if (columns == 0)
        return false;
    const QModelIndex current = Grid().currentIndex();
    const qint64 here = current.isValid() ? qint64(current.row()) * columns + current.column() : -1;
    const bool up = options.direction == TGridFindOptions::Up;
    qint64 cell = options.direction == TGridFindOptions::Everywhere ? 0 : (up ? here - 1 : here + 1);
    while (cell >= 0) {
        const int row = static_cast<int>(cell / columns);
        const int column = static_cast<int>(cell % columns);
        if (row >= Model().rowCount()) {
            if (!Model().canFetchMore(QModelIndex()))
                return false;
            Model().fetchMore(QModelIndex());
            continue;
        }
        // A negative options.column searches every column; otherwise only cells in that column are
        // tested.
        if (options.column < 0 || options.column == column) {
            const QModelIndex index = Model().index(row, column);
            if (options.Matches(index.data().toString())) {
                Grid().setCurrentIndex(index);
                Grid().scrollTo(index);
                View().OnCurrentChanged();
                return true;
            }
        }
        cell += up ? -1 : 1;
    }
    return false;
}

// --- export ---------------------------------------------------------------------------

void TGridCommands::ActionToExcelExecute(int tag)
{
    if (!m_frame.HasData())
        return;
    // Tag 2 exports every row; tags 0 and 1 export the selection. EnsureSelection runs before the
    // file is asked for. Cancelling the file dialog returns without any status change.
    const bool all = tag == 2;
    if (!all)
        m_frame.EnsureSelection();
    QString chosen;
    if (!m_frame.AskSaveFileName(QStringLiteral("Выгрузка из таблицы.xls"), chosen))
        return;
    View().ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ОТГРУЗКА ЗАПИСЕЙ В EXCEL..."));
    const QFileInfo info(chosen);
    // Workbooks are written as .xlsx whatever name was proposed.
    const QString target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xlsx");
    // An earlier file stays until the new book is whole; only something
    // that is not a file (a folder, a device) is refused.
    QString reason = TFileReplacement::TargetProblem(target);
    if (reason.isEmpty()) {
        try {
            if (m_frame.Export().Write(target, !all, reason)) {
                // The book is written whether or not the desktop opens it.
                if (TGridExport::DocumentOpener())
                    (void)TGridExport::DocumentOpener()(target);
                View().ShowState(QStringLiteral("afteropen"), QStringLiteral("Записи отгружены за "));
                return;
            }
        } catch (const std::exception &e) {
            reason = ExceptionText(e);
        }
    }
    // Reached when the target is refused, when Write returns false, or after an exception. In each
    // case reason holds the text for the dialog.
    View().ShowState(QStringLiteral("queryerror"), QStringLiteral("ОШИБКА ПРИ ОТГРУЗКЕ!!!"));
    // The status line has no room for the reason (a full disk, a folder).
    Ui().MessageDialog(QStringLiteral("ОШИБКА ПРИ ОТГРУЗКЕ!!!\r\n") + reason, QStringLiteral("Ошибка"), mbOK, mtError);
}

// --- auto-filter ------------------------------------------------------------------------

bool TGridCommands::AutoFilterVisible() const
{
    // The header's own state is the truth; the action's check mark is synced to it.
    return Grid().Header()->FilterVisible();
}

void TGridCommands::ActionAutoFilterShowExecute()
{
    // Triggering a checkable action toggles it before this handler runs. When the filter is not
    // allowed, the mark is set back to match the header.
    if (!m_autoFilterAllowed) {
        Action(TGridAction::AutoFilterShow)->setChecked(AutoFilterVisible());
        return;
    }
    ShowAutoFilter(Action(TGridAction::AutoFilterShow)->isChecked());
}

void TGridCommands::ShowAutoFilter(bool show)
{
    TGridHeaderView *header = Grid().Header();
    // Hiding puts back the filter that was in force before the row was shown, refills the view,
    // and returns to the same dataset row, or row 0 if there was none.
    if (!show) {
        header->SetFilterVisible(false);
        Action(TGridAction::AutoFilterShow)->setChecked(false);
        const int row = m_frame.CurrentDataSetRow();
        m_dataFilter = m_savedFilter;
        m_dataFiltered = !m_savedFilter.isEmpty();
        ApplyDataFilter();
        View().FillView();
        View().GoToDataSetRow(std::max(0, row));
        m_frame.FrameDataSourceDataChange();
        return;
    }
    // One memory copy is reused across shows and emptied on each show.
    if (!m_filterCopy)
        m_filterCopy = MakeObject<TClassClientDS>();
    m_filterCopy->Clear();
    header->SetFilterVisible(true);
    Action(TGridAction::AutoFilterShow)->setChecked(true);
    // Only a filter in force is saved. ApplyAutoFilter later ANDs it with the header's expression.
    m_savedFilter = m_dataFiltered ? m_dataFilter : QString();
    if (!m_frame.HasData())
        return;
    const int row = m_frame.CurrentDataSetRow();
    const QModelIndex current = Grid().currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    View().Freeze(true);
    try {
        // The drop-down lists offer the values of the whole result.
        if (m_filterCopy->CopyFrom(m_frame.m_dataSet)) {
            Model().Sync();
            TMemTable *copy = m_filterCopy->Table();
            const QStringList fields = Model().ShownFields();
            // Each shown column's list holds its distinct non-empty display texts, sorted in
            // locale order. A field missing from the copy gets an empty list. An exception is only
            // stored in m_lastErrorText, and the lists already built stay.
            for (int c = 0; c < fields.size(); ++c) {
                const TField *field = copy->FindField(fields[c]);
                QStringList items;
                if (field) {
                    QSet<QString> seen;
                    for (int r = 0; r < copy->RecordCount(); ++r) {
                        const QString text = FieldDisplayText(copy->CellValue(r, field->Index()));
                        if (!text.isEmpty() && !seen.contains(text)) {
                            seen.insert(text);
                            items.append(text);
                        }
                    }
                    std::sort(items.begin(), items.end(),
                              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
                }
                header->SetFilterItems(c, items);
            }
        }
    } catch (const std::exception &e) {
        m_frame.m_lastErrorText = ExceptionText(e);
    }
    Model().Sync();
    View().GoToDataSetRow(std::max(0, row));
    const QModelIndex back = Grid().currentIndex();
    // The current column is put back, since moving to the dataset row may land on a different
    // column.
    if (back.isValid() && column < Model().columnCount())
        Grid().setCurrentIndex(Model().index(back.row(), column));
    View().Freeze(false);
    m_frame.FrameDataSourceDataChange();
}

// Fields missing from the dataset are treated as strings. For example, a saved "A" and a header
// expression "B" give "A AND B". If either is empty the other is used alone, and if both are empty
// the rows are unfiltered. The current row is kept by its dataset row; if it is filtered out, the
// view goes to row 0.
void TGridCommands::ApplyAutoFilter()
{
    if (!m_frame.m_dataSet || !m_frame.m_dataSet->Active())
        return;
    m_dataFiltered = false;
    const QStringList fields = Model().ShownFields();
    std::vector<TFieldType> types;
    for (const QString &name : fields) {
        const TField *field = m_frame.m_dataSet->FindField(name);
        types.push_back(field ? field->DataType() : TFieldType::String);
    }
    const QString expression =
        TGridFilter::RewriteExpression(TGridFilter::RowExpression(fields, Grid().Header()->FilterTexts(), types));
    QString filter;
    if (!m_savedFilter.isEmpty() && !expression.isEmpty())
        filter = m_savedFilter + QStringLiteral(" AND ") + expression;
    else
        filter = m_savedFilter.isEmpty() ? expression : m_savedFilter;
    const int row = m_frame.CurrentDataSetRow();
    m_dataFilter = filter;
    m_dataFiltered = !filter.isEmpty();
    ApplyDataFilter();
    View().FillView();
    const int viewRow = Model().ViewRow(row);
    View().GoToRow(viewRow >= 0 ? viewRow : 0);
    m_frame.FrameDataSourceDataChange();
}

void TGridCommands::ApplyDataFilter()
{
    // With no filter in force, or a closed dataset, the model shows every row. If parsing fails,
    // every row is shown and the parser's error is reported.
    if (!m_dataFiltered || m_dataFilter.isEmpty() || !m_frame.m_dataSet || !m_frame.m_dataSet->Active()) {
        Model().ClearRowFilter();
        return;
    }
    if (!m_filter.Parse(m_dataFilter, *m_frame.m_dataSet)) {
        Model().ClearRowFilter();
        TFrameBase::ShowFrameError(m_filter.Error);
        return;
    }
    // The model keeps a predicate that reads m_filter on each call, so a later successful Parse
    // changes what this same predicate matches.
    Model().SetRowFilter([this](int row) { return m_filter.Matches(*m_frame.m_dataSet, row); });
}

// --- menu -------------------------------------------------------------------------------------

void TGridCommands::NCheckToolBarClick()
{
    View().SetToolbarVisible(!View().ToolbarVisible());
}

void TGridCommands::NCheckStatusBarClick()
{
    m_frame.SetStatusVisible(!m_frame.StatusVisible());
}

// Runs before the menu shows. It brings the three check marks in line with the real state, which
// can change without going through these items.
void TGridCommands::FramePMPopup()
{
    Action(TGridAction::CheckToolBar)->setChecked(View().ToolbarVisible());
    Action(TGridAction::CheckStatusBar)->setChecked(m_frame.StatusVisible());
    Action(TGridAction::AutoFilterShow)->setChecked(AutoFilterVisible());
}
