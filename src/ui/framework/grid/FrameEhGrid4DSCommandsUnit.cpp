// The commands of TFrameEhGrid4DS: toolbar navigation, marking rows,
// copying, column widths, refresh, find, the auto-filter, the work on the
// marked rows and the export. Construction, statements and rows are in
// FrameEhGrid4DSUnit.cpp, the controls and the status in
// FrameEhGrid4DSViewUnit.cpp.
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/memory/ClassClientDSUnit.h"
#include "database/memory/MemTableUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/FieldTextUnit.h"
#include "ui/framework/grid/ClassXLSGridUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>

#include <algorithm>

namespace {

const QString kFrameName = QStringLiteral("Фрэйм TFrameEhGrid4DS.");

} // namespace

// Turns grid repainting off or on around bulk work; every freeze must be undone, which is why the
// catch branches call Freeze(false) first.
void TFrameEhGrid4DS::Freeze(bool frozen)
{
    FrameGrid->setUpdatesEnabled(!frozen);
}

// The view may be filtered or sorted, so the current view row is mapped back to its dataset row.
// Without a current cell, the dataset's 1-based RecNo gives the row; -1 means there is no data.
int TFrameEhGrid4DS::CurrentDataSetRow() const
{
    const QModelIndex current = FrameGrid->currentIndex();
    if (current.isValid())
        return FrameDataSource->DataSetRow(current.row());
    return HasData() ? m_dataSet->RecNo() - 1 : -1;
}

// A SQL-backed frame reads the rest through its query, and any other frame through its dataset;
// exceptions pass to the caller. Sync lets the model count and map the new rows.
void TFrameEhGrid4DS::FetchWhole()
{
    if (SqlConnection && m_query)
        m_query->FetchAll();
    else if (m_dataSet)
        m_dataSet->FetchAll();
    FrameDataSource->Sync();
}

void TFrameEhGrid4DS::MoveNext()
{
    const int next = CurrentRecNo(); // 0-based index of the following row
    // On the last loaded row, one more batch is fetched first. With record 5 current and 5 rows
    // loaded, next is 5: a batch arrives and the cursor moves to view row 5. With nothing left to
    // fetch, the cursor stays.
    if (next >= FrameDataSource->rowCount() && FrameDataSource->canFetchMore(QModelIndex()))
        FrameDataSource->fetchMore(QModelIndex());
    if (next < FrameDataSource->rowCount())
        GoToRow(next);
}

// --- toolbar ------------------------------------------------------------------

void TFrameEhGrid4DS::TBFetchAllClick()
{
    if (!HasData())
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ПОЛНАЯ ВЫБОРКА ДАННЫХ..."));
    try {
        // With a SQL connection the whole result is read through FetchWhole. Otherwise, moving to
        // the last record and back makes the dataset load everything; then the model is synced and
        // the cursor is set to the top.
        if (SqlConnection) {
            FetchWhole();
        } else {
            Freeze(true);
            m_dataSet->Last();
            m_dataSet->First();
            FrameDataSource->Sync();
            GoToRow(0);
            Freeze(false);
        }
    } catch (const std::exception &e) {
        // On failure the grid is unfrozen and synced so the rows read so far stay shown. The error
        // is recorded, and neither the fetched-all flag nor the timing state is set.
        Freeze(false);
        FrameDataSource->Sync();
        RecordQueryError(ExceptionText(e));
        return;
    }
    SetFetchedAll(true);
    ShowState(QStringLiteral("afteropen"), QStringLiteral("Выборка выполнена за "));
}

void TFrameEhGrid4DS::TBRecFirstClick()
{
    if (!HasData())
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ВПОЛНЯЕТСЯ ПЕРЕХОД НА ПЕРВУЮ ЗАПИСЬ..."));
    Freeze(true);
    GoToRow(0);
    Freeze(false);
    ShowState(QStringLiteral("afteropen"), QStringLiteral("Переход выполнен за "));
}

