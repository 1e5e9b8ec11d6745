#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/memory/ClassClientDSUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/ClassXLSGridUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kFrameName = QStringLiteral("Фрэйм TFrameEhGrid4DS.");

} // namespace

void TFrameEhGrid4DS::RecordQueryError(const QString &reason, const QString &detail, TFailedStep step)
{
    const bool refresh = step == TFailedStep::Refresh;
    LastErrorText = reason;
    LastError = kFrameName + (refresh ? QStringLiteral(" Ошибка выполения обновления.")
                                      : QStringLiteral(" Ошибка выполения запроса."));
    LastErrorDetail = detail.isEmpty() ? LastError : LastError + QStringLiteral("\r\n") + detail;
    ShowState(QStringLiteral("queryerror"),
              refresh ? QStringLiteral("ОШИБКА ПРИ ОБНОВЛЕНИИ!!!") : QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
}

TFrameEhGrid4DS::TExcelWriter &TFrameEhGrid4DS::ExcelWriter()
{
    static TExcelWriter writer = [](TFrameEhGrid4DS &frame, const QString &fileName, bool selectedOnly) {
        return TClassXLSGrid::ExportGrid(frame, fileName, -1, false, 1, 1, !selectedOnly) >= 0;
    };
    return writer;
}

TFrameEhGrid4DS::TDocumentOpener &TFrameEhGrid4DS::DocumentOpener()
{
    static TDocumentOpener opener = [](const QString &fileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    return opener;
}

TFrameEhGrid4DS::TFrameEhGrid4DS(QWidget *parent) : TFrameBaseEx(parent)
{
    SetVersion(QStringLiteral("TFrameEhGrid4DS"), QStringLiteral("1.0.0.31"), QStringLiteral("24.02.2011\\04.09.2018"));
    FrameDataSource = new TGridDataModel(this);
    FrameDataSource->setObjectName(QStringLiteral("FrameDataSource"));

    BuildActions();
    BuildTools();

    FrameGrid = new TGridView(PanelClient);
    FrameGrid->setObjectName(QStringLiteral("FrameGrid"));
    FrameGrid->setModel(FrameDataSource);
    FrameGrid->SetSelection(&m_selection);
    FrameDataSource->SetSelection(&m_selection);
    ClientLayout->addWidget(FrameGrid, 1);
    SetGridColor(palette().color(QPalette::ToolTipBase));
    FrameGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    FrameGrid->installEventFilter(this);
    FrameGrid->viewport()->installEventFilter(this);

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
    connect(FrameGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        FramePMPopup();
        FramePM->popup(FrameGrid->viewport()->mapToGlobal(at));
    });
    connect(FrameDataSource, &TGridDataModel::RowsFetched, this, [this] { FrameDataSourceDataChange(); });
    connect(FrameDataSource, &TGridDataModel::FetchFailed, this,
            [this](const QString &text) { RecordQueryError(text); });
    connect(FrameDataSource, &QAbstractItemModel::modelAboutToBeReset, this, [this] { KeepWidths(); });
    connect(FrameDataSource, &QAbstractItemModel::modelReset, this, [this] { ApplyWidths(); });

    BuildMenu();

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

// --- connection and statement ----------------------------------------------

void TFrameEhGrid4DS::FreeConnections()
{
    // The model lets go of the result before its owner is freed.
    m_dataSet = nullptr;
    FrameDataSource->SetDataSet(nullptr);
    m_filterCopy.reset();
    m_exec.reset();
    m_query.reset();
    m_wasOpen = false;
}

void TFrameEhGrid4DS::SetData(TComponent *component)
{
    TFrameBase::SetData(component);
    FreeConnections();
    m_selection.Clear();
    SqlConnection = false;
    if (!component)
        return;
    try {
        m_query = TClassConnectionBase::CreateFor(component);
        m_exec = TClassConnectionBase::CreateFor(component);
    } catch (const std::exception &e) {
        m_query.reset();
        m_exec.reset();
        RecordQueryError(ExceptionText(e));
        return;
    }
    SqlConnection = m_query->Kind != TClassConnectionBase::kindDS && m_query->Kind != TClassConnectionBase::kindApollo;
    m_dataSet = m_query->DataSet();
    if (SqlConnection && !m_statement.isEmpty())
        LoadStatement(m_statement);
    FrameDataSource->SetDataSet(m_dataSet);
    m_wasOpen = m_dataSet && m_dataSet->Active();
    if (m_wasOpen)
        AfterOpen();
}

void TFrameEhGrid4DS::SetSQL(const QString &text)
{
    SetStatement({text, {}});
}

void TFrameEhGrid4DS::SetStatement(const TGridSql &statement)
{
    CloseDataSet();
    m_gridQuery.SetBase(statement);
    m_statement = statement.Text;
    if (m_query)
        m_query->SetSQL(statement.Text);
}

void TFrameEhGrid4DS::LoadStatement(const QString &text)
{
    m_query->SetSQL(text);
    const QVariantMap values = m_gridQuery.Values();
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        if (m_query->ParamExists(value.key()))
            m_query->SetParamValue(value.value(), value.key());
}

QString TFrameEhGrid4DS::StatementText() const
{
    return m_query && SqlConnection ? m_query->GetSQL() : m_statement;
}

// --- columns and keys -------------------------------------------------------

void TFrameEhGrid4DS::SetColumns(const QStringList &fields)
{
    QStringList names = fields;
    if (names.isEmpty()) {
        if (!BaseSQL().isEmpty() && SqlConnection && m_query && m_dataSet) {
            CloseDataSet();
            const QString aside = m_query->GetSQL();
            try {
                if (!m_query->InTransaction())
                    m_query->StartTransaction();
                LoadStatement(BaseSQL());
                m_dataSet->Open();
                names = m_dataSet->FieldNames();
            } catch (const std::exception &) {
                // Without the fields the grid shows whatever a result brings.
            }
            try {
                m_dataSet->Close();
            } catch (const std::exception &) {
            }
            LoadStatement(aside);
            FrameDataSource->Rebind();
        } else if (m_dataSet && m_dataSet->Active()) {
            names = m_dataSet->FieldNames();
        }
    }
    ColumnFields.clear();
    for (const QString &name : std::as_const(names))
        ColumnFields.append(name.trimmed());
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
    if (m_widths.size() != FrameDataSource->columnCount())
        return;
    for (int c = 0; c < m_widths.size(); ++c)
        FrameGrid->horizontalHeader()->resizeSection(c, m_widths[c]);
}

void TFrameEhGrid4DS::SetKeyFields(const QStringList &names)
{
    m_gridQuery.SetKeyFields(names);
}

int TFrameEhGrid4DS::FindColumn(const QString &fieldName) const
{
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
        if (c < 0)
            return {};
        widths.append(FrameGrid->horizontalHeader()->sectionSize(c));
    }
    return widths;
}

// --- conditions and running -------------------------------------------------

void TFrameEhGrid4DS::SetWhereFilter(const QString &condition)
{
    m_gridQuery.SetWhereFilter(condition);
    ComposeStatement(true);
}

void TFrameEhGrid4DS::SetWherePart(int index, const QString &condition)
{
    if (m_gridQuery.SetWherePart(index, condition) && AutoRefresh)
        ComposeStatement(true);
}

void TFrameEhGrid4DS::SetCondition(const QString &name, const TGridSql &condition)
{
    m_gridQuery.SetCondition(name, condition);
    if (AutoRefresh)
        ComposeStatement(true);
}

void TFrameEhGrid4DS::ClearWhereParts(const QList<int> &indices)
{
    if (m_gridQuery.ClearWhereParts(indices) && AutoRefresh)
        ComposeStatement(true);
}

QString TFrameEhGrid4DS::GetWhereStatementAll() const
{
    return m_gridQuery.WhereStatementAll();
}

void TFrameEhGrid4DS::SetOrderBy(const QString &text)
{
    m_gridQuery.SetOrderBy(text);
}

void TFrameEhGrid4DS::ComposeStatement(bool reopen)
{
    CloseDataSet();
    m_statement = m_gridQuery.Statement();
    if (m_query && SqlConnection)
        LoadStatement(m_statement);
    if (reopen)
        OpenList(true);
}

void TFrameEhGrid4DS::OpenList(bool restorePosition)
{
    CloseDataSet();
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ВЫПОЛНЕНИЕ ЗАПРОСА..."));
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
        const QString text = ExceptionText(e);
        if (ShowErrors)
            Ui().MessageDialog(QStringLiteral("Ошибка при открытии набора!\r\n") + kFrameName + QStringLiteral("\r\n") +
                                   text,
                               QString(), mbOK, mtCustom);
        RecordQueryError(text, QStringLiteral("DBCGrid.SQLText:\r\n") + StatementText() +
                                   QStringLiteral("\r\nFWhereFilter:\r\n") + FWhereFilter +
                                   QStringLiteral("\r\nGetWhereStatementAll:\r\n") + GetWhereStatementAll() +
                                   QStringLiteral("\r\nFOrderBy:\r\n") + FOrderBy + QStringLiteral("\r\n"));
        // A result that failed on its first rows is of no use half open.
        if (SqlConnection && m_dataSet && m_dataSet->Active()) {
            try {
                m_dataSet->Close();
            } catch (const std::exception &) {
            }
        }
        m_wasOpen = false;
        FrameDataSource->Sync();
        UpdateStatus();
        UpdateButtons();
    }
}

