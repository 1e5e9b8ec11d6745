#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

class QColor;
class QHBoxLayout;
class QToolBar;
class QWidget;
class TFrameEhGrid4DS;
class TGridDataModel;
class TGridView;

// What the grid frame shows around its rows: the toolbar row with the
// host's tool panel, the status bar (position, marks, what is being done
// and how long it took) and the state square, the column widths, the
// current row and how many rows are fetched to fill the view.
class TGridFrameView {
public:
    explicit TGridFrameView(TFrameEhGrid4DS &frame);
    TGridFrameView(const TGridFrameView &) = delete;
    TGridFrameView &operator=(const TGridFrameView &) = delete;

    // --- toolbar row
    void SetToolbarVisible(bool visible);
    bool ToolbarVisible() const { return m_toolbarVisible; }
    // A host panel beside the toolbar; first: before the buttons.
    void AddToolPanel(QWidget *panel);
    void SetToolPanelFirst(bool first);

    // --- widths and colour
    // One width for every column, or one for each.
    void SetWidths(const QList<int> &widths);
    // Widths of the named columns; empty when one has no column.
    QList<int> GetColumnWidths(const QStringList &fields) const;
    void SetGridColor(const QColor &color);

    // --- position and status
    // 1-based number of the current row among the shown rows; 0 without data.
    int CurrentRecNo() const;
    // Moves to the shown row (0-based).
    void GoToRow(int row);
    // Every row of the result has been read (or the view is not full).
    bool FetchedAll() const { return m_fetchedAll; }
    void UpdateStatus();
    // "BEFOREOPEN", "AFTEROPEN", "QUERYERROR", "TEXT" (any letter case).
    void ShowState(const QString &event, const QString &text);

private:
    friend class TFrameEhGrid4DS;
    friend class TGridCommands;

    void BuildTools();
    QToolBar &Tools() const { return *m_tools; }
    void SetFetchedAll(bool fetchedAll);
    // Fetches rows until the view is full.
    void FillView();
    // FetchedAll also when the rows do not fill the view.
    void CheckFetchedAll();
    void GoToDataSetRow(int row);
    void OnCurrentChanged();
    void KeepWidths();
    void ApplyWidths();
    void ForgetWidths() { m_widths.clear(); }
    // Widths, FetchedAll and the wait cursor forgotten (the frame is cleared).
    void Clear();
    void Freeze(bool frozen);
    void RestoreCursor();
    QString ElapsedText() const;

    TGridDataModel &Model() const;
    TGridView &Grid() const;

    TFrameEhGrid4DS &m_frame;
    QWidget *m_panelTool = nullptr;
    QWidget *m_panelToolEx = nullptr; // hidden; host panels go here
    QToolBar *m_tools = nullptr;
    QHBoxLayout *m_toolLayout = nullptr;
    bool m_toolPanelFirst = true;
    bool m_toolbarVisible = true;
    bool m_fetchedAll = false;
    bool m_filling = false;
    bool m_cursorSet = false;
    QList<int> m_widths;
    QElapsedTimer m_startTick;
};
