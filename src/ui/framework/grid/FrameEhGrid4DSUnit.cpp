// The grid frame itself: construction, the connection and the statement,
// running it, the failures, the current row and the marks, the grid's
// events. What it shows is in GridFrameViewUnit, its commands in
// GridCommandsUnit, the export settings in GridExportUnit.
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/memory/ClassClientDSUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/FieldTextUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Prefixed to LastError and to the message box shown when an opening fails, so both name the
// frame.
const QString kFrameName = QStringLiteral("Фрэйм TFrameEhGrid4DS.");

} // namespace

// LastErrorText gets the bare reason and LastError gets the frame name plus the failed step.
// LastErrorDetail is LastError with the detail after a CRLF. With an empty detail, LastErrorDetail
// equals LastError. Every call also switches the state square to "queryerror", whatever the step.
void TFrameEhGrid4DS::RecordQueryError(const QString &reason, const QString &detail, TFailedStep step)
{
    const bool refresh = step == TFailedStep::Refresh;
    m_lastErrorText = reason;
    m_lastError = kFrameName + (refresh ? QStringLiteral(" Ошибка выполения обновления.")
                                        : QStringLiteral(" Ошибка выполения запроса."));
    m_lastErrorDetail = detail.isEmpty() ? m_lastError : m_lastError + QStringLiteral("\r\n") + detail;
    m_view->ShowState(QStringLiteral("queryerror"), refresh ? QStringLiteral("ОШИБКА ПРИ ОБНОВЛЕНИИ!!!")
                                                            : QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
}

// Clears all three texts together. OpenList calls it after a good opening and Clear calls it when
// resetting, so the host sees failures until then.
void TFrameEhGrid4DS::ForgetLastError()
{
    m_lastError.clear();
    m_lastErrorDetail.clear();
    m_lastErrorText.clear();
}

// The order matters: the model is made first, and the three parts are made before the grid. Clear,
// at the end, already calls into m_view and m_commands, so they must exist by then.
TFrameEhGrid4DS::TFrameEhGrid4DS(QWidget *parent) : TFrameBaseEx(parent)
{
    SetVersion(QStringLiteral("TFrameEhGrid4DS"), QStringLiteral("1.0.0.31"), QStringLiteral("24.02.2011\\04.09.2018"));
    m_model = new TGridDataModel(this);
    m_model->setObjectName(QStringLiteral("FrameDataSource"));

    // Each part takes the frame by reference and reaches its state as a friend. They are owned
    // here and go with the frame.
    m_commands = std::make_unique<TGridCommands>(*this);
    m_view = std::make_unique<TGridFrameView>(*this);
    m_export = std::make_unique<TGridExport>(*this);
    m_commands->BuildTools(m_view->Tools());

    m_grid = new TGridView(PanelClient);
    m_grid->setObjectName(QStringLiteral("FrameGrid"));
    m_grid->setModel(m_model);
    // The grid and the model both point at the frame's one m_selection, so marks changed here are
    // the marks they both see.
    m_grid->SetSelection(&m_selection);
    m_model->SetSelection(&m_selection);
    ClientLayout->addWidget(m_grid, 1);
    m_view->SetGridColor(palette().color(QPalette::ToolTipBase));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Focus on the grid itself and resize and paint on its viewport reach eventFilter below.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    m_gridKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FrameGridKeyDown(key, shift); };
    // Keys go through m_gridKeyDown, not straight to FrameGridKeyDown. A host's
    // SetGridKeyDownHandler therefore replaces it without reconnecting, and an empty handler
    // ignores the keys.
    m_grid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) {
        if (m_gridKeyDown)
            m_gridKeyDown(key, shift);
    };
    // The key press handler may blank the character; this stops space from starting a search.
    m_grid->OnKeyPress = [this](QChar &key) { FrameGridKeyPress(key); };
    m_grid->OnMouseDown = [this](QMouseEvent *event) { FrameGridMouseDown(event); };
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_view->OnCurrentChanged(); });
    connect(m_grid, &TGridView::CellClicked, this, [this] { m_view->UpdateStatus(); });
    connect(m_grid, &TGridView::RowSelectionChanged, this, [this] { m_view->UpdateStatus(); });
    connect(m_grid->Header(), &TGridHeaderView::TitleClicked, this, &TFrameEhGrid4DS::OnTitleClicked);
    connect(m_grid->Header(), &TGridHeaderView::FilterApplyRequested, this, [this] { m_commands->ApplyAutoFilter(); });
    // FramePMPopup runs before the menu shows, and the click point is mapped from viewport to
    // screen coordinates.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_commands->FramePMPopup();
        FramePM->popup(m_grid->viewport()->mapToGlobal(at));
    });
    // After each fetched page, the current row's keys are noted and the fetched-all state is
    // checked again.
    connect(m_model, &TGridDataModel::RowsFetched, this, [this] { FrameDataSourceDataChange(); });
    // A failed fetch is recorded as a Query step with no detail and is not rethrown.
    connect(m_model, &TGridDataModel::FetchFailed, this, [this](const QString &text) { RecordQueryError(text); });
    // Widths are kept before a model reset and put back after it, so rebinding keeps the columns'
    // widths.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_view->KeepWidths(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_view->ApplyWidths(); });

    m_commands->BuildMenu(*FramePM);

    // Clear resets the frame to its empty state. The flags after it are set explicitly for a new
    // frame.
    Clear();
    m_showErrors = true;
    m_useColors = false;
    SetStatusVisible(true);
    m_view->SetToolbarVisible(true);
    m_gridQuery.WhereMarker.clear();
}

