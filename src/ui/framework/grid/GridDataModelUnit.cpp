/*
 * Shows the fetched records of a TDataSet as a flat Qt table, with columns bound to fields either
 * by a chosen list of names or, when that list is empty, by field order. Rows grow as the data set
 * fetches: fetchMore pulls pages and Sync brings the row count in line, inserting rows at the end,
 * or resetting when the data set closed, reopened or shrank. An optional row test filters rows;
 * m_filterRows holds the passing data-set rows in ascending order, and DataSetRow and ViewRow
 * translate between view rows and buffer rows. Colours come from COLORBRUSH/COLORFONT fields and
 * per-column variants, looked up lazily and cached until the next rebind.
 */
#include "ui/framework/grid/GridDataModelUnit.h"

#include "database/DataSetUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "ui/framework/ColorMapUnit.h"
#include "ui/framework/ColorNameUnit.h"
#include "ui/framework/FieldTextUnit.h"
#include "ui/framework/grid/GridSelectionUnit.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

const QString kBrush = QStringLiteral("COLORBRUSH");
const QString kFont = QStringLiteral("COLORFONT");

// Gives -1 for a null data set or an absent field, so the result can be stored directly as "no
// field".
int FieldIndexOf(const TDataSet *dataSet, const QString &name)
{
    const TField *field = dataSet ? dataSet->FindField(name) : nullptr;
    return field ? field->Index() : -1;
}

// Upper-cases each field name before comparing, so the prefix must be given in upper case; unlike
// FieldIndexOf, a null data set is not allowed here.
bool HasFieldStartingWith(const TDataSet *dataSet, const QString &prefix)
{
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        if (dataSet->Fields(i).FieldName().toUpper().startsWith(prefix))
            return true;
    return false;
}

} // namespace

TGridDataModel::TGridDataModel(QObject *parent) : QAbstractTableModel(parent) {}

TGridDataModel::~TGridDataModel() = default;

void TGridDataModel::SetDataSet(TDataSet *dataSet)
{
    m_dataSet = dataSet;
    Rebind();
}

// A rebind drops the row filter, the current-row marker and any fetch error, so a caller that
// wants the filter back must set it again afterwards. The colour switches are kept; only the
// per-column lookup is redone.
void TGridDataModel::Rebind()
{
    beginResetModel();
    m_bound = m_dataSet && m_dataSet->Active();
    m_rows = m_bound ? m_dataSet->RecordCount() : 0;
    m_currentRow = -1;
    m_filtered = false;
    m_rowTest = nullptr;
    m_filterRows.clear();
    m_testedRows = 0;
    m_fetchError.clear();
    m_colorsLooked = false;
    BindFields();
    endResetModel();
}

void TGridDataModel::BindFields()
{
    m_fieldOfColumn.clear();
    m_alignOfColumn.clear();
    const bool open = m_dataSet && m_dataSet->Active();
    // With names {"A","X"} where X is absent there are still two columns; the second gets field
    // -1, stays left-aligned and shows empty text.
    const int columns =
        m_columnFields.isEmpty() ? (open ? m_dataSet->FieldCount() : 0) : static_cast<int>(m_columnFields.size());
    for (int c = 0; c < columns; ++c) {
        const int field = !open ? -1 : (m_columnFields.isEmpty() ? c : FieldIndexOf(m_dataSet, m_columnFields[c]));
        m_fieldOfColumn.push_back(field);
        int align = Qt::AlignLeft | Qt::AlignVCenter;
        if (field >= 0) {
            const TFieldType type = m_dataSet->Fields(field).DataType();
            if (type == TFieldType::Integer || type == TFieldType::LargeInt || type == TFieldType::Float)
                align = Qt::AlignRight | Qt::AlignVCenter;
        }
        m_alignOfColumn.push_back(align);
    }
}

