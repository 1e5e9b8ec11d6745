#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

class TDataSet;
class TGridSelection;

// The rows of an open result as a table for the grid. Rows stay in the
// result's own buffer; the model announces them as they arrive, and asks
// the result for more only when the view scrolls near the end of what it
// has (canFetchMore/fetchMore), so a big result costs what is on screen.
//
// Columns are bound to result fields by name; without a column list every
// field is a column. With a row filter in force only the rows it lets
// through are shown, in buffer order.
//
// Colours come from the result itself: COLORBRUSH and COLORFONT colour the
// whole row, COLORBRUSH_<FIELD> and COLORFONT_<FIELD> one cell; the
// columns are looked up once per binding, never per cell.
class TGridDataModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Marks a row chosen by the user (bool), for the drawing.
    static constexpr int SelectedRole = Qt::UserRole + 1;
    // The dataset row behind a view row (int).
    static constexpr int DataSetRowRole = Qt::UserRole + 2;

    explicit TGridDataModel(QObject *parent = nullptr);
    ~TGridDataModel() override;

    // Rows asked of the result at a time when the view needs more.
    int PageSize = 100;

    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return m_dataSet; }
    // Starts over from the result as it is now (after it was opened or
    // closed): rows, field bindings and colour columns are taken anew.
    void Rebind();
    // Announces rows fetched by someone else, or drops them all when the
    // result was closed under the model.
    void Sync();
    bool InSync() const;

    void SetColumnFields(const QStringList &fields);
    const QStringList &ColumnFields() const { return m_columnFields; }
    // The field names of the shown columns (all fields without a list).
    QStringList ShownFields() const;
    void SetTitles(const QStringList &titles);
    QString Title(int column) const;
    // Index of the column's field in the result; -1 when it has none.
    int FieldIndex(int column) const;

    // A mark per column shown after its title: 0 none, 1 ascending, 2 descending.
    void SetSortMarks(const QHash<int, int> &marks, const QList<int> &order);

    // --- colours
    void SetUseColors(bool on);
    bool UseColors() const { return m_useColors; }
    // The four colour switches on again: kinds found absent are looked for
    // anew at the next drawing.
    void ResetColorLookup();
    // What the last lookup found (for the host and tests).
    bool HasRowBrush() const { return m_rowBrush >= 0; }
    bool HasRowFont() const { return m_rowFont >= 0; }
    int ColorLookups() const { return m_colorLookups; }

    // --- rows
    void SetSelection(const TGridSelection *selection) { m_selection = selection; }
    // The current dataset row, marked in the indicator column.
    void SetCurrentDataSetRow(int row);
    void RowSelectionChanged(int dataSetRow);
    void AllRowsSelectionChanged();
    // Only rows the test lets through are shown, in buffer order; rows
    // fetched later are tested as they arrive.
    using TRowTest = std::function<bool(int dataSetRow)>;
    void SetRowFilter(TRowTest test);
    void ClearRowFilter();
    bool RowFilterActive() const { return m_filtered; }
    int DataSetRow(int viewRow) const;
    // -1 when the row is filtered out or not announced yet.
    int ViewRow(int dataSetRow) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The last fetch failed; no more is asked of this result.
    const QString &FetchError() const { return m_fetchError; }

Q_SIGNALS:
    // Rows were fetched from the result (by the view or by Sync).
    void RowsFetched();
    // Fetching further rows failed with this text.
    void FetchFailed(const QString &text);

private:
    void BindFields();
    // Tests rows fetched since the last call; returns how many passed.
    int FilterNewRows(std::vector<int> &passed);
    void LookupColors() const;
    QColor CellColor(int dataSetRow, int rowField, int cellField) const;

    TDataSet *m_dataSet = nullptr;
    const TGridSelection *m_selection = nullptr;
    QStringList m_columnFields;
    QStringList m_titles;
    std::vector<int> m_fieldOfColumn;
    std::vector<int> m_alignOfColumn;
    QString m_fetchError;
    int m_rows = 0;       // rows announced to the views
    bool m_bound = false; // the result was open when last bound
    int m_currentRow = -1;
    bool m_filtered = false;
    TRowTest m_rowTest;
    std::vector<int> m_filterRows;
    int m_testedRows = 0; // dataset rows the filter has seen
    QHash<int, int> m_sortMarks;
    QList<int> m_sortOrder;

    bool m_useColors = false;
    // Colour columns: the switches stay off from the first lookup that found
    // a kind absent until ResetColorLookup; the indices hold per binding.
    mutable bool m_brushOn = true, m_fontOn = true, m_brushListOn = true, m_fontListOn = true;
    mutable bool m_switchesSet = false;
    mutable bool m_colorsLooked = false;
    mutable int m_rowBrush = -1, m_rowFont = -1;
    mutable std::vector<int> m_cellBrush, m_cellFont; // per column
    mutable int m_colorLookups = 0;
};