void TFrameEhGrid4DS::TBRecPrevClick()
{
    if (!HasData())
        return;
    // CurrentRecNo is 1-based and GoToRow takes a 0-based view row, so record 3 goes to view row
    // 1, the record before it. On record 1 nothing moves.
    const int recNo = CurrentRecNo();
    if (recNo > 1)
        GoToRow(recNo - 2);
}

void TFrameEhGrid4DS::TBRecNextClick()
{
    if (!HasData())
        return;
    MoveNext();
}

// Reads the whole result and never throws: a failure keeps the rows read so far, stores its reason
// in LastErrorText and syncs the model to those rows.
void TFrameEhGrid4DS::FetchWholeKeepingWhatCame()
{
    try {
        FetchWhole();
    } catch (const std::exception &e) {
        // The rows read before the failure stay shown; the reason is kept.
        LastErrorText = ExceptionText(e);
        FrameDataSource->Sync();
    }
}

void TFrameEhGrid4DS::TBRecLastClick()
{
    if (!HasData())
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ПЕРЕХОД НА ПОСЛЕДНЮЮ ЗАПИСЬ..."));
    Freeze(true);
    FetchWholeKeepingWhatCame();
    // The target is the last row actually loaded, so a failed fetch still lands on the last row
    // that came.
    GoToRow(FrameDataSource->rowCount() - 1);
    Freeze(false);
    ShowState(QStringLiteral("afteropen"), QStringLiteral("Переход выполнен за "));
}

// --- marking rows -------------------------------------------------------------

int TFrameEhGrid4DS::EnsureSelection()
{
    // Commands on marked rows act on the current row when none is marked, so that row is marked
    // and shown as marked here. Returns the number of marked rows: 0 with no data or no current
    // row.
    if (m_selection.Count() == 0 && HasData()) {
        const int row = CurrentDataSetRow();
        if (row < 0)
            return 0;
        m_selection.Add(row);
        // The model hears of the change only after the selection is updated, so the repaint sees
        // the new mark.
        FrameDataSource->RowSelectionChanged(row);
        UpdateStatus();
        return 1;
    }
    return m_selection.Count();
}

void TFrameEhGrid4DS::ActionSelectAllExecute()
{
    if (!HasData())
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ВЫДЕЛЕНИЕ ВСЕХ ЗАПИСЕЙ..."));
    Freeze(true);
    try {
        FetchWhole();
        const int rows = FrameDataSource->rowCount();
        // Only the view's rows are marked, each by its dataset row, so rows hidden by a filter
        // stay unmarked.
        for (int r = 0; r < rows; ++r)
            m_selection.Add(FrameDataSource->DataSetRow(r));
        FrameDataSource->AllRowsSelectionChanged();
        Freeze(false);
        SetFetchedAll(true);
        ShowState(QStringLiteral("afteropen"), QStringLiteral("Выделение выполнено за "));
    } catch (const std::exception &) {
        Freeze(false);
        ShowState(QStringLiteral("queryerror"), QStringLiteral("ОШИБКА ПРИ ВЫДЕЛЕНИИ!!!"));
        ShowFrameError(QStringLiteral("Не удалось выделить все записи!!!\r\nСлишком много значений."));
        // Any failure clears every mark rather than leaving a partial selection, and the model is
        // told that all rows changed.
        m_selection.Clear();
        FrameDataSource->Sync();
        FrameDataSource->AllRowsSelectionChanged();
    }
    // Runs on both paths so that the status shows the final mark count.
    UpdateStatus();
}

void TFrameEhGrid4DS::ActionClearSelectionExecute()
{
    m_selection.Clear();
    FrameDataSource->AllRowsSelectionChanged();
    UpdateStatus();
}

// --- copying --------------------------------------------------------------------

