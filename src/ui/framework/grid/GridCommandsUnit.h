#pragma once

#include "ui/framework/grid/GridFilterUnit.h"
#include "ui/framework/grid/GridFindDialogUnit.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QKeySequence;
class QMenu;
class QToolBar;
class TClassClientDS;
class TFrameEhGrid4DS;
class TGridDataModel;
class TGridView;
class TGridFrameView;

// The grid frame's actions, by the name of the control they stand for.
enum class TGridAction {
    FetchAll,           // TBFetchAll
    RecFirst,           // TBRecFirst
    RecPrev,            // TBRecPrev
    RecNext,            // TBRecNext
    RecLast,            // TBRecLast
    MarkAll,            // TBSelectAll, the toolbar's "select all"
    CopyToClipboard,    // ActionCopyToClipboard
    ColumnToClipboard,  // ActionColumnToClipboard
    SelectAll,          // ActionSelectAll
    ClearSelection,     // ActionClearSelection
    ToExcel,            // ActionToExcel
    Refresh,            // ActionRefresh
    Find,               // ActionFind, also on the toolbar
    AutoFilterShow,     // ActionAutoFilterShow, also on the toolbar
    CopyRowToClipboard, // NCopyRowToClipboard
    ToExcelSelected,    // NToExcelSelected
    ToExcelAll,         // NToExcelAll
    AdaptColWidth,      // NAdaptColWidth
    LimitColWidth,      // LimitColWidth
    CheckToolBar,       // NCheckToolBar
    CheckStatusBar,     // NCheckStatusBar
    Count
};

// The grid frame's commands: the toolbar and popup actions and what they
// do — fetch all, navigation, marks, clipboard, column widths, refresh,
// find, the auto-filter and the export to a workbook. The state of the
// auto-filter (the filter the host had before it, the local filter in
// force) is kept here.
class TGridCommands {
public:
    explicit TGridCommands(TFrameEhGrid4DS &frame);
    ~TGridCommands();
    TGridCommands(const TGridCommands &) = delete;
    TGridCommands &operator=(const TGridCommands &) = delete;

    QAction *Action(TGridAction action) const { return m_actions[static_cast<size_t>(action)]; }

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
    void SetAutoFilterAllowed(bool allowed);
    // Looks from the current row on; moves there and returns true when found.
    bool FindInGrid(const TGridFindOptions &options);
    void NCheckToolBarClick();
    void NCheckStatusBarClick();
    void FramePMPopup();
    TGridFindDialog *FindDialog() const { return m_findDialog; }

    // The navigation buttons as the position and FetchedAll allow.
    void UpdateButtons();

private:
    friend class TFrameEhGrid4DS;

    void BuildActions();
    void BuildTools(QToolBar &tools);
    void BuildMenu(QMenu &menu);
    QAction *NewAction(TGridAction which, const char *name, const QString &caption, const QKeySequence &shortcut);
    QAction *NewItem(TGridAction which, const char *name, const QString &caption);
    QAction *&Slot(TGridAction action) { return m_actions[static_cast<size_t>(action)]; }
    // The local filter over the open result (the host's and the auto-filter's).
    void ApplyDataFilter();
    // Forgets the auto-filter (the frame is cleared).
    void Clear();
    // The copy of the result the drop-down lists came from, freed before it.
    void ReleaseFilterCopy();

    TGridDataModel &Model() const;
    TGridView &Grid() const;
    TGridFrameView &View() const;

    TFrameEhGrid4DS &m_frame;
    std::array<QAction *, static_cast<size_t>(TGridAction::Count)> m_actions{};
    QPointer<TGridFindDialog> m_findDialog;
    std::unique_ptr<TClassClientDS> m_filterCopy;
    TGridFilter m_filter;
    QString m_savedFilter; // the local filter before the auto-filter showed
    QString m_dataFilter;  // the local filter in force
    bool m_dataFiltered = false;
    bool m_autoFilterAllowed = true;
};
