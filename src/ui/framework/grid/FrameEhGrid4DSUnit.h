#pragma once

#include "database/GridQueryUnit.h"
#include "ui/framework/grid/FrameBaseExUnit.h"
#include "ui/framework/grid/GridCommandsUnit.h"
#include "ui/framework/grid/GridExportUnit.h"
#include "ui/framework/grid/GridFrameViewUnit.h"
#include "ui/framework/grid/GridSelectionUnit.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TClassConnectionBase;
class TComponent;
class TDataSet;
class TField;
class TGridDataModel;
class TGridView;

// The list frame every list of the program is shown in. The host gives it
// the database component, a base statement, the columns and the key
// fields; the frame composes the final statement (base SQL, filter, extra
// condition parts, the order chosen by clicking titles), runs it, shows the
// rows with the colours the query asks for, keeps the current row across
// re-queries by its key values, lets the user mark rows and work on them,
// and tells in its status bar what it is doing and how long it took.
//
// What needs no widget (composing the statement, finding a row by its keys,
// the work on marked rows) is a TGridQuery. The frame composes three parts
// with the widgets: View() (toolbar row, status, widths, position),
// Commands() (the toolbar and popup actions and what they do) and Export()
// (the workbook writer and what it takes). They are the frame's own and
// reach its state as friends; hosts use the named accessors only.
//
// Rows come from the open result as the view needs them; only commands that
// must see every row (fetch all, go to the last row, select all, fit the
// widths, the auto-filter) read the whole result.
//
// Query failures never leave the frame as exceptions: they are shown (when
// ShowErrors), marked by the red state square and kept for the host:
// LastError (which step failed), LastErrorDetail (with the statement) and
// LastErrorText (the engine's own message), until the next good opening.
class TFrameEhGrid4DS : public TFrameBaseEx {
    Q_OBJECT

public:
    explicit TFrameEhGrid4DS(QWidget *parent = nullptr);
    ~TFrameEhGrid4DS() override;

    // --- parts and controls
    TGridFrameView &View() { return *m_view; }
    const TGridFrameView &View() const { return *m_view; }
    TGridCommands &Commands() { return *m_commands; }
    const TGridCommands &Commands() const { return *m_commands; }
    TGridExport &Export() { return *m_export; }
    const TGridExport &Export() const { return *m_export; }
    TGridDataModel *Model() const { return m_model; } // FrameDataSource
    TGridView *Grid() const { return m_grid; }        // FrameGrid

    // --- host settings
    // Changing a where part or a condition runs the query again.
    void SetAutoRefresh(bool autoRefresh) { m_autoRefresh = autoRefresh; }
    bool AutoRefresh() const { return m_autoRefresh; }
    // A failing query is also shown in a message.
    void SetShowErrors(bool showErrors) { m_showErrors = showErrors; }
    bool ShowErrors() const { return m_showErrors; }
    // Rows take the colours the query's colour fields ask for.
    void SetUseColors(bool useColors) { m_useColors = useColors; }
    bool UseColors() const { return m_useColors; }
    // The token of the base SQL the conditions replace.
    void SetWhereMarker(const QString &marker) { m_gridQuery.WhereMarker = marker; }
    const QString &WhereMarker() const { return m_gridQuery.WhereMarker; }
    // The grid's key-down handler; hosts that route some keys themselves
    // (Enter in a chooser) replace it and pass the rest to FrameGridKeyDown.
    using TKeyDown = std::function<void(int &key, Qt::KeyboardModifiers shift)>;
    void SetGridKeyDownHandler(TKeyDown handler) { m_gridKeyDown = std::move(handler); }

    // --- connection and statement
    void SetData(TComponent *component) override;
    // The component runs SQL (not an in-memory table or a DBF file).
    bool SqlConnection() const { return m_sqlConnection; }
    void SetSQL(const QString &text);
    // The base statement with the values of its parameters, which the
    // grid binds whenever it runs the statement.
    void SetStatement(const TGridSql &statement);
    const QString &BaseSQL() const { return m_gridQuery.BaseSQL(); }
    // The statement the query runs now.
    QString StatementText() const;
    TDataSet *DataSet() const { return m_dataSet; }
    TClassConnectionBase *QueryConnection() const { return m_query.get(); }
    TClassConnectionBase *ExecConnection() const { return m_exec.get(); }
    const TGridQuery &GridQuery() const { return m_gridQuery; }

    // --- columns and keys
    // Empty: every field of the base statement's result.
    void SetColumns(const QStringList &fields = QStringList());
    const QStringList &ColumnFields() const { return m_columnFields; }
    void SetTitles(const QStringList &titles);
    void SetKeyFields(const QStringList &names);
    QStringList GetKeyFields() const { return m_gridQuery.KeyFields(); }
    // The column bound to the field; -1 when none is.
    int FindColumn(const QString &fieldName) const;
    // The field of the current row; throws EDatabaseError when the result has none.
    TField &FieldByName(const QString &name) const;