void TGridDataModel::Sync()
{
    const bool open = m_dataSet && m_dataSet->Active();
    // A closed/opened change, or fewer records than shown (the result reopened with fewer rows),
    // cannot be expressed as an insert, so the whole model is reset.
    if (open != m_bound || (open && m_dataSet->RecordCount() < m_rows)) {
        Rebind();
        return;
    }
    if (!open)
        return;
    const int fetched = m_dataSet->RecordCount();
    if (fetched == m_rows)
        return;
    // m_rows follows the buffer even under a filter, so the early return above works; only rows
    // that newly pass are inserted. E.g. 20 rows shown, 3 of 50 new records pass: view rows 20..22
    // are inserted.
    if (m_filtered) {
        m_rows = fetched;
        std::vector<int> passed;
        if (FilterNewRows(passed) > 0) {
            const int first = static_cast<int>(m_filterRows.size());
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(passed.size()) - 1);
            m_filterRows.insert(m_filterRows.end(), passed.begin(), passed.end());
            endInsertRows();
        }
    } else {
        beginInsertRows(QModelIndex(), m_rows, fetched - 1);
        m_rows = fetched;
        endInsertRows();
    }
    // Sent whenever new records arrived, even if the filter let none of them through.
    Q_EMIT RowsFetched();
}

// The same test Sync uses to decide it has nothing to do.
bool TGridDataModel::InSync() const
{
    const bool open = m_dataSet && m_dataSet->Active();
    return open == m_bound && (!open || m_dataSet->RecordCount() == m_rows);
}

void TGridDataModel::SetColumnFields(const QStringList &fields)
{
    // Titles and sort marks are keyed by column position, so they are dropped when the columns
    // change.
    beginResetModel();
    m_columnFields.clear();
    for (const QString &f : fields)
        m_columnFields.append(f.trimmed());
    m_titles.clear();
    m_sortMarks.clear();
    m_sortOrder.clear();
    m_colorsLooked = false;
    BindFields();
    endResetModel();
}

QStringList TGridDataModel::ShownFields() const
{
    if (!m_columnFields.isEmpty())
        return m_columnFields;
    return m_dataSet && m_dataSet->Active() ? m_dataSet->FieldNames() : QStringList();
}