TFrameEhGrid4DS::~TFrameEhGrid4DS()
{
    // Clear frees both connections and unbinds the model before the disconnects below.
    Clear();
    // The parts go before the widgets the base deletes: nothing the grid
    // and its model say on their way out may reach them.
    for (QObject *sender : {static_cast<QObject *>(m_grid), static_cast<QObject *>(m_grid->selectionModel()),
                            static_cast<QObject *>(m_grid->Header()), static_cast<QObject *>(m_model)})
        disconnect(sender, nullptr, this, nullptr);
}

// --- connection and statement ----------------------------------------------

void TFrameEhGrid4DS::FreeConnections()
{
    // The model lets go of the result before its owner is freed.
    m_dataSet = nullptr;
    m_model->SetDataSet(nullptr);
    // The filter copy is released while m_query, which owns the result, still exists.
    m_commands->ReleaseFilterCopy();
    m_exec.reset();
    m_query.reset();
    // A false m_wasOpen keeps a later CloseDataSet from treating the freed result as one closed
    // under the frame.
    m_wasOpen = false;
}

// Every call starts from nothing: the base keeps the component, the old connections and marks go,
// and the frame counts as non-SQL. A null component leaves the frame without a result. Two
// connections are made from the component: m_query shows the rows, and m_exec runs the statements
// of ExecForSelected.
void TFrameEhGrid4DS::SetData(TComponent *component)
{
    TFrameBase::SetData(component);
    FreeConnections();
    m_selection.Clear();
    m_sqlConnection = false;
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
    // Every kind other than kindDS and kindApollo counts as running SQL.
    m_sqlConnection =
        m_query->Kind != TClassConnectionBase::kindDS && m_query->Kind != TClassConnectionBase::kindApollo;
    m_dataSet = m_query->DataSet();
    // A statement given before the component is loaded now, with its parameter values. A non-SQL
    // component never gets one.
    if (m_sqlConnection && !m_statement.isEmpty())
        LoadStatement(m_statement);
    m_model->SetDataSet(m_dataSet);
    // If the component's result is already open, it is shown at once without running anything.
    m_wasOpen = m_dataSet && m_dataSet->Active();
    if (m_wasOpen)
        AfterOpen();
}

void TFrameEhGrid4DS::SetSQL(const QString &text)
{
    // The statement is taken with no parameter values.
    SetStatement({text, {}});
}

void TFrameEhGrid4DS::SetStatement(const TGridSql &statement)
{
    // Closing first saves the current row's keys under the old statement. Nothing runs until
    // OpenList.
    CloseDataSet();
    m_gridQuery.SetBase(statement);
    m_statement = statement.Text;
    // The raw text goes to the query without bound values. LoadStatement binds them when the
    // statement is composed or the component is set.
    if (m_query)
        m_query->SetSQL(statement.Text);
}