    // --- conditions and running
    void SetWhereFilter(const QString &condition);
    void SetWherePart(int index, const QString &condition);
    const QStringList &WhereParts() const { return m_gridQuery.WhereParts; }
    // A condition with bound values, named after the input that states it
    // (TGridQuery::SetCondition); the list runs again when AutoRefresh.
    void SetCondition(const QString &name, const TGridSql &condition);
    // -1 clears every part.
    void ClearWhereParts(const QList<int> &indices);
    QString GetWhereStatementAll() const;
    void SetOrderBy(const QString &text);
    const QString &OrderBy() const { return m_gridQuery.OrderBy; }
    void ComposeStatement(bool reopen);
    void OpenList(bool restorePosition);
    void OpenAt(const QStringList &keyValues);
    void SetSavedKeys(const QStringList &keyValues);

    // --- the last failure (empty after a good opening)
    const QString &LastError() const { return m_lastError; }
    const QString &LastErrorDetail() const { return m_lastErrorDetail; }
    const QString &LastErrorText() const { return m_lastErrorText; }
    // LastError, forgotten.
    QString TakeLastError();

    // --- rows
    // A result is bound, open and not empty.
    bool HasData() const;
    // Rows shown so far.
    int ShownRecordCount() const;
    TGridSelection &Selection() { return m_selection; }
    int SelectedCount() const { return m_selection.Count(); }
    // The number of marked rows; marks the current row when none is.
    int EnsureSelection();
    // Runs each statement for each marked row with the key fields as
    // parameters; the sum of the changed rows, what was done before a
    // failing statement, 0 without marked rows, -1 without key fields.
    int ExecForSelected(const QStringList &statements);
    QString JoinSelected(const QStringList &fields, const QString &valueSeparator, const QString &rowSeparator);
    QList<QStringList> GetSelectedValues(const QStringList &fields);
    // Sort marks in marking order: column and descending.
    void SetSortMarking(const QList<QPair<int, bool>> &marks);
    QList<QPair<int, bool>> SortMarking() const;

    void SetStatusVisible(bool visible) override;
    void Clear() override;

    // --- grid events
    void FrameGridKeyDown(int &key, Qt::KeyboardModifiers shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TGridCommands;
    friend class TGridFrameView;

    void FrameGridKeyPress(QChar &key);
    void FrameGridMouseDown(QMouseEvent *event);
    void FrameGridSortMarkingChanged();
    void FrameDataSourceDataChange();
    void OnTitleClicked(int column, Qt::KeyboardModifiers modifiers);
    void FreeConnections();
    // The text into the query with the values of the parameters it names.
    void LoadStatement(const QString &text);
    // Keeps the current row's keys and closes the result (a result over an
    // in-memory table stays open: closing would throw its rows away).
    void CloseDataSet();
    void OpenDataSet();
    void AfterOpen();
    // Moves to the row of the saved keys when the new result has it.
    void RestorePosition();
    // Every failure of the frame's statements is recorded here: the reason
    // for the host (LastErrorText, LastError and LastErrorDetail, which adds
    // detail when given) and the red state square.
    enum class TFailedStep { Query, Refresh };
    void RecordQueryError(const QString &reason, const QString &detail = QString(),
                          TFailedStep step = TFailedStep::Query);
    void ForgetLastError();
    // Reads the rest of the result into the buffer and shows it.
    void FetchWhole();
    // FetchWhole; a failure keeps the rows that came and the reason.
    void FetchWholeKeepingWhatCame();
    // The next shown row, fetching one more page at the end of what came.
    void MoveNext();
    int CurrentDataSetRow() const;
    int FieldIndexOrThrow(const QString &name) const;
    QString CellText(int dataSetRow, int field) const;

    TGridQuery m_gridQuery;
    TGridDataModel *m_model = nullptr;
    TGridView *m_grid = nullptr;
    std::unique_ptr<TGridCommands> m_commands;
    std::unique_ptr<TGridFrameView> m_view;
    std::unique_ptr<TGridExport> m_export;
    QString m_statement; // as handed to the query connection
    TDataSet *m_dataSet = nullptr;
    std::unique_ptr<TClassConnectionBase> m_query;
    std::unique_ptr<TClassConnectionBase> m_exec;
    TGridSelection m_selection;
    QStringList m_columnFields;
    QList<int> m_sortOrder; // columns in marking order
    QHash<int, bool> m_sortDescending;
    QString m_lastError;
    QString m_lastErrorDetail;
    QString m_lastErrorText; // the engine's own message of the last failure
    TKeyDown m_gridKeyDown;
    bool m_sqlConnection = false;
    bool m_autoRefresh = true;
    bool m_showErrors = true;
    bool m_useColors = false;
    bool m_wasOpen = false; // the result was open when last seen
    bool m_syncQueued = false;
};