void TGridDataModel::SetTitles(const QStringList &titles)
{
    m_titles = titles;
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Without a title the column shows its field name, or the name from the list even when no such
// field exists.
QString TGridDataModel::Title(int column) const
{
    if (column >= 0 && column < m_titles.size())
        return m_titles[column];
    const QStringList fields = ShownFields();
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

int TGridDataModel::FieldIndex(int column) const
{
    return column >= 0 && column < static_cast<int>(m_fieldOfColumn.size()) ? m_fieldOfColumn[size_t(column)] : -1;
}

// Marks are keyed by column; 2 shows a down triangle, any other nonzero value an up one, and order
// gives the rank shown after it.
void TGridDataModel::SetSortMarks(const QHash<int, int> &marks, const QList<int> &order)
{
    m_sortMarks = marks;
    m_sortOrder = order;
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TGridDataModel::SetUseColors(bool on)
{
    if (m_useColors == on)
        return;
    m_useColors = on;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

// Clearing m_switchesSet makes the next lookup decide again which colour fields exist.
void TGridDataModel::ResetColorLookup()
{
    m_brushOn = m_fontOn = m_brushListOn = m_fontListOn = true;
    m_switchesSet = false;
    m_colorsLooked = false;
}

// Const but fills the mutable cache once per bind; it runs on the first colour request, not at
// bind time.
void TGridDataModel::LookupColors() const
{
    if (m_colorsLooked || !m_dataSet || !m_dataSet->Active())
        return;
    m_colorsLooked = true;
    ++m_colorLookups;
    if (!m_switchesSet) {
        // The first look after a clear decides which kinds exist at all.
        m_switchesSet = true;
        m_brushOn = FieldIndexOf(m_dataSet, kBrush) >= 0;
        m_fontOn = FieldIndexOf(m_dataSet, kFont) >= 0;
        m_brushListOn = HasFieldStartingWith(m_dataSet, kBrush + QLatin1Char('_'));
        m_fontListOn = HasFieldStartingWith(m_dataSet, kFont + QLatin1Char('_'));
    }
    m_rowBrush = m_brushOn ? FieldIndexOf(m_dataSet, kBrush) : -1;
    m_rowFont = m_fontOn ? FieldIndexOf(m_dataSet, kFont) : -1;
    m_cellBrush.assign(m_fieldOfColumn.size(), -1);
    m_cellFont.assign(m_fieldOfColumn.size(), -1);
    for (size_t c = 0; c < m_fieldOfColumn.size(); ++c) {
        if (m_fieldOfColumn[c] < 0)
            continue;
        const QString name = m_dataSet->Fields(m_fieldOfColumn[c]).FieldName().toUpper();
        // The per-column field is named after the column's field in upper case, e.g. column PRICE
        // uses COLORBRUSH_PRICE.
        if (m_brushListOn)
            m_cellBrush[c] = FieldIndexOf(m_dataSet, kBrush + QLatin1Char('_') + name);
        if (m_fontListOn)
            m_cellFont[c] = FieldIndexOf(m_dataSet, kFont + QLatin1Char('_') + name);
    }
}

// The row field is read first and the cell field second, so a cell colour overrides the row
// colour; an invalid QColor means neither gave one.
QColor TGridDataModel::CellColor(int dataSetRow, int rowField, int cellField) const
{
    QColor result;
    for (const int field : {rowField, cellField}) {
        if (field < 0)
            continue;
        const QVariant value = m_dataSet->CellValue(dataSetRow, field);
        if (value.isNull())
            continue;
        TColor color = 0;
        // A value that names no colour leaves the colour as it was.
        if (!TryStringToColor(value.toString(), color) || color == Colors::clNone || color == Colors::clDefault)
            continue;
        result = ColorToQColor(color, QGuiApplication::palette());
    }
    return result;
}

// Both the old and the new row headers are repainted so the marker moves; a row hidden by the
// filter maps to -1 and is not signalled.
void TGridDataModel::SetCurrentDataSetRow(int row)
{
    if (row == m_currentRow)
        return;
    const int previous = ViewRow(m_currentRow);
    m_currentRow = row;
    const int now = ViewRow(row);
    if (previous >= 0)
        Q_EMIT headerDataChanged(Qt::Vertical, previous, previous);
    if (now >= 0)
        Q_EMIT headerDataChanged(Qt::Vertical, now, now);
}

void TGridDataModel::RowSelectionChanged(int dataSetRow)
{
    const int row = ViewRow(dataSetRow);
    if (row < 0 || columnCount() == 0)
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {SelectedRole});
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

void TGridDataModel::AllRowsSelectionChanged()
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {SelectedRole});
    Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// Tests only records past m_testedRows, so each record is tested once; a row test must be set
// before this is called.
int TGridDataModel::FilterNewRows(std::vector<int> &passed)
{
    const int fetched = m_dataSet && m_dataSet->Active() ? m_dataSet->RecordCount() : 0;
    for (; m_testedRows < fetched; ++m_testedRows)
        if (m_rowTest(m_testedRows))
            passed.push_back(m_testedRows);
    return static_cast<int>(passed.size());
}

void TGridDataModel::SetRowFilter(TRowTest test)
{
    // A null test means no filter.
    if (!test) {
        ClearRowFilter();
        return;
    }
    beginResetModel();
    m_rowTest = std::move(test);
    m_filtered = true;
    m_filterRows.clear();
    m_testedRows = 0;
    // m_rows is caught up so that Sync, which compares against it, does not report these records
    // again as new.
    if (m_dataSet && m_dataSet->Active() && m_bound)
        m_rows = m_dataSet->RecordCount();
    FilterNewRows(m_filterRows);
    endResetModel();
}

void TGridDataModel::ClearRowFilter()
{
    if (!m_filtered)
        return;
    beginResetModel();
    m_filtered = false;
    m_rowTest = nullptr;
    m_filterRows.clear();
    m_testedRows = 0;
    if (m_dataSet && m_dataSet->Active() && m_bound)
        m_rows = m_dataSet->RecordCount();
    endResetModel();
}

int TGridDataModel::DataSetRow(int viewRow) const
{
    if (viewRow < 0)
        return -1;
    if (m_filtered)
        return viewRow < static_cast<int>(m_filterRows.size()) ? m_filterRows[size_t(viewRow)] : -1;
    return viewRow < m_rows ? viewRow : -1;
}

// Binary search over the sorted list, e.g. {2,5,9}: record 5 is view row 1, record 6 is hidden and
// gives -1.
int TGridDataModel::ViewRow(int dataSetRow) const
{
    if (dataSetRow < 0)
        return -1;
    if (!m_filtered)
        return dataSetRow < m_rows ? dataSetRow : -1;
    // Rows pass in buffer order, so the list is sorted.
    const auto it = std::lower_bound(m_filterRows.begin(), m_filterRows.end(), dataSetRow);
    return it != m_filterRows.end() && *it == dataSetRow ? static_cast<int>(it - m_filterRows.begin()) : -1;
}

int TGridDataModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_filtered ? static_cast<int>(m_filterRows.size()) : m_rows;
}

int TGridDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fieldOfColumn.size());
}

