/*
 * Shows a query result in a grid through a TGridDataModel. SetData builds two connection objects
 * from a component, and the statement is composed from a base text, a where filter, numbered where
 * parts and an order clause. OpenList runs the statement, fetches rows until the view is full and
 * moves back to the row whose key values were saved before the last close. The grid and the model
 * share one selection object, and the grid's current cell drives the result's record number.
 * Status texts, toolbar buttons and the fetched-all flag are recomputed whenever rows arrive, the
 * view is resized or the current cell moves.
 */
#include "FrameEhGrid4DSUnit.h"

#include "CFUnit.h"
#include "ClassClientDSUnit.h"
#include "ClassConnectionBaseUnit.h"
#include "DataSetUnit.h"
#include "ExceptionsUnit.h"
#include "FieldTextUnit.h"
#include "GridDataModelUnit.h"
#include "GridHeaderViewUnit.h"
#include "GridViewUnit.h"
#include "UiSeamUnit.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kFrameName = QStringLiteral("Фрэйм TFrameEhGrid4DS.");

// Class exceptions supply their own message. Any other standard exception falls back to what(),
// decoded from the local 8-bit encoding.
QString MessageOf(const std::exception &e)
{
    if (const auto *ce = dynamic_cast<const EClassException *>(&e))
        return ce->Message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// A single instance for the whole program, built on the first call. It is returned by reference,
// so an assignment through it affects every frame.
TFrameEhGrid4DS::TExcelWriter &TFrameEhGrid4DS::ExcelWriter()
{
    static TExcelWriter writer;
    return writer;
}

// By default a file is opened with the desktop's handler for its type. This is one static object
// returned by reference, so replacing it changes the behaviour for all frames.
TFrameEhGrid4DS::TDocumentOpener &TFrameEhGrid4DS::DocumentOpener()
{
    static TDocumentOpener opener = [](const QString &fileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    return opener;
}

// The actions are built before the tool bar because BuildTools puts ActionAutoFilterShow and
// ActionFind on it. The menu is built last, once every action it lists exists.
TFrameEhGrid4DS::TFrameEhGrid4DS(QWidget *parent) : TFrameBaseEx(parent)
{
    SetVersion(QStringLiteral("TFrameEhGrid4DS"), QStringLiteral("1.0.0.31"),
               QStringLiteral("24.02.2011\\04.09.2018"));
    FrameDataSource = new TGridDataModel(this);
    FrameDataSource->setObjectName(QStringLiteral("FrameDataSource"));

    BuildActions();
    BuildTools();

    FrameGrid = new TGridView(PanelClient);
    FrameGrid->setObjectName(QStringLiteral("FrameGrid"));
    FrameGrid->setModel(FrameDataSource);
    // The view and the model point at the same selection member, so the rows the user selects are
    // the rows the model paints and the status line counts.
    FrameGrid->SetSelection(&m_selection);
    FrameDataSource->SetSelection(&m_selection);
    ClientLayout->addWidget(FrameGrid, 1);
    SetGridColor(palette().color(QPalette::ToolTipBase));
    FrameGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid itself is watched for focus changes, and its viewport for resizes and paints; see
    // eventFilter.
    FrameGrid->installEventFilter(this);
    FrameGrid->viewport()->installEventFilter(this);

    // The grid's hook calls through this field on every key. Assigning another handler later takes
    // effect without rewiring, and an empty handler simply drops the key.
    GridKeyDownHandler = [this](int &key, Qt::KeyboardModifiers shift) { FrameGridKeyDown(key, shift); };
    FrameGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) {
        if (GridKeyDownHandler)
            GridKeyDownHandler(key, shift);
    };
    FrameGrid->OnKeyPress = [this](QChar &key) { FrameGridKeyPress(key); };
    FrameGrid->OnMouseDown = [this](QMouseEvent *event) { FrameGridMouseDown(event); };
    connect(FrameGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnCurrentChanged(); });
    connect(FrameGrid, &TGridView::CellClicked, this, [this] { FrameGridCellClick(); });
    connect(FrameGrid, &TGridView::RowSelectionChanged, this, [this] { UpdateStatus(); });
    connect(FrameGrid->Header(), &TGridHeaderView::TitleClicked, this, &TFrameEhGrid4DS::OnTitleClicked);
    connect(FrameGrid->Header(), &TGridHeaderView::FilterApplyRequested, this, [this] { ApplyAutoFilter(); });
    // FramePMPopup runs on every request, before the menu pops up at the clicked point mapped from
    // viewport to screen coordinates.
    connect(FrameGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        FramePMPopup();
        FramePM->popup(FrameGrid->viewport()->mapToGlobal(at));
    });
    connect(FrameDataSource, &TGridDataModel::RowsFetched, this, [this] { FrameDataSourceDataChange(); });
    // A failed fetch records the error text and shows it in the state panel. It does not open a
    // message box.
    connect(FrameDataSource, &TGridDataModel::FetchFailed, this, [this](const QString &text) {
        LastErrorText = text;
        LastError = kFrameName + QStringLiteral(" Ошибка выполения запроса.");
        ShowState(QStringLiteral("queryerror"), QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
    });
    // Widths are captured before every model reset and reapplied after it. The user's widths
    // therefore survive a rebind, provided the column count is the same.
    connect(FrameDataSource, &QAbstractItemModel::modelAboutToBeReset, this, [this] { KeepWidths(); });
    connect(FrameDataSource, &QAbstractItemModel::modelReset, this, [this] { ApplyWidths(); });

    BuildMenu();

    // Clear resets all list state first; the defaults below then override what it set.
    Clear();
    ShowErrors = true;
    UseColors = false;
    SetStatusVisible(true);
    SetToolbarVisible(true);
    WhereMarker.clear();
    AutoFilterAllowed = true;
}

