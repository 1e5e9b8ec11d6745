#pragma once

#include "database/GridQueryUnit.h"
#include "ui/framework/grid/FrameBaseExUnit.h"
#include "ui/framework/grid/GridFilterUnit.h"
#include "ui/framework/grid/GridFindDialogUnit.h"
#include "ui/framework/grid/GridSelectionUnit.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QToolBar;
class QHBoxLayout;
class TClassClientDS;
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
// the work on marked rows) is a TGridQuery; the frame adds the view, and
// its public names for that state refer into the TGridQuery.
//
// Rows come from the open result as the view needs them; only commands that
// must see every row (fetch all, go to the last row, select all, fit the
// widths, the auto-filter) read the whole result.
//
// Query failures never leave the frame as exceptions: they are shown (when
// ShowErrors), marked by the red state square and kept in LastError and
// LastErrorDetail for the host.
class TFrameEhGrid4DS : public TFrameBaseEx {
    Q_OBJECT

    // Before every other member: the public names below refer into it.
    TGridQuery m_gridQuery;

public:
    explicit TFrameEhGrid4DS(QWidget *parent = nullptr);
    ~TFrameEhGrid4DS() override;

    // --- controls
    TGridDataModel *FrameDataSource = nullptr;
    TGridView *FrameGrid = nullptr;
    QWidget *PanelTool = nullptr;
    QWidget *PanelToolEx = nullptr; // hidden; host panels go here
    QToolBar *Tools = nullptr;
    QAction *TBFetchAll = nullptr;
    QAction *TBRecFirst = nullptr;
    QAction *TBRecPrev = nullptr;
    QAction *TBRecNext = nullptr;
    QAction *TBRecLast = nullptr;
    QAction *TBSelectAll = nullptr;
    QAction *TBAutoFilter = nullptr; // the same action as ActionAutoFilterShow
    QAction *TBFind = nullptr;       // the same action as ActionFind

    QAction *ActionCopyToClipboard = nullptr;
    QAction *ActionColumnToClipboard = nullptr;
    QAction *ActionSelectAll = nullptr;
    QAction *ActionClearSelection = nullptr;
    QAction *ActionToExcel = nullptr;
    QAction *ActionRefresh = nullptr;
    QAction *ActionFind = nullptr;
    QAction *ActionAutoFilterShow = nullptr;

    // Items of FramePM that are not one of the actions above.
    QAction *NCopyRowToClipboard = nullptr;
    QAction *NToExcelSelected = nullptr;
    QAction *NToExcelAll = nullptr;
    QAction *NAdaptColWidth = nullptr;
    QAction *LimitColWidth = nullptr;
    QAction *NCheckToolBar = nullptr;
    QAction *NCheckStatusBar = nullptr;

    // --- fields
    // The statement's parts, the key fields and the saved position are kept
    // by the TGridQuery; key fields change through SetKeyFields only.
    QStringList &WhereParts = m_gridQuery.WhereParts;
    QString &FWhereFilter = m_gridQuery.WhereFilter;
    QString &FOrderBy = m_gridQuery.OrderBy;
    const QStringList &KeyFields = m_gridQuery.KeyFields();
    QStringList ColumnFields;
    QStringList &SavedKeys = m_gridQuery.SavedKeys;
    bool SqlConnection = false;
    const int &KeyCount = m_gridQuery.KeyCount();
    const QString &KeyFieldList = m_gridQuery.KeyFieldList(); // upper-cased key names joined by ";"
    QString LastError;
    QString LastErrorDetail;
    QString LastErrorText; // the engine's own message of the last failure
    QString SavedFilter;
    bool AutoFilterAllowed = true;
    bool FetchedAll = false;
    bool ToolbarVisible = true;
    // Host settings.
    bool AutoRefresh = true; // changing a where part runs the query again
    bool ShowErrors = true;
    bool UseColors = false;
    QString &WhereMarker = m_gridQuery.WhereMarker; // the token of the base SQL the conditions replace
    // What the workbook export takes besides the rows: titles split at "|"
    // into several title rows, the display formats of fields ("#,##0.00",
    // by upper-cased field name) and the footer rows (upper-cased field name
    // to text), with FooterParams turning a footer text into the one written.
    bool UseMultiTitle = false;
    QHash<QString, QString> DisplayFormats;
    QList<QHash<QString, QString>> FooterRows;
    std::function<QString(int footerRow, const QString &field, const QString &text)> FooterParams;

    // --- hooks
    // Writes the grid's rows (the marked ones, or all) into a workbook file.
    using TExcelWriter = std::function<bool(TFrameEhGrid4DS &frame, const QString &fileName, bool selectedOnly)>;
    static TExcelWriter &ExcelWriter();
    // Opens a finished file with the program the desktop has for it.
    using TDocumentOpener = std::function<bool(const QString &fileName)>;
    static TDocumentOpener &DocumentOpener();
    // The grid's key-down handler; hosts that route some keys themselves
    // (Enter in a chooser) replace it and pass the rest to FrameGridKeyDown.
    std::function<void(int &key, Qt::KeyboardModifiers shift)> GridKeyDownHandler;