QVariant TGridDataModel::data(const QModelIndex &index, int role) const
{
    // The index is checked against the counts because the view may still hold indexes from before
    // a change.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int row = DataSetRow(index.row());
    // The result may have been closed under the model (a commit elsewhere
    // ends every open result); the view learns of it at the next Sync.
    if (!m_dataSet || !m_dataSet->Active() || row < 0 || row >= m_dataSet->RecordCount())
        return QVariant();
    const int field = FieldIndex(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (field < 0)
            return QString();
        // A CHAR column comes padded to its width; the padding would push
        // a short text ("Взр") into an ellipsis in a narrow column.
        QString text = FieldDisplayText(m_dataSet->CellValue(row, field));
        // Only trailing spaces are cut; leading spaces stay.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    case Qt::TextAlignmentRole:
        return m_alignOfColumn[size_t(index.column())];
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_useColors)
            return QVariant();
        LookupColors();
        const bool brush = role == Qt::BackgroundRole;
        const size_t c = size_t(index.column());
        const int cellField =
            brush ? (c < m_cellBrush.size() ? m_cellBrush[c] : -1) : (c < m_cellFont.size() ? m_cellFont[c] : -1);
        const QColor color = CellColor(row, brush ? m_rowBrush : m_rowFont, cellField);
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case SelectedRole:
        // Selection is kept by data-set row, so it survives filtering and refetching of the view.
        return m_selection && m_selection->Contains(row);
    case DataSetRowRole:
        return row;
    default:
        return QVariant();
    }
}

QVariant TGridDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        // E.g. column 3 with mark 2 and order {1,3} shows "Title ▼2"; with a single sorted column
        // no rank is added.
        QString text = Title(section);
        const auto mark = m_sortMarks.constFind(section);
        if (mark != m_sortMarks.constEnd() && *mark != 0) {
            text += *mark == 2 ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2");
            if (m_sortOrder.size() > 1)
                text += QString::number(m_sortOrder.indexOf(section) + 1);
        }
        return text;
    }
    if (section < 0 || section >= rowCount())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // The current-row triangle wins over the selection bullet on the same row.
    const int row = DataSetRow(section);
    if (row == m_currentRow && row >= 0)
        return QStringLiteral("\u25B6");
    if (m_selection && m_selection->Contains(row))
        return QStringLiteral("\u2022");
    return QString();
}

Qt::ItemFlags TGridDataModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool TGridDataModel::canFetchMore(const QModelIndex &parent) const
{
    // After a failed fetch no more is asked for until a rebind clears m_fetchError, so a broken
    // fetch does not repeat on every scroll.
    return !parent.isValid() && m_dataSet && m_dataSet->Active() && m_bound && !m_dataSet->AllFetched() &&
           m_fetchError.isEmpty();
}

void TGridDataModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // Under a filter a page may bring nothing to show; the view asks
        // again only when rows appear, so go on until some do.
        const int shown = rowCount();
        // Without a filter one page is fetched and the single Sync after the loop inserts it;
        // under a filter Sync runs each round to see whether rows appeared.
        do {
            m_dataSet->FetchRows(PageSize);
            if (!m_filtered)
                break;
            Sync();
        } while (rowCount() == shown && !m_dataSet->AllFetched());
    } catch (const std::exception &e) {
        // Rows that did come are still shown; the rest is not asked for again.
        const auto *ce = dynamic_cast<const EClassException *>(&e);
        // The message comes from EClassException when it is one, otherwise from what() read as
        // local 8-bit text.
        m_fetchError = ce ? ce->Message() : QString::fromLocal8Bit(e.what());
        Q_EMIT FetchFailed(m_fetchError);
    }
    // Runs after an error too, so any rows fetched before the failure are shown.
    Sync();
}