void TFrameEhGrid4DS::OpenAt(const QStringList &keyValues)
{
    if (keyValues.size() != KeyCount)
        return;
    CloseDataSet();
    m_gridQuery.SetSavedKeys(keyValues);
    OpenList(true);
}

void TFrameEhGrid4DS::SetSavedKeys(const QStringList &keyValues)
{
    m_gridQuery.SetSavedKeys(keyValues);
}

QString TFrameEhGrid4DS::TakeLastError()
{
    const QString error = LastError;
    LastError.clear();
    return error;
}

void TFrameEhGrid4DS::CloseDataSet()
{
    if (!m_dataSet)
        return;
    if (m_dataSet->Active()) {
        m_gridQuery.SaveKeys(*m_dataSet);
        if (!SqlConnection)
            return;
        m_dataSet->Close();
        m_gridQuery.ForgetNotedRow();
    } else if (m_wasOpen) {
        // Closed under the frame (a commit ends every open result): the
        // keys of the row it was on are the ones to come back to.
        m_gridQuery.SaveNotedRow();
    } else {
        m_gridQuery.ForgetNotedRow();
    }
    m_wasOpen = false;
    m_selection.Clear();
    FrameDataSource->Rebind();
}

void TFrameEhGrid4DS::OpenDataSet()
{
    if (!m_query || !m_dataSet)
        throw EDatabaseError(QStringLiteral("Dataset not assigned"));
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
    ApplyDataFilter();
    FillView();
    if (FrameDataSource->rowCount() > 0)
        GoToRow(0);
    FrameDataSourceDataChange();
}