    // --- connection and statement
    void SetData(TComponent *component) override;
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
    void SetTitles(const QStringList &titles);
    void SetWidths(const QList<int> &widths);
    void SetKeyFields(const QStringList &names);
    QStringList GetKeyFields() const { return KeyFields; }
    // The column bound to the field; -1 when none is.
    int FindColumn(const QString &fieldName) const;
    // The field of the current row; throws EDatabaseError when the result has none.
    TField &FieldByName(const QString &name) const;
    // Widths of the named columns; empty when one has no column.
    QList<int> GetColumnWidths(const QStringList &fields) const;

    // --- conditions and running
    void SetWhereFilter(const QString &condition);
    void SetWherePart(int index, const QString &condition);
    // A condition with bound values, named after the input that states it
    // (TGridQuery::SetCondition); the list runs again when AutoRefresh.
    void SetCondition(const QString &name, const TGridSql &condition);
    // -1 clears every part.
    void ClearWhereParts(const QList<int> &indices);
    QString GetWhereStatementAll() const;
    void SetOrderBy(const QString &text);
    void ComposeStatement(bool reopen);
    void OpenList(bool restorePosition);
    void OpenAt(const QStringList &keyValues);
    void SetSavedKeys(const QStringList &keyValues);
    QString TakeLastError();

    // --- rows
    // A result is bound, open and not empty.
    bool HasData() const;
    // 1-based number of the current row among the shown rows; 0 without data.
    int CurrentRecNo() const;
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
    // Moves to the shown row (0-based).
    void GoToRow(int row);

    // --- view
    void SetToolbarVisible(bool visible);
    void SetStatusVisible(bool visible) override;
    void SetFetchedAll(bool fetchedAll);
    void UpdateStatus();
    void UpdateButtons();
    // "BEFOREOPEN", "AFTEROPEN", "QUERYERROR", "TEXT" (any letter case).
    void ShowState(const QString &event, const QString &text);
    void AddToolPanel(QWidget *panel);
    void SetToolPanelFirst(bool first);
    void SetAutoFilterAllowed(bool allowed);
    void SetGridColor(const QColor &color);
    // Sort marks in marking order: column and descending.
    void SetSortMarking(const QList<QPair<int, bool>> &marks);
    QList<QPair<int, bool>> SortMarking() const;

    void Clear() override;

    // --- commands
    void TBFetchAllClick();
    void TBRecFirstClick();
    void TBRecPrevClick();
    void TBRecNextClick();
    void TBRecLastClick();
    void ActionSelectAllExecute();
    void ActionClearSelectionExecute();
    void ActionCopyToClipboardExecute();
    void ActionColumnToClipboardExecute();
    void NAdaptColWidthClick();
    void LimitColWidthClick();
    void ActionRefreshExecute();
    void ActionFindExecute();
    // tag 2: every row; otherwise the marked ones.
    void ActionToExcelExecute(int tag);
    void ActionAutoFilterShowExecute();
    void ShowAutoFilter(bool show);
    // The filter row's entries applied (Enter in an entry, a value picked).
    void ApplyAutoFilter();
    bool AutoFilterVisible() const;
    // Looks from the current row on; moves there and returns true when found.
    bool FindInGrid(const TGridFindOptions &options);
    void NCheckToolBarClick();
    void NCheckStatusBarClick();
    void FramePMPopup();

    // --- grid events
    void FrameGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    void FrameGridKeyPress(QChar &key);
    void FrameGridMouseDown(QMouseEvent *event);
    void FrameGridCellClick();
    void FrameGridSortMarkingChanged();
    void FrameDataSourceDataChange();

    TGridFindDialog *FindDialog() const { return m_findDialog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTools();
    void BuildActions();
    void BuildMenu();
    QAction *NewAction(const char *name, const QString &caption, const QKeySequence &shortcut = QKeySequence());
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
    void FillView();
    void CheckFetchedAll();
    void OnCurrentChanged();
    void OnTitleClicked(int column, Qt::KeyboardModifiers modifiers);
    void ApplyDataFilter();
    QString ElapsedText() const;
    void RestoreCursor();
    void Freeze(bool frozen);
    // Reads the rest of the result into the buffer and shows it.
    void FetchWhole();
    void FetchWholeKeepingWhatCame();
    // The next shown row, fetching one more page at the end of what came.
    void MoveNext();
    int CurrentDataSetRow() const;
    QString CellText(int dataSetRow, int field) const;
    int FieldIndexOrThrow(const QString &name) const;

    void KeepWidths();
    void ApplyWidths();
    void GoToDataSetRow(int row);

    QString m_statement; // as handed to the query connection
    TDataSet *m_dataSet = nullptr;
    std::unique_ptr<TClassConnectionBase> m_query;
    std::unique_ptr<TClassConnectionBase> m_exec;
    std::unique_ptr<TClassClientDS> m_filterCopy;
    TGridSelection m_selection;
    QList<int> m_sortOrder; // columns in marking order
    QHash<int, bool> m_sortDescending;
    QList<int> m_widths;
    QElapsedTimer m_startTick;
    bool m_cursorSet = false;
    bool m_wasOpen = false; // the result was open when last seen
    bool m_filling = false;
    QString m_dataFilter; // the local filter in force
    bool m_dataFiltered = false;
    TGridFilter m_filter;
    bool m_syncQueued = false;
    QPointer<TGridFindDialog> m_findDialog;
    QHBoxLayout *m_toolLayout = nullptr;
    bool m_toolPanelFirst = true;
};