// Only parameters the text names are bound. Example: values {a, b} with a text naming only a binds
// a and skips b, so one value map serves every composed text.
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
    // A SQL connection reports the text it holds now. Otherwise the stored text is the statement.
    return m_query && m_sqlConnection ? m_query->GetSQL() : m_statement;
}

// --- columns and keys -------------------------------------------------------

void TFrameEhGrid4DS::SetColumns(const QStringList &fields)
{
    QStringList names = fields;
    if (names.isEmpty()) {
        // With no field list, a SQL connection runs the base statement alone once, inside a
        // transaction, to learn its field names. It then closes it and restores the statement it
        // held.
        if (!BaseSQL().isEmpty() && m_sqlConnection && m_query && m_dataSet) {
            CloseDataSet();
            // The composed statement, with its conditions, is set aside so running the bare base
            // does not replace it.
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
            // The result is closed whether or not it opened, and a failing close is ignored.
            try {
                m_dataSet->Close();
            } catch (const std::exception &) {
            }
            LoadStatement(aside);
            // The model is bound again after the temporary opening and closing.
            m_model->Rebind();
        } else if (m_dataSet && m_dataSet->Active()) {
            names = m_dataSet->FieldNames();
        }
    }
    m_columnFields.clear();
    for (const QString &name : std::as_const(names))
        m_columnFields.append(name.trimmed());
    // The sort marks and kept widths belong to the old columns and are dropped.
    m_sortOrder.clear();
    m_sortDescending.clear();
    m_view->ForgetWidths();
    m_model->SetColumnFields(m_columnFields);
    if (m_grid->Header()->FilterVisible()) {
        // One filter cell per column: build them anew for the new columns.
        m_grid->Header()->SetFilterVisible(false);
        m_grid->Header()->SetFilterVisible(true);
    }
}

void TFrameEhGrid4DS::SetTitles(const QStringList &titles)
{
    // A list whose count differs from the model's columns is ignored silently.
    if (titles.size() != m_model->columnCount())
        return;
    QStringList trimmed;
    for (const QString &t : titles)
        trimmed.append(t.trimmed());
    m_model->SetTitles(trimmed);
}

void TFrameEhGrid4DS::SetKeyFields(const QStringList &names)
{
    m_gridQuery.SetKeyFields(names);
}