TFrameEhGrid4DS::~TFrameEhGrid4DS()
{
    if (m_findDialog)
        delete m_findDialog;
    Clear();
}

// Every action is registered through AddFrameAction. Only an action with a shortcut is also added
// to the frame itself, with a widget-with-children context, so its keys work while focus is
// anywhere inside the frame and nowhere else.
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

void TFrameEhGrid4DS::BuildActions()
{
    ActionCopyToClipboard = NewAction("ActionCopyToClipboard", QStringLiteral("Копировать ячейку"),
                                      QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(ActionCopyToClipboard, &QAction::triggered, this, [this] { ActionCopyToClipboardExecute(); });
    ActionColumnToClipboard = NewAction("ActionColumnToClipboard", QStringLiteral("Копировать выделенный столбец"));
    connect(ActionColumnToClipboard, &QAction::triggered, this, [this] { ActionColumnToClipboardExecute(); });
    ActionSelectAll = NewAction("ActionSelectAll", QStringLiteral("Выделить все"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(ActionSelectAll, &QAction::triggered, this, [this] { ActionSelectAllExecute(); });
    ActionClearSelection = NewAction("ActionClearSelection", QStringLiteral("Снять выделение"),
                                     QKeySequence(Qt::ALT | Qt::Key_C));
    connect(ActionClearSelection, &QAction::triggered, this, [this] { ActionClearSelectionExecute(); });
    ActionToExcel = NewAction("ActionToExcel", QStringLiteral("Перенести в Excel"));
    // The argument differs by entry point: 0 from this action, and 1 and 2 from the two menu items
    // built in BuildMenu.
    connect(ActionToExcel, &QAction::triggered, this, [this] { ActionToExcelExecute(0); });
    ActionRefresh = NewAction("ActionRefresh", QStringLiteral("Обновить"));
    connect(ActionRefresh, &QAction::triggered, this, [this] { ActionRefreshExecute(); });
    ActionFind = NewAction("ActionFind", QStringLiteral("Поиск в найденном"), QKeySequence(Qt::CTRL | Qt::Key_F));
    ActionFind->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(ActionFind, &QAction::triggered, this, [this] { ActionFindExecute(); });
    ActionAutoFilterShow = NewAction("ActionAutoFilterShow", QStringLiteral("Автофильтр"));
    ActionAutoFilterShow->setCheckable(true);
    ActionAutoFilterShow->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    connect(ActionAutoFilterShow, &QAction::triggered, this, [this] { ActionAutoFilterShowExecute(); });
}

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
    PanelToolEx->hide();
    Tools = new QToolBar(PanelTool);
    Tools->setObjectName(QStringLiteral("Tools"));
    Tools->setIconSize(QSize(16, 16));
    Tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The extra panel keeps its own width (stretch 0) and the tool bar takes the rest.
    // SetToolPanelFirst can swap these roles.
    m_toolLayout->addWidget(PanelToolEx, 0);
    m_toolLayout->addWidget(Tools, 1);
    ClientLayout->addWidget(PanelTool);

    auto button = [this](const char *name, QStyle::StandardPixmap icon, const QString &hint) {
        auto *action = new QAction(style()->standardIcon(icon), hint, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        Tools->addAction(action);
        return action;
    };
    TBFetchAll = button("TBFetchAll", QStyle::SP_BrowserReload, QStringLiteral("Выбрать все записи"));
    // The fetch and navigation buttons start disabled. UpdateButtons enables them once there is
    // data.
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
    // These buttons are the actions themselves, so their checked and enabled state is shared with
    // the menu entries and the shortcuts.
    TBAutoFilter = ActionAutoFilterShow;
    Tools->addAction(TBAutoFilter);
    TBFind = ActionFind;
    Tools->addAction(TBFind);
}

void TFrameEhGrid4DS::BuildMenu()
{
    auto item = [this](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    NCopyRowToClipboard = item("NCopyRowToClipboard", QStringLiteral("Копировать выделенные строки"));
    // This entry is listed in the menu but stays hidden and disabled.
    NCopyRowToClipboard->setVisible(false);
    NCopyRowToClipboard->setEnabled(false);
    NToExcelSelected = item("NToExcelSelected", QStringLiteral("Перенести в Excel выделенные"));
    // The data values 1 and 2 match the arguments that the two items pass on when triggered.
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
    NCheckToolBar->setCheckable(true);
    NCheckToolBar->setChecked(true);
    connect(NCheckToolBar, &QAction::triggered, this, [this] { NCheckToolBarClick(); });
    NCheckStatusBar = item("NCheckStatusBar", QStringLiteral("Отобразить строку состояния"));
    NCheckStatusBar->setCheckable(true);
    NCheckStatusBar->setChecked(true);
    connect(NCheckStatusBar, &QAction::triggered, this, [this] { NCheckStatusBarClick(); });

    FramePM->addAction(ActionCopyToClipboard);      // NCopyToClipboard
    FramePM->addAction(ActionColumnToClipboard);    // NColumnToClipboard
    FramePM->addAction(NCopyRowToClipboard);
    FramePM->addAction(NToExcelSelected);
    FramePM->addAction(NToExcelAll);
    FramePM->addAction(ActionSelectAll);            // NSelectAll
    FramePM->addAction(ActionClearSelection);       // NClearSelection
    FramePM->addAction(NAdaptColWidth);
    FramePM->addAction(LimitColWidth);
    FramePM->addAction(ActionRefresh);              // NRefresh
    FramePM->addSeparator();
    FramePM->addAction(ActionAutoFilterShow);       // NAutoFilter
    FramePM->addAction(ActionFind);                 // NFindGrid
    FramePM->addSeparator();
    FramePM->addAction(NCheckToolBar);
    FramePM->addAction(NCheckStatusBar);
}

// --- connection and statement ----------------------------------------------

void TFrameEhGrid4DS::FreeConnections()
{
    // The model lets go of the result before its owner is freed.
    m_dataSet = nullptr;
    FrameDataSource->SetDataSet(nullptr);
    // m_wasOpen is cleared as well, so that CloseDataSet does not take a later inactive result as
    // one closed under the frame.
    m_filterCopy.reset();
    m_exec.reset();
    m_query.reset();
    m_wasOpen = false;
}

void TFrameEhGrid4DS::SetData(TComponent *data)
{
    TFrameBase::SetData(data);
    // Any previous connection and selection are dropped first. A null component therefore leaves
    // the frame with no result and with SqlConnection false.
    FreeConnections();
    m_selection.Clear();
    SqlConnection = false;
    if (!data)
        return;
    try {
        // Two separate connection objects come from the same component. If either creation throws,
        // both are reset and the error is only recorded, never shown.
        m_query = TClassConnectionBase::CreateFor(data);
        m_exec = TClassConnectionBase::CreateFor(data);
    } catch (const std::exception &e) {
        m_query.reset();
        m_exec.reset();
        LastErrorText = MessageOf(e);
        LastError = kFrameName + QStringLiteral(" Ошибка выполения запроса.");
        return;
    }
    // Only connection kinds other than kindDS and kindApollo take statement text. For those two
    // kinds the result comes ready-made, and CloseDataSet and OpenDataSet leave it open.
    SqlConnection = m_query->Kind != TClassConnectionBase::kindDS && m_query->Kind != TClassConnectionBase::kindApollo;
    m_dataSet = m_query->DataSet();
    // A statement composed before the data arrived is handed to the new connection.
    if (SqlConnection && !m_statement.isEmpty())
        m_query->SetSQL(m_statement);
    FrameDataSource->SetDataSet(m_dataSet);
    // A result that arrives already open is shown at once, going through AfterOpen just as after
    // OpenList.
    m_wasOpen = m_dataSet && m_dataSet->Active();
    if (m_wasOpen)
        AfterOpen();
}

// This sets both the base text, which conditions are added to, and the current statement.
// Conditions already stored take effect only at the next ComposeStatement.
void TFrameEhGrid4DS::SetSQL(const QString &text)
{
    CloseDataSet();
    m_baseSql = text;
    m_statement = text;
    if (m_query)
        m_query->SetSQL(text);
}

QString TFrameEhGrid4DS::StatementText() const
{
    return m_query && SqlConnection ? m_query->GetSQL() : m_statement;
}

// --- columns and keys -------------------------------------------------------

void TFrameEhGrid4DS::SetColumns(const QStringList &fields)
{
    // An empty list means every field. For SQL connections the base statement is run once only to
    // read its field names; the result is then closed and the previous statement text put back.
    QStringList names = fields;
    if (names.isEmpty()) {
        if (!m_baseSql.isEmpty() && SqlConnection && m_query && m_dataSet) {
            CloseDataSet();
            const QString aside = m_query->GetSQL();
            try {
                if (!m_query->InTransaction())
                    m_query->StartTransaction();
                m_query->SetSQL(m_baseSql);
                m_dataSet->Open();
                names = m_dataSet->FieldNames();
            } catch (const std::exception &) {
                // Without the fields the grid shows whatever a result brings.
            }
            try {
                m_dataSet->Close();
            } catch (const std::exception &) {
            }
            // The statement text is restored even when opening failed, so a later OpenList runs
            // what was set before.
            m_query->SetSQL(aside);
            // The result is closed now, so the model is rebound to that state.
            FrameDataSource->Rebind();
        } else if (m_dataSet && m_dataSet->Active()) {
            names = m_dataSet->FieldNames();
        }
    }
    ColumnFields.clear();
    for (const QString &name : std::as_const(names))
        ColumnFields.append(name.trimmed());
    // Column positions may change, so sort state and stored widths are dropped along with the old
    // columns.
    m_sortOrder.clear();
    m_sortDescending.clear();
    m_widths.clear();
    FrameDataSource->SetColumnFields(ColumnFields);
    if (FrameGrid->Header()->FilterVisible()) {
        // One filter cell per column: build them anew for the new columns.
        FrameGrid->Header()->SetFilterVisible(false);
        FrameGrid->Header()->SetFilterVisible(true);
    }
}

void TFrameEhGrid4DS::SetTitles(const QStringList &titles)
{
    // Titles are ignored unless their count equals the model's column count exactly.
    if (titles.size() != FrameDataSource->columnCount())
        return;
    QStringList trimmed;
    for (const QString &t : titles)
        trimmed.append(t.trimmed());
    FrameDataSource->SetTitles(trimmed);
}

void TFrameEhGrid4DS::SetWidths(const QList<int> &widths)
{
    const int columns = FrameDataSource->columnCount();
    // One width applies to every column, and a list as long as the columns sets each column in
    // turn. Any other length changes nothing. With 3 columns, {80} gives 80, 80, 80, while {80,
    // 60} is ignored.
    if (widths.size() == 1) {
        for (int c = 0; c < columns; ++c)
            FrameGrid->horizontalHeader()->resizeSection(c, widths.front());
    } else if (widths.size() == columns) {
        for (int c = 0; c < columns; ++c)
            FrameGrid->horizontalHeader()->resizeSection(c, widths[c]);
    } else {
        return;
    }
    KeepWidths();
}

void TFrameEhGrid4DS::KeepWidths()
{
    const int columns = FrameDataSource->columnCount();
    m_widths.clear();
    for (int c = 0; c < columns; ++c)
        m_widths.append(FrameGrid->horizontalHeader()->sectionSize(c));
}

void TFrameEhGrid4DS::ApplyWidths()
{
    // Stored widths from a different column layout are not applied.
    if (m_widths.size() != FrameDataSource->columnCount())
        return;
    for (int c = 0; c < m_widths.size(); ++c)
        FrameGrid->horizontalHeader()->resizeSection(c, m_widths[c]);
}

void TFrameEhGrid4DS::SetKeyFields(const QStringList &names)
{
    KeyFields = names;
    KeyCount = static_cast<int>(names.size());
    QStringList upper;
    for (const QString &n : names)
        upper.append(n.trimmed().toUpper());
    // KeyFields keeps the names as given, for lookups. KeyFieldList is trimmed, upper-cased and
    // joined with ';', so {"id", " Code"} gives "ID;CODE".
    KeyFieldList = upper.join(QLatin1Char(';'));
}

int TFrameEhGrid4DS::FindColumn(const QString &fieldName) const
{
    // The match is case-insensitive and ignores surrounding blanks, but only among the fields the
    // model shows. The result is -1 when the name is not shown.
    const QStringList shown = FrameDataSource->ShownFields();
    for (int c = 0; c < shown.size(); ++c)
        if (shown[c].compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TField &TFrameEhGrid4DS::FieldByName(const QString &name) const
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return m_dataSet->FieldByName(name);
}

QList<int> TFrameEhGrid4DS::GetColumnWidths(const QStringList &fields) const
{
    QList<int> widths;
    for (const QString &name : fields) {
        const int c = FindColumn(name);
        // One unknown field name gives an empty list rather than a partial one.
        if (c < 0)
            return {};
        widths.append(FrameGrid->horizontalHeader()->sectionSize(c));
    }
    return widths;
}

// --- conditions and running -------------------------------------------------

void TFrameEhGrid4DS::SetWhereFilter(const QString &condition)
{
    const QString trimmed = condition.trimmed();
    // A non-empty condition is padded with one space on each side so it can follow the base text
    // directly: "a=1" becomes " a=1 ".
    FWhereFilter = trimmed.isEmpty() ? QString() : QLatin1Char(' ') + trimmed + QLatin1Char(' ');
    // Unlike the where parts, the filter always recomposes and reopens, whatever AutoRefresh says.
    ComposeStatement(true);
}

void TFrameEhGrid4DS::SetWherePart(int index, const QString &condition)
{
    if (index < 0)
        return;
    // The list grows with empty parts up to the index, so part 3 can be set before parts 0 to 2.
    while (WhereParts.size() <= index)
        WhereParts.append(QString());
    const QString trimmed = condition.trimmed();
    WhereParts[index] = trimmed.isEmpty() ? QString() : QLatin1Char(' ') + trimmed + QLatin1Char(' ');
    if (AutoRefresh)
        ComposeStatement(true);
}

void TFrameEhGrid4DS::ClearWhereParts(const QList<int> &indices)
{
    if (WhereParts.isEmpty())
        return;
    // An index of -1 anywhere in the list removes all parts. Otherwise out-of-range indices are
    // skipped and each valid part is emptied but keeps its place.
    if (indices.contains(-1)) {
        WhereParts.clear();
    } else {
        for (const int i : indices)
            if (i >= 0 && i < WhereParts.size())
                WhereParts[i].clear();
    }
    if (AutoRefresh)
        ComposeStatement(true);
}

QString TFrameEhGrid4DS::GetWhereStatementAll() const
{
    // The parts are joined with nothing between them, so any connecting words must be inside the
    // parts themselves; empty parts add nothing.
    return WhereParts.join(QString());
}

void TFrameEhGrid4DS::SetOrderBy(const QString &text)
{
    // The text is kept untrimmed after the prefix, and a blank text removes the clause.
    FOrderBy = text.trimmed().isEmpty() ? QString() : QStringLiteral(" order by ") + text;
}

void TFrameEhGrid4DS::ComposeStatement(bool reopen)
{
    CloseDataSet();
    // Without a marker the conditions follow the base text: base "select * from t where 1=1" with
    // filter " and a=1 " and order " order by a" gives "select * from t where 1=1 and a=1  order
    // by a". With a marker, every occurrence of it in the base text is replaced by the conditions.
    const QString conditions = FWhereFilter + GetWhereStatementAll();
    if (WhereMarker.isEmpty())
        m_statement = m_baseSql + conditions + FOrderBy;
    else
        m_statement = QString(m_baseSql).replace(WhereMarker, conditions) + FOrderBy;
    // Connections that take no statement text keep only m_statement.
    if (m_query && SqlConnection)
        m_query->SetSQL(m_statement);
    if (reopen)
        OpenList(true);
}

void TFrameEhGrid4DS::OpenList(bool restorePosition)
{
    // Closing first saves the current row's keys, which RestorePosition then looks for in the new
    // result.
    CloseDataSet();
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ВЫПОЛНЕНИЕ ЗАПРОСА..."));
    // The flag is cleared before the run; AfterOpen and CheckFetchedAll set it again from the
    // fresh result.
    SetFetchedAll(false);
    try {
        OpenDataSet();
        if (restorePosition)
            RestorePosition();
        ShowState(QStringLiteral("afteropen"), QStringLiteral("Запрос выполнен за "));
        LastError.clear();
        LastErrorDetail.clear();
        LastErrorText.clear();
    } catch (const std::exception &e) {
        const QString text = MessageOf(e);
        if (ShowErrors)
            Ui().MessageDialog(QStringLiteral("Ошибка при открытии набора!\r\n") + kFrameName + QStringLiteral("\r\n")
                                   + text,
                               QString(), mbOK, mtCustom);
        LastErrorText = text;
        LastError = kFrameName + QStringLiteral(" Ошибка выполения запроса.");
        LastErrorDetail = LastError + QStringLiteral("\r\nDBCGrid.SQLText:\r\n") + StatementText()
                          + QStringLiteral("\r\nFWhereFilter:\r\n") + FWhereFilter
                          + QStringLiteral("\r\nGetWhereStatementAll:\r\n") + GetWhereStatementAll()
                          + QStringLiteral("\r\nFOrderBy:\r\n") + FOrderBy + QStringLiteral("\r\n");
        ShowState(QStringLiteral("queryerror"), QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
        // A result that failed on its first rows is of no use half open.
        if (SqlConnection && m_dataSet && m_dataSet->Active()) {
            try {
                m_dataSet->Close();
            } catch (const std::exception &) {
            }
        }
        m_wasOpen = false;
        // Model, status and buttons are brought in line with the closed or failed result so that
        // no stale rows remain.
        FrameDataSource->Sync();
        UpdateStatus();
        UpdateButtons();
    }
}

void TFrameEhGrid4DS::OpenAt(const QStringList &keyValues)
{
    if (keyValues.size() != KeyCount)
        return;
    // The close must come before storing the keys: closing an active result saves the current
    // row's keys into SavedKeys and would overwrite these.
    CloseDataSet();
    SavedKeys = keyValues;
    OpenList(true);
}

void TFrameEhGrid4DS::SetSavedKeys(const QStringList &keyValues)
{
    if (keyValues.size() == KeyCount)
        SavedKeys = keyValues;
}

QString TFrameEhGrid4DS::TakeLastError()
{
    const QString error = LastError;
    LastError.clear();
    return error;
}

void TFrameEhGrid4DS::CloseDataSet()
{
    // For connections that take no statement text, an active result is never closed. Its keys are
    // saved and the function returns before the resets below, so the rows and the selection stay.
    if (!m_dataSet)
        return;
    if (m_dataSet->Active()) {
        SaveKeys();
        if (!SqlConnection)
            return;
        m_dataSet->Close();
    } else if (m_wasOpen && KeyCount > 0 && m_haveRowKeys) {
        // Closed under the frame (a commit ends every open result): the
        // keys of the row it was on are the ones to come back to.
        SavedKeys = m_rowKeys;
    }
    m_wasOpen = false;
    m_haveRowKeys = false;
    m_rowKeys.clear();
    m_selection.Clear();
    // The model is rebound to the closed result.
    FrameDataSource->Rebind();
}

void TFrameEhGrid4DS::OpenDataSet()
{
    // Both the connection and its result must exist, otherwise the call throws and OpenList
    // reports the error.
    if (!m_query || !m_dataSet)
        throw EDatabaseError(QStringLiteral("Dataset not assigned"));
    // SQL connections always run again, inside a transaction started if none is open. Other kinds
    // are opened only if they are not already active.
    if (SqlConnection) {
        if (!m_query->InTransaction())
            m_query->StartTransaction();
        m_dataSet->Open();
    } else if (!m_dataSet->Active()) {
        m_dataSet->Open();
    }
    AfterOpen();
}

void TFrameEhGrid4DS::AfterOpen()
{
    m_wasOpen = true;
    m_selection.Clear();
    FrameDataSource->SetUseColors(UseColors);
    FrameDataSource->Rebind();
    // The data filter is applied before rows are fetched, so FillView counts only rows that will
    // be shown before the grid moves to the first row.
    ApplyDataFilter();
    FillView();
    if (FrameDataSource->rowCount() > 0)
        GoToRow(0);
    FrameDataSourceDataChange();
}

QStringList TFrameEhGrid4DS::CurrentKeys() const
{
    QStringList keys;
    // The record number is 1-based, so the buffer row is one less. Callers check HasData first,
    // since a null result is not handled here.
    const int row = m_dataSet->RecNo() - 1;
    for (const QString &name : KeyFields) {
        const TField *field = m_dataSet->FindField(name);
        if (!field)
            return {};
        // Keys are kept as display text, so saved and located values compare as text, the same way
        // Locate compares them.
        keys.append(FieldDisplayText(m_dataSet->CellValue(row, field->Index())));
    }
    return keys;
}

void TFrameEhGrid4DS::SaveKeys()
{
    if (KeyCount <= 0 || !HasData())
        return;
    SavedKeys = CurrentKeys();
}

int TFrameEhGrid4DS::Locate(const QStringList &values)
{
    std::vector<int> fields;
    for (const QString &name : std::as_const(KeyFields)) {
        const TField *field = m_dataSet->FindField(name);
        if (!field)
            return -1;
        fields.push_back(field->Index());
    }
    // Rows are scanned in result order. Whenever the scan reaches the end of the buffer another
    // PageSize rows are fetched, and the result is -1 once everything is fetched without a match
    // or a key field is missing. Each key is compared at the same position in values; callers pass
    // exactly KeyCount values.
    for (int row = 0;; ++row) {
        while (row >= m_dataSet->RecordCount()) {
            if (m_dataSet->AllFetched() || m_dataSet->FetchRows(FrameDataSource->PageSize) == 0)
                return -1;
        }
        bool same = true;
        for (size_t k = 0; k < fields.size() && same; ++k)
            same = FieldDisplayText(m_dataSet->CellValue(row, fields[k])) == values[static_cast<int>(k)];
        if (same)
            return row;
    }
}

void TFrameEhGrid4DS::RestorePosition()
{
    if (KeyCount <= 0 || SavedKeys.size() != KeyCount || !HasData())
        return;
    const int row = Locate(SavedKeys);
    // Locate may have fetched more rows, so the model is synced before the buffer row is mapped to
    // a view row.
    FrameDataSource->Sync();
    if (row >= 0)
        GoToDataSetRow(row);
}

// --- rows -------------------------------------------------------------------

bool TFrameEhGrid4DS::HasData() const
{
    return m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty();
}

int TFrameEhGrid4DS::CurrentRecNo() const
{
    if (!HasData())
        return 0;
    const QModelIndex current = FrameGrid->currentIndex();
    // The row number is the view row plus one, and 0 when there is no data or no current cell.
    return current.isValid() ? current.row() + 1 : 0;
}

int TFrameEhGrid4DS::ShownRecordCount() const
{
    return FrameDataSource->rowCount();
}

void TFrameEhGrid4DS::GoToRow(int row)
{
    if (row < 0 || row >= FrameDataSource->rowCount())
        return;
    // The current column is kept, so moving between rows does not jump back to the first column.
    const QModelIndex current = FrameGrid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    if (FrameDataSource->columnCount() > 0) {
        const QModelIndex target = FrameDataSource->index(row, column);
        FrameGrid->setCurrentIndex(target);
        FrameGrid->scrollTo(target);
    }
    // This is called directly because setting the index that is already current emits no
    // currentChanged signal.
    OnCurrentChanged();
}

void TFrameEhGrid4DS::GoToDataSetRow(int row)
{
    FrameDataSource->Sync();
    const int viewRow = FrameDataSource->ViewRow(row);
    // A buffer row that the view does not show (negative view row) leaves the position unchanged.
    if (viewRow >= 0)
        GoToRow(viewRow);
}

void TFrameEhGrid4DS::OnCurrentChanged()
{
    const QModelIndex current = FrameGrid->currentIndex();
    if (!current.isValid() || !HasData())
        return;
    const int row = FrameDataSource->DataSetRow(current.row());
    if (row < 0)
        return;
    // The record number moves only when it differs, so re-selecting the same row does not
    // reposition the result.
    if (m_dataSet->RecNo() != row + 1)
        m_dataSet->SetRecNo(row + 1);
    FrameDataSource->SetCurrentDataSetRow(row);
    FrameDataSourceDataChange();
}

void TFrameEhGrid4DS::FillView()
{
    // This guard stops a fetch that triggers layout or painting from re-entering the fill.
    if (m_filling)
        return;
    m_filling = true;
    const int rowHeight = std::max(1, FrameGrid->verticalHeader()->defaultSectionSize());
    // Rows are fetched until they cover the top visible row plus a screenful plus two. With row
    // height 20, a 300-pixel viewport and top row 40, wanted is 300/20 + 2 = 17, so fetching stops
    // at 57 rows or when nothing more can come.
    const int wanted = FrameGrid->viewport()->height() / rowHeight + 2;
    const int top = std::max(0, FrameGrid->rowAt(0));
    try {
        while (FrameDataSource->canFetchMore(QModelIndex()) && FrameDataSource->rowCount() < top + wanted)
            FrameDataSource->fetchMore(QModelIndex());
    } catch (...) {
        // The guard is reset before the exception propagates, so later fills are not blocked.
        m_filling = false;
        throw;
    }
    m_filling = false;
}

void TFrameEhGrid4DS::CheckFetchedAll()
{
    // The flag starts from its current value, so this only ever sets it to true.
    bool all = FetchedAll;
    if (HasData()) {
        const int drawn = FrameGrid->DrawnRowsHeight();
        const int visible = FrameGrid->VisibleRowCount() + (FrameGrid->TitleRowHeight() > 0 ? 1 : 0);
        const int rowHeight = visible > 0 ? drawn / visible : 0;
        const int client = FrameGrid->viewport()->height() + FrameGrid->TitleRowHeight();
        // The result counts as fully fetched when it says so, or when the drawn rows plus one more
        // row and 2 pixels still fall short of the viewport plus the title. Example: 200 pixels
        // over 9 visible rows plus a title gives a row height of 20; with a client height of 300,
        // 200 + 20 + 2 < 300, so the flag is set.
        if (m_dataSet->AllFetched() || drawn + rowHeight + 2 < client)
            all = true;
    }
    SetFetchedAll(all);
}

void TFrameEhGrid4DS::FrameDataSourceDataChange()
{
    // The current row's keys are cached while the result is open. CloseDataSet can then return to
    // that row after the result is closed from outside.
    if (HasData() && KeyCount > 0) {
        m_rowKeys = CurrentKeys();
        m_haveRowKeys = true;
    }
    CheckFetchedAll();
}

// --- view -------------------------------------------------------------------

void TFrameEhGrid4DS::SetToolbarVisible(bool visible)
{
    ToolbarVisible = visible;
    PanelTool->setVisible(visible);
    // Button states are recomputed only while the bar is shown. Showing it again brings them up to
    // date.
    if (visible)
        UpdateButtons();
}

void TFrameEhGrid4DS::SetStatusVisible(bool visible)
{
    TFrameBaseEx::SetStatusVisible(visible);
    if (visible)
        UpdateStatus();
}

void TFrameEhGrid4DS::SetFetchedAll(bool fetchedAll)
{
    FetchedAll = fetchedAll;
    UpdateStatus();
    UpdateButtons();
}

void TFrameEhGrid4DS::UpdateStatus()
{
    if (!StatusVisible)
        return;
    if (!HasData()) {
        SetStatusText(0, QString());
        return;
    }
    // Panel 0 shows the current and shown row counts, with "..." while more rows may come (for
    // example 5/100...). Panel 1 shows the selection count.
    SetStatusText(0, QString::number(CurrentRecNo()) + QLatin1Char('/') + QString::number(ShownRecordCount())
                         + (FetchedAll ? QString() : QStringLiteral("...")));
    SetStatusText(1, QStringLiteral("Выделено:") + QString::number(m_selection.Count()));
}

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
    // Last and Next are disabled only on the last shown row once everything is fetched. First and
    // Prev need a current row past row 1, so the value 0 for no current row disables them too.
    const bool atLast = recNo == ShownRecordCount() && FetchedAll;
    TBFetchAll->setEnabled(!FetchedAll);
    TBRecLast->setEnabled(!atLast);
    TBRecNext->setEnabled(!atLast);
    TBRecFirst->setEnabled(recNo > 1);
    TBRecPrev->setEnabled(recNo > 1);
}

QString TFrameEhGrid4DS::ElapsedText() const
{
    return TCF::Date().FormatDuration(true, m_startTick.isValid() ? m_startTick.elapsed() : 0);
}

void TFrameEhGrid4DS::RestoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

// Nothing happens while the status line is hidden, not even the wait cursor. Event names are
// compared trimmed and case-insensitively, and an unknown event only turns the colour red and
// restores the cursor.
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
        // Pending events are processed so the state text and cursor appear before the query blocks
        // the event loop.
        Ui().ProcessEvents();
    } else if (kind == QLatin1String("AFTEROPEN")) {
        SetStateColor(QColor(0, 128, 128));
        SetStatusText(2, text + ElapsedText());
    } else if (kind == QLatin1String("QUERYERROR")) {
        SetStatusText(2, text);
    } else if (kind == QLatin1String("TEXT")) {
        SetStateColor(QColor(0, 128, 128));
        SetStatusText(2, text);
    }
}

// The frame takes over the panel by reparenting it into the extra panel, whose width is fixed to
// the panel's current width.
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

void TFrameEhGrid4DS::SetToolPanelFirst(bool first)
{
    m_toolPanelFirst = first;
    m_toolLayout->removeWidget(PanelToolEx);
    m_toolLayout->removeWidget(Tools);
    // When first, the extra panel keeps its fixed width and the tool bar stretches. Otherwise the
    // tool bar is fixed to the sum of its buttons' size hints plus 2, and the extra panel
    // stretches.
    if (first) {
        Tools->setMinimumWidth(0);
        Tools->setMaximumWidth(QWIDGETSIZE_MAX);
        if (PanelToolEx->isVisibleTo(this))
            PanelToolEx->setFixedWidth(PanelToolEx->width());
        m_toolLayout->addWidget(PanelToolEx, 0);
        m_toolLayout->addWidget(Tools, 1);
    } else {
        int width = 0;
        for (QAction *a : Tools->actions())
            if (QWidget *w = Tools->widgetForAction(a))
                width += w->sizeHint().width();
        Tools->setFixedWidth(width + 2);
        PanelToolEx->setMinimumWidth(0);
        PanelToolEx->setMaximumWidth(QWIDGETSIZE_MAX);
        m_toolLayout->addWidget(Tools, 0);
        m_toolLayout->addWidget(PanelToolEx, 1);
    }
}

void TFrameEhGrid4DS::SetAutoFilterAllowed(bool allowed)
{
    // An open filter row is hidden before the setting changes, so a disallowed filter never stays
    // visible.
    if (AutoFilterVisible())
        ShowAutoFilter(false);
    AutoFilterAllowed = allowed;
    ActionAutoFilterShow->setEnabled(allowed);
}

void TFrameEhGrid4DS::SetGridColor(const QColor &color)
{
    QPalette p = FrameGrid->palette();
    p.setColor(QPalette::Base, color);
    FrameGrid->setPalette(p);
}

void TFrameEhGrid4DS::Clear()
{
    WhereParts.clear();
    KeyFields.clear();
    ColumnFields.clear();
    SavedKeys.clear();
    m_widths.clear();
    m_sortOrder.clear();
    m_sortDescending.clear();
    m_selection.Clear();
    // This also runs during construction and from the destructor, hence the checks on the grid and
    // the action.
    if (FrameGrid && FrameGrid->Header()->FilterVisible())
        FrameGrid->Header()->SetFilterVisible(false);
    if (ActionAutoFilterShow)
        ActionAutoFilterShow->setChecked(false);
    FreeConnections();
    FrameDataSource->SetColumnFields(QStringList());
    RestoreCursor();
    FrameDataSource->ResetColorLookup();
    LastError.clear();
    LastErrorDetail.clear();
    LastErrorText.clear();
    SavedFilter.clear();
    FWhereFilter.clear();
    FOrderBy.clear();
    m_baseSql.clear();
    m_statement.clear();
    m_dataFilter.clear();
    m_dataFiltered = false;
    m_rowKeys.clear();
    m_haveRowKeys = false;
    KeyCount = 0;
    KeyFieldList.clear();
    FetchedAll = false;
    SqlConnection = false;
    // With AutoRefresh on, changes to the where parts recompose and reopen at once.
    AutoRefresh = true;
}

bool TFrameEhGrid4DS::eventFilter(QObject *watched, QEvent *event)
{
    if (FrameGrid && watched == FrameGrid->viewport()) {
        if (event->type() == QEvent::Resize) {
            // The rows may no longer fill the view: fetch, then judge.
            QTimer::singleShot(0, this, [this] {
                // The check runs when the timer fires, since the result may have closed after the
                // resize was queued.
                if (!HasData())
                    return;
                FillView();
                CheckFetchedAll();
            });
        } else if (event->type() == QEvent::Paint && !m_syncQueued && !FrameDataSource->InSync()) {
            // Someone else fetched or closed the result; catch up after painting.
            m_syncQueued = true;
            // The flag allows only one queued sync at a time, however many paints arrive before it
            // runs.
            QTimer::singleShot(0, this, [this] {
                m_syncQueued = false;
                FrameDataSource->Sync();
                FrameDataSourceDataChange();
            });
        }
    } else if (FrameGrid && watched == FrameGrid) {
        // Focus entering and leaving the grid switches the caption highlight.
        if (event->type() == QEvent::FocusIn)
            ActionHighLightCaptionOnExecute();
        else if (event->type() == QEvent::FocusOut)
            ActionHighLightCaptionOffExecute();
    }
    // Events are passed on to the base filter in every case; none are consumed here.
    return TFrameBaseEx::eventFilter(watched, event);
}