void TFrameEhGrid4DS::RestorePosition()
{
    if (KeyCount <= 0 || SavedKeys.size() != KeyCount || !HasData())
        return;
    const int row = m_gridQuery.Locate(*m_dataSet, SavedKeys, FrameDataSource->PageSize);
    // The opening or refresh that asked for the row fails with it.
    if (m_gridQuery.Errors().Count() > 0)
        throw EDatabaseError(m_gridQuery.Errors().GetText());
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
    const QModelIndex current = FrameGrid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    if (FrameDataSource->columnCount() > 0) {
        const QModelIndex target = FrameDataSource->index(row, column);
        FrameGrid->setCurrentIndex(target);
        FrameGrid->scrollTo(target);
    }
    OnCurrentChanged();
}

void TFrameEhGrid4DS::GoToDataSetRow(int row)
{
    FrameDataSource->Sync();
    const int viewRow = FrameDataSource->ViewRow(row);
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
    if (m_dataSet->RecNo() != row + 1)
        m_dataSet->SetRecNo(row + 1);
    FrameDataSource->SetCurrentDataSetRow(row);
    FrameDataSourceDataChange();
}

void TFrameEhGrid4DS::FillView()
{
    if (m_filling)
        return;
    m_filling = true;
    const int rowHeight = std::max(1, FrameGrid->verticalHeader()->defaultSectionSize());
    const int wanted = FrameGrid->viewport()->height() / rowHeight + 2;
    const int top = std::max(0, FrameGrid->rowAt(0));
    try {
        while (FrameDataSource->canFetchMore(QModelIndex()) && FrameDataSource->rowCount() < top + wanted)
            FrameDataSource->fetchMore(QModelIndex());
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
}

void TFrameEhGrid4DS::CheckFetchedAll()
{
    bool all = FetchedAll;
    if (HasData()) {
        const int drawn = FrameGrid->DrawnRowsHeight();
        const int visible = FrameGrid->VisibleRowCount() + (FrameGrid->TitleRowHeight() > 0 ? 1 : 0);
        const int rowHeight = visible > 0 ? drawn / visible : 0;
        const int client = FrameGrid->viewport()->height() + FrameGrid->TitleRowHeight();
        if (m_dataSet->AllFetched() || drawn + rowHeight + 2 < client)
            all = true;
    }
    SetFetchedAll(all);
}

void TFrameEhGrid4DS::FrameDataSourceDataChange()
{
    if (HasData())
        m_gridQuery.NoteRow(*m_dataSet);
    CheckFetchedAll();
}

void TFrameEhGrid4DS::Clear()
{
    m_gridQuery.Clear();
    ColumnFields.clear();
    m_widths.clear();
    m_sortOrder.clear();
    m_sortDescending.clear();
    m_selection.Clear();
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
    m_statement.clear();
    m_dataFilter.clear();
    m_dataFiltered = false;
    FetchedAll = false;
    SqlConnection = false;
    AutoRefresh = true;
}