int TFrameEhGrid4DS::FindColumn(const QString &fieldName) const
{
    // The match ignores case and trims the name, and the first match wins. Example: shown
    // ["ID","Name"] and " name" gives 1.
    const QStringList shown = m_model->ShownFields();
    for (int c = 0; c < shown.size(); ++c)
        if (shown[c].compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TField &TFrameEhGrid4DS::FieldByName(const QString &name) const
{
    // Without a bound result the frame throws the same kind of error a missing field does.
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return m_dataSet->FieldByName(name);
}

// --- conditions and running -------------------------------------------------

void TFrameEhGrid4DS::SetWhereFilter(const QString &condition)
{
    m_gridQuery.SetWhereFilter(condition);
    // A filter always runs the list again. Where parts and conditions do so only when AutoRefresh
    // is set.
    ComposeStatement(true);
}

void TFrameEhGrid4DS::SetWherePart(int index, const QString &condition)
{
    // The list is run again only when TGridQuery::SetWherePart returns true and AutoRefresh is
    // set.
    if (m_gridQuery.SetWherePart(index, condition) && m_autoRefresh)
        ComposeStatement(true);
}

void TFrameEhGrid4DS::SetCondition(const QString &name, const TGridSql &condition)
{
    m_gridQuery.SetCondition(name, condition);
    if (m_autoRefresh)
        ComposeStatement(true);
}

void TFrameEhGrid4DS::ClearWhereParts(const QList<int> &indices)
{
    if (m_gridQuery.ClearWhereParts(indices) && m_autoRefresh)
        ComposeStatement(true);
}

QString TFrameEhGrid4DS::GetWhereStatementAll() const
{
    return m_gridQuery.WhereStatementAll();
}

void TFrameEhGrid4DS::SetOrderBy(const QString &text)
{
    // The order is only stored here. It takes effect at the next ComposeStatement.
    m_gridQuery.SetOrderBy(text);
}

void TFrameEhGrid4DS::ComposeStatement(bool reopen)
{
    // Closing first saves the keys of the row being left, so the reopened list can return to it.
    CloseDataSet();
    m_statement = m_gridQuery.Statement();
    if (m_query && m_sqlConnection)
        LoadStatement(m_statement);
    if (reopen)
        OpenList(true);
}

void TFrameEhGrid4DS::OpenList(bool restorePosition)
{
    // Failures never leave OpenList. They are shown when ShowErrors is set, recorded with the
    // statement, filter, conditions and order, and the frame is left closed with its view updated.
    CloseDataSet();
    m_view->ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ВЫПОЛНЕНИЕ ЗАПРОСА..."));
    m_view->SetFetchedAll(false);
    try {
        OpenDataSet();
        // RestorePosition throws when locating the row fails, so a failed locate counts as a
        // failed opening.
        if (restorePosition)
            RestorePosition();
        m_view->ShowState(QStringLiteral("afteropen"), QStringLiteral("Запрос выполнен за "));
        ForgetLastError();
    } catch (const std::exception &e) {
        const QString text = ExceptionText(e);
        if (m_showErrors)
            Ui().MessageDialog(QStringLiteral("Ошибка при открытии набора!\r\n") + kFrameName + QStringLiteral("\r\n") +
                                   text,
                               QString(), mbOK, mtCustom);
        RecordQueryError(text, QStringLiteral("DBCGrid.SQLText:\r\n") + StatementText() +
                                   QStringLiteral("\r\nFWhereFilter:\r\n") + m_gridQuery.WhereFilter +
                                   QStringLiteral("\r\nGetWhereStatementAll:\r\n") + GetWhereStatementAll() +
                                   QStringLiteral("\r\nFOrderBy:\r\n") + m_gridQuery.OrderBy + QStringLiteral("\r\n"));
        // A result that failed on its first rows is of no use half open.
        if (m_sqlConnection && m_dataSet && m_dataSet->Active()) {
            try {
                m_dataSet->Close();
            } catch (const std::exception &) {
            }
        }
        // The next CloseDataSet then forgets the noted row instead of saving it.
        m_wasOpen = false;
        m_model->Sync();
        m_view->UpdateStatus();
        m_commands->UpdateButtons();
    }
}

void TFrameEhGrid4DS::OpenAt(const QStringList &keyValues)
{
    // A key list of the wrong length is ignored.
    if (keyValues.size() != m_gridQuery.KeyCount())
        return;
    CloseDataSet();
    // The keys are set after CloseDataSet, which saves the keys of the row being left, so the
    // given values come last.
    m_gridQuery.SetSavedKeys(keyValues);
    OpenList(true);
}

void TFrameEhGrid4DS::SetSavedKeys(const QStringList &keyValues)
{
    m_gridQuery.SetSavedKeys(keyValues);
}

QString TFrameEhGrid4DS::TakeLastError()
{
    // Only LastError is cleared; LastErrorDetail and LastErrorText stay.
    const QString error = m_lastError;
    m_lastError.clear();
    return error;
}

void TFrameEhGrid4DS::CloseDataSet()
{
    if (!m_dataSet)
        return;
    // Each case is decided by the result's state. If it is active, the keys are saved and a SQL
    // result is closed. If it is closed but was open, the noted row is kept. Otherwise, the noted
    // row is forgotten.
    if (m_dataSet->Active()) {
        m_gridQuery.SaveKeys(*m_dataSet);
        // The early return leaves m_wasOpen, the marks and the model as they were.
        if (!m_sqlConnection)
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
    m_model->Rebind();
}

void TFrameEhGrid4DS::OpenDataSet()
{
    // OpenList catches this, so a frame without a result fails like a failing query.
    if (!m_query || !m_dataSet)
        throw EDatabaseError(QStringLiteral("Dataset not assigned"));
    // A SQL result is always run again, inside a transaction. Any other result is opened only when
    // it is closed.
    if (m_sqlConnection) {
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
    // Marks are cleared before the model rebinds, so no mark refers to rows of the old result.
    m_wasOpen = true;
    m_selection.Clear();
    m_model->SetUseColors(m_useColors);
    m_model->Rebind();
    m_commands->ApplyDataFilter();
    m_view->FillView();
    // Only a non-empty result gets a current row; the first row is taken before RestorePosition
    // may move it.
    if (m_model->rowCount() > 0)
        m_view->GoToRow(0);
    FrameDataSourceDataChange();
}

void TFrameEhGrid4DS::RestorePosition()
{
    // Nothing is done without key fields, with saved keys of a different count, or with no rows.
    if (m_gridQuery.KeyCount() <= 0 || m_gridQuery.SavedKeys.size() != m_gridQuery.KeyCount() || !HasData())
        return;
    const int row = m_gridQuery.Locate(*m_dataSet, m_gridQuery.SavedKeys, m_model->PageSize);
    // The opening or refresh that asked for the row fails with it.
    if (m_gridQuery.Errors().Count() > 0)
        throw EDatabaseError(m_gridQuery.Errors().GetText());
    // The model is synced after Locate, so it sees any rows Locate read. If the row is not found,
    // the current row stays on the first row.
    m_model->Sync();
    if (row >= 0)
        m_view->GoToDataSetRow(row);
}

// --- rows -------------------------------------------------------------------

bool TFrameEhGrid4DS::HasData() const
{
    return m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty();
}

int TFrameEhGrid4DS::ShownRecordCount() const
{
    return m_model->rowCount();
}

void TFrameEhGrid4DS::FrameDataSourceDataChange()
{
    // The keys noted here are the ones CloseDataSet saves when the result was closed under the
    // frame.
    if (HasData())
        m_gridQuery.NoteRow(*m_dataSet);
    m_view->CheckFetchedAll();
}

void TFrameEhGrid4DS::Clear()
{
    // ShowErrors and UseColors survive Clear, and AutoRefresh goes back to true.
    m_gridQuery.Clear();
    m_columnFields.clear();
    m_view->Clear();
    m_sortOrder.clear();
    m_sortDescending.clear();
    m_selection.Clear();
    if (m_grid && m_grid->Header()->FilterVisible())
        m_grid->Header()->SetFilterVisible(false);
    m_commands->Clear();
    FreeConnections();
    m_model->SetColumnFields(QStringList());
    m_model->ResetColorLookup();
    ForgetLastError();
    m_statement.clear();
    m_sqlConnection = false;
    m_autoRefresh = true;
}

// --- the current row and the marks ------------------------------------------

int TFrameEhGrid4DS::CurrentDataSetRow() const
{
    // The grid's row is mapped to the result's row by the model. Without a current index, the
    // result's 1-based RecNo is used. Example: RecNo 5 gives 4, and -1 with no data.
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        return m_model->DataSetRow(current.row());
    return HasData() ? m_dataSet->RecNo() - 1 : -1;
}

void TFrameEhGrid4DS::FetchWhole()
{
    // Exceptions pass to the caller. The model is synced only after a full read.
    if (m_sqlConnection && m_query)
        m_query->FetchAll();
    else if (m_dataSet)
        m_dataSet->FetchAll();
    m_model->Sync();
}

void TFrameEhGrid4DS::MoveNext()
{
    // At the end of what came, one more page is fetched. If no row follows even then, the current
    // row stays.
    const int next = m_view->CurrentRecNo(); // 0-based index of the following row
    if (next >= m_model->rowCount() && m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    if (next < m_model->rowCount())
        m_view->GoToRow(next);
}

void TFrameEhGrid4DS::FetchWholeKeepingWhatCame()
{
    try {
        FetchWhole();
    } catch (const std::exception &e) {
        // The rows read before the failure stay shown; the reason is kept.
        m_lastErrorText = ExceptionText(e);
        m_model->Sync();
    }
}

int TFrameEhGrid4DS::EnsureSelection()
{
    // Example: with no marks and the current row at 3, row 3 is marked and 1 is returned. Without
    // data, the marks are counted as they are.
    if (m_selection.Count() == 0 && HasData()) {
        const int row = CurrentDataSetRow();
        if (row < 0)
            return 0;
        m_selection.Add(row);
        m_model->RowSelectionChanged(row);
        m_view->UpdateStatus();
        return 1;
    }
    return m_selection.Count();
}

QString TFrameEhGrid4DS::CellText(int dataSetRow, int field) const
{
    // A negative field index gives an empty text.
    return field >= 0 ? FieldDisplayText(m_dataSet->CellValue(dataSetRow, field)) : QString();
}

int TFrameEhGrid4DS::FieldIndexOrThrow(const QString &name) const
{
    return FieldByName(name).Index();
}

int TFrameEhGrid4DS::ExecForSelected(const QStringList &statements)
{
    // The checks run in this order: no rows gives 0, no keys gives -1, and a missing connection
    // throws.
    if (EnsureSelection() == 0)
        return 0;
    if (m_gridQuery.KeyCount() == 0)
        return -1;
    if (!m_dataSet || !m_exec)
        throw EDatabaseError(QStringLiteral("Dataset not assigned"));
    m_view->Freeze(true);
    int total = 0;
    // The view is unfrozen on both paths; an exception is passed on unchanged.
    try {
        total = m_gridQuery.ExecForRows(*m_exec, *m_dataSet, m_selection.Rows(), statements);
    } catch (...) {
        m_view->Freeze(false);
        throw;
    }
    m_view->Freeze(false);
    // Statement failures come back as errors rather than exceptions. They are recorded with the
    // failing statement, and the count done so far is returned.
    if (m_gridQuery.Errors().Count() > 0) {
        const QString reason = m_gridQuery.Errors().GetText();
        RecordQueryError(reason, m_gridQuery.FailedStatement() + QStringLiteral("\r\n") + reason);
    }
    return total;
}

QList<QStringList> TFrameEhGrid4DS::GetSelectedValues(const QStringList &fields)
{
    QList<QStringList> rows;
    if (EnsureSelection() == 0)
        return rows;
    std::vector<int> indices;
    // Unknown field names throw here, before the view is frozen.
    for (const QString &name : fields)
        indices.push_back(FieldIndexOrThrow(name));
    m_view->Freeze(true);
    for (const int row : m_selection.Rows()) {
        QStringList values;
        for (const int field : indices)
            values.append(CellText(row, field));
        rows.append(values);
    }
    m_view->Freeze(false);
    return rows;
}

QString TFrameEhGrid4DS::JoinSelected(const QStringList &fields, const QString &valueSeparator,
                                      const QString &rowSeparator)
{
    QStringList rows;
    // Example: ID and Name, separators ";" and "\n", marked rows (1,A) and (2,B) give "1;A\n2;B".
    for (const QStringList &values : GetSelectedValues(fields))
        rows.append(values.join(valueSeparator));
    return rows.join(rowSeparator);
}

// --- grid events ------------------------------------------------------------

void TFrameEhGrid4DS::FrameGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    // Space toggles the current row's mark and moves on. While a cell is being edited, space is
    // left to the editor.
    if (key == Qt::Key_Space && HasData() && !m_grid->Editing()) {
        const int row = CurrentDataSetRow();
        if (row >= 0) {
            m_selection.Toggle(row);
            m_model->RowSelectionChanged(row);
        }
        MoveNext();
        m_view->UpdateStatus();
    }
}

void TFrameEhGrid4DS::FrameGridKeyPress(QChar &key)
{
    // Space marks rows; it never starts an incremental search.
    if (key == QLatin1Char(' ') && !m_grid->Editing())
        key = QChar();
}

void TFrameEhGrid4DS::FrameGridMouseDown(QMouseEvent *event)
{
    // A left click with exactly Ctrl held keeps the marks, and so does any other button. Any other
    // left click clears every mark.
    if (event->button() != Qt::LeftButton || event->modifiers() == Qt::ControlModifier)
        return;
    if (m_selection.IsEmpty())
        return;
    m_selection.Clear();
    m_model->AllRowsSelectionChanged();
    m_view->UpdateStatus();
}

void TFrameEhGrid4DS::OnTitleClicked(int column, Qt::KeyboardModifiers modifiers)
{
    const bool marked = m_sortOrder.contains(column);
    // A Ctrl-click adds the column ascending, or flips the direction of a column already sorted. A
    // plain click makes the column the only sort, flipping it if it was sorted. Example: [2 asc],
    // then a click on 2 gives [2 desc], then a Ctrl-click on 5 gives [2 desc, 5 asc].
    if (modifiers & Qt::ControlModifier) {
        if (marked)
            m_sortDescending[column] = !m_sortDescending.value(column);
        else {
            m_sortOrder.append(column);
            m_sortDescending[column] = false;
        }
    } else {
        const bool descending = marked ? !m_sortDescending.value(column) : false;
        m_sortOrder = {column};
        m_sortDescending.clear();
        m_sortDescending[column] = descending;
    }
    QList<QPair<int, bool>> marks;
    for (const int c : std::as_const(m_sortOrder))
        marks.append({c, m_sortDescending.value(c)});
    // Clicks and hosts share this path, which also runs the list again.
    SetSortMarking(marks);
}

void TFrameEhGrid4DS::SetSortMarking(const QList<QPair<int, bool>> &marks)
{
    m_sortOrder.clear();
    m_sortDescending.clear();
    QHash<int, int> shown;
    for (const auto &mark : marks) {
        // A repeated column keeps its first mark.
        if (m_sortOrder.contains(mark.first))
            continue;
        m_sortOrder.append(mark.first);
        m_sortDescending[mark.first] = mark.second;
        // The model gets 1 for ascending and 2 for descending.
        shown[mark.first] = mark.second ? 2 : 1;
    }
    m_model->SetSortMarks(shown, m_sortOrder);
    FrameGridSortMarkingChanged();
}

QList<QPair<int, bool>> TFrameEhGrid4DS::SortMarking() const
{
    QList<QPair<int, bool>> marks;
    for (const int c : m_sortOrder)
        marks.append({c, m_sortDescending.value(c)});
    return marks;
}

void TFrameEhGrid4DS::FrameGridSortMarkingChanged()
{
    // Without rows or a base statement, the marks change but the query is not run.
    if (!HasData() || BaseSQL().isEmpty())
        return;
    QString list;
    for (const int column : std::as_const(m_sortOrder)) {
        const int field = m_model->FieldIndex(column);
        if (field < 0)
            continue;
        // With no column list, fields are named. Otherwise their 1-based positions are used.
        // Example: fields 0 desc and 2 asc give "1 desc, 3".
        list += m_columnFields.isEmpty() ? m_dataSet->Fields(field).FieldName() : QString::number(field + 1);
        list += m_sortDescending.value(column) ? QStringLiteral(" desc, ") : QStringLiteral(", ");
    }
    if (list.isEmpty())
        return;
    // The chop drops the trailing ", ".
    list.chop(2);
    m_gridQuery.SetOrderBy(list);
    ComposeStatement(true);
}

void TFrameEhGrid4DS::SetStatusVisible(bool visible)
{
    TFrameBaseEx::SetStatusVisible(visible);
    // The status is refreshed only when it is visible.
    if (visible)
        m_view->UpdateStatus();
}

bool TFrameEhGrid4DS::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_grid->viewport()) {
        if (event->type() == QEvent::Resize) {
            // The rows may no longer fill the view: fetch, then judge.
            QTimer::singleShot(0, this, [this] {
                if (!HasData())
                    return;
                m_view->FillView();
                m_view->CheckFetchedAll();
            });
        } else if (event->type() == QEvent::Paint && !m_syncQueued && !m_model->InSync()) {
            // Someone else fetched or closed the result; catch up after painting.
            m_syncQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_syncQueued = false;
                m_model->Sync();
                FrameDataSourceDataChange();
            });
        }
    } else if (m_grid && watched == m_grid) {
        if (event->type() == QEvent::FocusIn)
            ActionHighLightCaptionOnExecute();
        else if (event->type() == QEvent::FocusOut)
            ActionHighLightCaptionOffExecute();
    }
    // Every event is still passed to the base filter.
    return TFrameBaseEx::eventFilter(watched, event);
}