QString TFrameEhGrid4DS::CellText(int dataSetRow, int field) const
{
    // A column without a field (field < 0) gives an empty text; otherwise the dataset value is
    // formatted as the grid shows it.
    return field >= 0 ? FieldDisplayText(m_dataSet->CellValue(dataSetRow, field)) : QString();
}

void TFrameEhGrid4DS::ActionCopyToClipboardExecute()
{
    if (!HasData())
        return;
    const QModelIndex current = FrameGrid->currentIndex();
    if (!current.isValid())
        return;
    // The view column is mapped to its dataset field, so a moved or hidden column does not shift
    // the copied value.
    const int field = FrameDataSource->FieldIndex(current.column());
    QGuiApplication::clipboard()->setText(CellText(CurrentDataSetRow(), field));
}

void TFrameEhGrid4DS::ActionColumnToClipboardExecute()
{
    if (!HasData())
        return;
    const QModelIndex current = FrameGrid->currentIndex();
    if (!current.isValid())
        return;
    // Marks the current row when nothing is marked, so the column of that one row is copied.
    EnsureSelection();
    const int field = FrameDataSource->FieldIndex(current.column());
    Freeze(true);
    QStringList texts;
    // Rows come in selection order and blank values are dropped: marks holding "A", "" and " B "
    // give "A\r\nB".
    for (const int row : m_selection.Rows()) {
        const QString text = CellText(row, field).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    Freeze(false);
    const QString joined = texts.join(QStringLiteral("\r\n"));
    // When every value is blank, the clipboard keeps what it had.
    if (!joined.isEmpty())
        QGuiApplication::clipboard()->setText(joined);
}

// --- column widths ----------------------------------------------------------------

void TFrameEhGrid4DS::NAdaptColWidthClick()
{
    if (!HasData())
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ВЫПОЛНЯЕТСЯ ПОДБОРКА ШИРИНЫ КОЛОНОК..."));
    Freeze(true);
    // The whole result is read first so the widths fit every row; a partly failed fetch still fits
    // the rows that came.
    FetchWholeKeepingWhatCame();
    const QFontMetrics cells = FrameGrid->fontMetrics();
    const QFontMetrics titles = FrameGrid->horizontalHeader()->fontMetrics();
    const int rows = FrameDataSource->rowCount();
    for (int c = 0; c < FrameDataSource->columnCount(); ++c) {
        const int field = FrameDataSource->FieldIndex(c);
        // Each width is the title's advance plus 12, raised to the widest cell plus 10. A 50-pixel
        // title and a widest 70-pixel cell give max(62, 80) = 80. A column without a field fits
        // its title only.
        int width = titles.horizontalAdvance(FrameDataSource->headerData(c, Qt::Horizontal).toString()) + 12;
        for (int r = 0; r < rows && field >= 0; ++r)
            width = std::max(width, cells.horizontalAdvance(CellText(FrameDataSource->DataSetRow(r), field)) + 10);
        FrameGrid->horizontalHeader()->resizeSection(c, width);
    }
    Freeze(false);
    SetFetchedAll(true);
    ShowState(QStringLiteral("afteropen"), QStringLiteral("Подборка ширины выполнена за "));
}

void TFrameEhGrid4DS::LimitColWidthClick()
{
    // The screen width only appears in the question as a hint; the answer is not checked against
    // it.
    const QScreen *screen = FrameGrid->screen() ? FrameGrid->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 0;
    QString value;
    // Cancelling the question changes nothing and asks nothing more.
    if (!Ui().InputQuery(QStringLiteral("Ввод цифр"),
                         QStringLiteral("Введите макс. ширину (весь экран-") + QString::number(screenWidth) +
                             QLatin1Char(')'),
                         value))
        return;
    // The answer must be a positive whole number after trimming; "abc", "0" or "-5" bring an error
    // box and leave the widths alone.
    bool ok = false;
    const int limit = value.trimmed().toInt(&ok);
    if (!ok || limit <= 0) {
        Ui().MessageDialog(QStringLiteral("Некорректное значение ширины!"), QStringLiteral("Ошибка"), mbOK, mtError);
        return;
    }
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ВЫПОЛНЯЕТСЯ ОГРАНИЧЕНИЕ ШИРИНЫ КОЛОНОК..."));
    QHeaderView *header = FrameGrid->horizontalHeader();
    // Only wider columns shrink: with a limit of 200, a 350-pixel column becomes 200 and a
    // 120-pixel one stays.
    for (int c = 0; c < FrameDataSource->columnCount(); ++c)
        if (header->sectionSize(c) > limit)
            header->resizeSection(c, limit);
    ShowState(QStringLiteral("afteropen"), QStringLiteral("Ограничение ширины выполнено за "));
}

// --- refresh ------------------------------------------------------------------------

void TFrameEhGrid4DS::ActionRefreshExecute()
{
    // Refresh works only for frames that run their own SQL query.
    if (!SqlConnection || !m_query)
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ОБНОВЛЕНИЕ НАБОРА ДАННЫХ..."));
    try {
        // The commit ends the open result anyway; keep the row's keys first.
        CloseDataSet();
        // A failed commit throws with the query's error texts, so the result stays closed and the
        // catch records the Refresh step.
        if (!m_query->Commit())
            throw EDatabaseError(m_query->Errors().GetText());
        SetFetchedAll(false);
        // The statement is built again before reopening; RestorePosition runs after OpenDataSet
        // because it needs the new rows.
        ComposeStatement(false);
        OpenDataSet();
        RestorePosition();
        ShowState(QStringLiteral("afteropen"), QStringLiteral("Обновление выполнено за "));
    } catch (const std::exception &e) {
        // The box appears only when ShowErrors is set. The error is recorded either way, and the
        // model, status and buttons are brought up to date.
        if (ShowErrors)
            Ui().MessageDialog(QStringLiteral("Ошибка при выполения обновления!\r\n") + kFrameName, QString(), mbOK,
                               mtCustom);
        RecordQueryError(ExceptionText(e), QString(), TFailedStep::Refresh);
        FrameDataSource->Sync();
        UpdateStatus();
        UpdateButtons();
    }
}

// --- find ---------------------------------------------------------------------------

void TFrameEhGrid4DS::ActionFindExecute()
{
    // The dialog is made once and kept as a tool window; its callback runs FindInGrid on this
    // frame.
    if (!m_findDialog) {
        m_findDialog = new TGridFindDialog(this);
        m_findDialog->setWindowFlag(Qt::Tool);
        m_findDialog->OnFind = [this](const TGridFindOptions &options) { return FindInGrid(options); };
    }
    // Titles are read again each time because the columns may have changed since the last search;
    // the current column is preselected.
    QStringList titles;
    for (int c = 0; c < FrameDataSource->columnCount(); ++c)
        titles.append(FrameDataSource->Title(c));
    const QModelIndex current = FrameGrid->currentIndex();
    m_findDialog->SetColumns(titles, current.isValid() ? current.column() : -1);
    // The current cell seeds the search text only when the box is empty, so an earlier search text
    // is kept.
    if (current.isValid() && m_findDialog->EditText->text().isEmpty())
        m_findDialog->SetText(current.data().toString());
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    m_findDialog->EditText->setFocus();
    m_findDialog->EditText->selectAll();
}

bool TFrameEhGrid4DS::FindInGrid(const TGridFindOptions &options)
{
    if (!HasData() || options.text.isEmpty())
        return false;
    const int columns = FrameDataSource->columnCount();
    if (columns == 0)
        return false;
    const QModelIndex current = FrameGrid->currentIndex();
    // Cells are numbered row by row as row*columns+column, in 64 bits so a large row count cannot
    // overflow. With 4 columns, row 2 column 1 is cell 9.
    const qint64 here = current.isValid() ? qint64(current.row()) * columns + current.column() : -1;
    const bool up = options.direction == TGridFindOptions::Up;
    // In the example above, Down starts at cell 10, Up at cell 8, and Everywhere at cell 0.
    // Without a current cell, Down starts at 0, while Up starts at -2 and finds nothing.
    qint64 cell = options.direction == TGridFindOptions::Everywhere ? 0 : (up ? here - 1 : here + 1);
    while (cell >= 0) {
        const int row = static_cast<int>(cell / columns);
        const int column = static_cast<int>(cell % columns);
        // Past the loaded rows another batch is fetched and the same cell is tested again; with
        // nothing more to fetch, the search fails.
        if (row >= FrameDataSource->rowCount()) {
            if (!FrameDataSource->canFetchMore(QModelIndex()))
                return false;
            FrameDataSource->fetchMore(QModelIndex());
            continue;
        }
        // A negative column in the options searches every column; otherwise only that column's
        // cells are compared, by their display text.
        if (options.column < 0 || options.column == column) {
            const QModelIndex index = FrameDataSource->index(row, column);
            if (options.Matches(index.data().toString())) {
                FrameGrid->setCurrentIndex(index);
                FrameGrid->scrollTo(index);
                OnCurrentChanged();
                return true;
            }
        }
        // Going up, the loop ends after cell 0.
        cell += up ? -1 : 1;
    }
    return false;
}

// --- export ---------------------------------------------------------------------------

void TFrameEhGrid4DS::ActionToExcelExecute(int tag)
{
    if (!HasData())
        return;
    // Tag 2 exports all rows; any other tag exports the marked rows, marking the current one when
    // none is marked.
    const bool all = tag == 2;
    if (!all)
        EnsureSelection();
    QString chosen;
    if (!AskSaveFileName(QStringLiteral("Выгрузка из таблицы.xls"), chosen))
        return;
    ShowState(QStringLiteral("beforeopen"), QStringLiteral("ИДЕТ ОТГРУЗКА ЗАПИСЕЙ В EXCEL..."));
    // The target always ends in .xlsx, and completeBaseName keeps inner dots: "/r/a.b.xls" becomes
    // "/r/a.b.xlsx".
    const QFileInfo info(chosen);
    // Workbooks are written as .xlsx whatever name was proposed.
    const QString target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xlsx");
    // An earlier file stays until the new book is whole; only something
    // that is not a file (a folder, a device) is refused.
    QString reason = TFileReplacement::TargetProblem(target);
    if (reason.isEmpty()) {
        try {
            // A missing writer and a false result both throw, so every failure reaches one error
            // path. A false result takes its reason from TClassXLSGrid::LastError, or a general
            // text when that is empty.
            if (!ExcelWriter())
                throw EClassException(QStringLiteral("Книга не записана."));
            // The writer gets this frame, the target, and whether only the marked rows go out.
            if (!ExcelWriter()(*this, target, !all)) {
                const QString why = TClassXLSGrid::LastError();
                throw EClassException(why.isEmpty() ? QStringLiteral("Книга не записана.") : why);
            }
            if (DocumentOpener())
                DocumentOpener()(target);
            ShowState(QStringLiteral("afteropen"), QStringLiteral("Записи отгружены за "));
            return;
        } catch (const std::exception &e) {
            reason = ExceptionText(e);
        }
    }
    // Reached with a target problem or with any caught exception; both show the same state and a
    // dialog with the reason.
    ShowState(QStringLiteral("queryerror"), QStringLiteral("ОШИБКА ПРИ ОТГРУЗКЕ!!!"));
    // The status line has no room for the reason (a full disk, a folder).
    Ui().MessageDialog(QStringLiteral("ОШИБКА ПРИ ОТГРУЗКЕ!!!\r\n") + reason, QStringLiteral("Ошибка"), mbOK, mtError);
}

// --- auto-filter ------------------------------------------------------------------------

bool TFrameEhGrid4DS::AutoFilterVisible() const
{
    return FrameGrid->Header()->FilterVisible();
}

void TFrameEhGrid4DS::ActionAutoFilterShowExecute()
{
    // When the auto-filter is not allowed, the menu check is put back to the header's real state
    // and nothing else happens.
    if (!AutoFilterAllowed) {
        ActionAutoFilterShow->setChecked(AutoFilterVisible());
        return;
    }
    ShowAutoFilter(ActionAutoFilterShow->isChecked());
}

void TFrameEhGrid4DS::ShowAutoFilter(bool show)
{
    TGridHeaderView *header = FrameGrid->Header();
    // Hiding restores the filter in force before the auto-filter was shown, refills the view and
    // returns to the same dataset row, or to row 0 when there was none.
    if (!show) {
        header->SetFilterVisible(false);
        ActionAutoFilterShow->setChecked(false);
        const int row = CurrentDataSetRow();
        m_dataFilter = SavedFilter;
        m_dataFiltered = !SavedFilter.isEmpty();
        ApplyDataFilter();
        FillView();
        GoToDataSetRow(std::max(0, row));
        FrameDataSourceDataChange();
        return;
    }
    // The copy is made on first use and emptied each time, so the lists never mix in values from
    // an earlier result.
    if (!m_filterCopy)
        m_filterCopy = MakeObject<TClassClientDS>();
    m_filterCopy->Clear();
    header->SetFilterVisible(true);
    ActionAutoFilterShow->setChecked(true);
    // The earlier filter is kept so that ApplyAutoFilter can join it with the header's conditions
    // and hiding can restore it.
    SavedFilter = m_dataFiltered ? m_dataFilter : QString();
    if (!HasData())
        return;
    const int row = CurrentDataSetRow();
    const QModelIndex current = FrameGrid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    Freeze(true);
    // Values come from a copy of the whole dataset, not from the view, so the current filter does
    // not narrow the lists. When CopyFrom returns false, no list is set.
    try {
        // The drop-down lists offer the values of the whole result.
        if (m_filterCopy->CopyFrom(m_dataSet)) {
            FrameDataSource->Sync();
            TMemTable *copy = m_filterCopy->Table();
            const QStringList fields = FrameDataSource->ShownFields();
            for (int c = 0; c < fields.size(); ++c) {
                const TField *field = copy->FindField(fields[c]);
                QStringList items;
                if (field) {
                    // Each list holds the distinct non-empty display texts of its field in locale
                    // order; a shown field missing from the copy gets an empty list.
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
        // A copying failure keeps its reason in LastErrorText, but the position and column are
        // still restored and the grid unfrozen.
        LastErrorText = ExceptionText(e);
    }
    FrameDataSource->Sync();
    // The cursor returns to the same dataset row, then to its former column if that column still
    // exists.
    GoToDataSetRow(std::max(0, row));
    const QModelIndex back = FrameGrid->currentIndex();
    if (back.isValid() && column < FrameDataSource->columnCount())
        FrameGrid->setCurrentIndex(FrameDataSource->index(back.row(), column));
    Freeze(false);
    FrameDataSourceDataChange();
}

void TFrameEhGrid4DS::ApplyAutoFilter()
{
    if (!m_dataSet || !m_dataSet->Active())
        return;
    m_dataFiltered = false;
    // Each shown field gives its type for the expression; a field the dataset lacks counts as a
    // string.
    const QStringList fields = FrameDataSource->ShownFields();
    std::vector<TFieldType> types;
    for (const QString &name : fields) {
        const TField *field = m_dataSet->FindField(name);
        types.push_back(field ? field->DataType() : TFieldType::String);
    }
    const QString expression =
        TGridFilter::RewriteExpression(TGridFilter::RowExpression(fields, FrameGrid->Header()->FilterTexts(), types));
    QString filter;
    // The saved filter and the header's conditions are joined with AND: "A=1" and "B='x'" give
    // "A=1 AND B='x'". Either one alone is used as it is; with neither, the filter is empty and
    // filtering stops.
    if (!SavedFilter.isEmpty() && !expression.isEmpty())
        filter = SavedFilter + QStringLiteral(" AND ") + expression;
    else
        filter = SavedFilter.isEmpty() ? expression : SavedFilter;
    // The dataset row is taken before refiltering; afterwards the cursor goes to its new view row,
    // or to row 0 when the filter hides it.
    const int row = CurrentDataSetRow();
    m_dataFilter = filter;
    m_dataFiltered = !filter.isEmpty();
    ApplyDataFilter();
    FillView();
    const int viewRow = FrameDataSource->ViewRow(row);
    GoToRow(viewRow >= 0 ? viewRow : 0);
    FrameDataSourceDataChange();
}

void TFrameEhGrid4DS::ApplyDataFilter()
{
    // An off flag, an empty text or a closed dataset removes the row filter, so every row shows.
    if (!m_dataFiltered || m_dataFilter.isEmpty() || !m_dataSet || !m_dataSet->Active()) {
        FrameDataSource->ClearRowFilter();
        return;
    }
    // A filter that does not parse removes the row filter and shows the parser's error, so the
    // grid shows all rows rather than none.
    if (!m_filter.Parse(m_dataFilter, *m_dataSet)) {
        FrameDataSource->ClearRowFilter();
        ShowFrameError(m_filter.Error);
        return;
    }
    // The predicate reads m_filter at each test, so it always uses the filter parsed last.
    FrameDataSource->SetRowFilter([this](int row) { return m_filter.Matches(*m_dataSet, row); });
}

// --- work on the marked rows --------------------------------------------------------------

int TFrameEhGrid4DS::FieldIndexOrThrow(const QString &name) const
{
    return FieldByName(name).Index();
}

int TFrameEhGrid4DS::ExecForSelected(const QStringList &statements)
{
    // Returns 0 when no row is marked or can be marked, -1 when KeyCount is 0, and otherwise the
    // total from running the statements for each marked row.
    if (EnsureSelection() == 0)
        return 0;
    if (KeyCount == 0)
        return -1;
    if (!m_dataSet || !m_exec)
        throw EDatabaseError(QStringLiteral("Dataset not assigned"));
    Freeze(true);
    int total = 0;
    // An exception unfreezes the grid and passes on. Errors the query collects without throwing
    // are recorded with the failed statement as the detail, and the total is still returned.
    try {
        total = m_gridQuery.ExecForRows(*m_exec, *m_dataSet, m_selection.Rows(), statements);
    } catch (...) {
        Freeze(false);
        throw;
    }
    Freeze(false);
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
    // All field indexes are looked up before the grid is frozen, so a failing lookup leaves it
    // unfrozen.
    std::vector<int> indices;
    for (const QString &name : fields)
        indices.push_back(FieldIndexOrThrow(name));
    Freeze(true);
    // One list per marked row, in selection order, holding the display texts of the fields in the
    // order given.
    for (const int row : m_selection.Rows()) {
        QStringList values;
        for (const int field : indices)
            values.append(CellText(row, field));
        rows.append(values);
    }
    Freeze(false);
    return rows;
}

QString TFrameEhGrid4DS::JoinSelected(const QStringList &fields, const QString &valueSeparator,
                                      const QString &rowSeparator)
{
    // Fields A and B with marked rows (1,x) and (2,y), joined with ";" and "\r\n", give
    // "1;x\r\n2;y".
    QStringList rows;
    for (const QStringList &values : GetSelectedValues(fields))
        rows.append(values.join(valueSeparator));
    return rows.join(rowSeparator);
}

// --- menu -------------------------------------------------------------------------------------

void TFrameEhGrid4DS::NCheckToolBarClick()
{
    SetToolbarVisible(!ToolbarVisible);
}

void TFrameEhGrid4DS::NCheckStatusBarClick()
{
    SetStatusVisible(!StatusVisible);
}

void TFrameEhGrid4DS::FramePMPopup()
{
    // The checks are taken from the real state each time the menu opens, since the toolbar, status
    // and filter can change elsewhere.
    NCheckToolBar->setChecked(ToolbarVisible);
    NCheckStatusBar->setChecked(StatusVisible);
    ActionAutoFilterShow->setChecked(AutoFilterVisible());
}

// --- grid events ------------------------------------------------------------------------------

void TFrameEhGrid4DS::FrameGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    // Outside cell editing, Space toggles the current row's mark and moves down, so holding it
    // marks a run of rows; FrameGridKeyPress drops its character.
    if (key == Qt::Key_Space && HasData() && !FrameGrid->Editing()) {
        const int row = CurrentDataSetRow();
        if (row >= 0) {
            m_selection.Toggle(row);
            FrameDataSource->RowSelectionChanged(row);
        }
        MoveNext();
        UpdateStatus();
    }
}

void TFrameEhGrid4DS::FrameGridKeyPress(QChar &key)
{
    // Space marks rows; it never starts an incremental search.
    if (key == QLatin1Char(' ') && !FrameGrid->Editing())
        key = QChar();
}

void TFrameEhGrid4DS::FrameGridMouseDown(QMouseEvent *event)
{
    // Only a left press without Ctrl alone clears the marks; a Ctrl press keeps them and other
    // buttons are ignored.
    if (event->button() != Qt::LeftButton || event->modifiers() == Qt::ControlModifier)
        return;
    if (m_selection.IsEmpty())
        return;
    m_selection.Clear();
    FrameDataSource->AllRowsSelectionChanged();
    UpdateStatus();
}

void TFrameEhGrid4DS::FrameGridCellClick()
{
    UpdateStatus();
}

void TFrameEhGrid4DS::OnTitleClicked(int column, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+click adds the column as the last sort key, ascending, or flips it if it is already a
    // key. A plain click makes it the only key, flipping it if it was a key and otherwise
    // ascending. With keys [2, 5] and 5 ascending, a plain click on 5 leaves [5] descending.
    const bool marked = m_sortOrder.contains(column);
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
    SetSortMarking(marks);
}

void TFrameEhGrid4DS::SetSortMarking(const QList<QPair<int, bool>> &marks)
{
    m_sortOrder.clear();
    m_sortDescending.clear();
    QHash<int, int> shown;
    for (const auto &mark : marks) {
        // A column listed twice keeps its first direction. The model gets 1 for ascending and 2
        // for descending, together with the key order.
        if (m_sortOrder.contains(mark.first))
            continue;
        m_sortOrder.append(mark.first);
        m_sortDescending[mark.first] = mark.second;
        shown[mark.first] = mark.second ? 2 : 1;
    }
    FrameDataSource->SetSortMarks(shown, m_sortOrder);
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
    // Ordering is done by the statement, so nothing happens without data or a base SQL text.
    if (!HasData() || BaseSQL().isEmpty())
        return;
    QString list;
    for (const int column : std::as_const(m_sortOrder)) {
        const int field = FrameDataSource->FieldIndex(column);
        if (field < 0)
            continue;
        // Each key is the field name, or its 1-based position when ColumnFields is not empty;
        // columns without a field are skipped. Field 0 ascending and field 3 descending, with
        // ColumnFields set, build "1, 4 desc, ", and chop(2) leaves "1, 4 desc".
        list += ColumnFields.isEmpty() ? m_dataSet->Fields(field).FieldName() : QString::number(field + 1);
        list += m_sortDescending.value(column) ? QStringLiteral(" desc, ") : QStringLiteral(", ");
    }
    // With no usable key, the ordering and the statement stay as they were.
    if (list.isEmpty())
        return;
    list.chop(2);
    m_gridQuery.SetOrderBy(list);
    ComposeStatement(true);
}
