// What the grid frame shows around its rows: the toolbar row and the host's
// tool panel, the status bar and the state square, the column widths and
// the current row.
#include "ui/framework/grid/GridFrameViewUnit.h"

#include "database/DataSetUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// Builds the toolbar row at once, so every method that touches the tool widgets finds them in
// place.
TGridFrameView::TGridFrameView(TFrameEhGrid4DS &frame) : m_frame(frame)
{
    BuildTools();
}

// Dereferences the frame's model without a check, so the frame must already have one.
TGridDataModel &TGridFrameView::Model() const
{
    return *m_frame.Model();
}

TGridView &TGridFrameView::Grid() const
{
    return *m_frame.Grid();
}

// The row sits in the frame's PanelClient. The holder for host panels starts hidden and placed
// first, with the toolbar taking the stretch, matching m_toolPanelFirst's default.
void TGridFrameView::BuildTools()
{
    m_panelTool = new QWidget(m_frame.PanelClient);
    m_panelTool->setObjectName(QStringLiteral("PanelTool"));
    m_toolLayout = new QHBoxLayout(m_panelTool);
    m_toolLayout->setContentsMargins(0, 0, 0, 0);
    m_toolLayout->setSpacing(0);
    m_panelToolEx = new QWidget(m_panelTool);
    m_panelToolEx->setObjectName(QStringLiteral("PanelToolEx"));
    auto *exLayout = new QVBoxLayout(m_panelToolEx);
    exLayout->setContentsMargins(0, 0, 0, 0);
    m_panelToolEx->hide();
    m_tools = new QToolBar(m_panelTool);
    m_tools->setObjectName(QStringLiteral("Tools"));
    m_tools->setIconSize(QSize(16, 16));
    m_tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolLayout->addWidget(m_panelToolEx, 0);
    m_toolLayout->addWidget(m_tools, 1);
    m_frame.ClientLayout->addWidget(m_panelTool);
}

void TGridFrameView::Clear()
{
    m_widths.clear();
    m_fetchedAll = false;
    RestoreCursor();
}

// --- toolbar row ----------------------------------------------------------------

void TGridFrameView::SetToolbarVisible(bool visible)
{
    m_toolbarVisible = visible;
    m_panelTool->setVisible(visible);
    if (visible)
        m_frame.Commands().UpdateButtons();
}

void TGridFrameView::AddToolPanel(QWidget *panel)
{
    if (!panel)
        return;
    m_panelToolEx->show();
    // The holder takes the panel's current width, so the panel should be sized before it is added.
    // Re-placing the row afterwards applies the chosen order to the filled holder.
    m_panelToolEx->setFixedWidth(panel->width());
    panel->setParent(m_panelToolEx);
    m_panelToolEx->layout()->addWidget(panel);
    panel->show();
    SetToolPanelFirst(m_toolPanelFirst);
}

void TGridFrameView::SetToolPanelFirst(bool first)
{
    m_toolPanelFirst = first;
    // Both widgets are taken out and added back in the chosen order. The side that was pinned in
    // the other order is freed, so switching back and forth leaves no width stuck.
    m_toolLayout->removeWidget(m_panelToolEx);
    m_toolLayout->removeWidget(m_tools);
    if (first) {
        m_tools->setMinimumWidth(0);
        m_tools->setMaximumWidth(QWIDGETSIZE_MAX);
        if (m_panelToolEx->isVisibleTo(&m_frame))
            m_panelToolEx->setFixedWidth(m_panelToolEx->width());
        m_toolLayout->addWidget(m_panelToolEx, 0);
        m_toolLayout->addWidget(m_tools, 1);
    } else {
        // As wide as its buttons (with the toolbar's own margins), no wider.
        m_tools->setFixedWidth(m_tools->sizeHint().width() + 2);
        // Placed last, the holder is unpinned and stretches, which drops the fixed width
        // AddToolPanel gave it.
        m_panelToolEx->setMinimumWidth(0);
        m_panelToolEx->setMaximumWidth(QWIDGETSIZE_MAX);
        m_toolLayout->addWidget(m_tools, 0);
        m_toolLayout->addWidget(m_panelToolEx, 1);
    }
}

// --- widths and colour ---------------------------------------------------------

void TGridFrameView::SetWidths(const QList<int> &widths)
{
    const int columns = Model().columnCount();
    // Takes either one width for all columns or exactly one per column. With 3 columns, {80} gives
    // 80, 80, 80 and {50, 60, 70} sets each column; {50, 60} changes nothing and keeps nothing.
    if (widths.size() == 1) {
        for (int c = 0; c < columns; ++c)
            Grid().horizontalHeader()->resizeSection(c, widths.front());
    } else if (widths.size() == columns) {
        for (int c = 0; c < columns; ++c)
            Grid().horizontalHeader()->resizeSection(c, widths[c]);
    } else {
        return;
    }
    KeepWidths();
}

void TGridFrameView::KeepWidths()
{
    const int columns = Model().columnCount();
    m_widths.clear();
    for (int c = 0; c < columns; ++c)
        m_widths.append(Grid().horizontalHeader()->sectionSize(c));
}

void TGridFrameView::ApplyWidths()
{
    // Kept widths are skipped once the model's column count differs from theirs.
    if (m_widths.size() != Model().columnCount())
        return;
    for (int c = 0; c < m_widths.size(); ++c)
        Grid().horizontalHeader()->resizeSection(c, m_widths[c]);
}

QList<int> TGridFrameView::GetColumnWidths(const QStringList &fields) const
{
    QList<int> widths;
    for (const QString &name : fields) {
        const int c = m_frame.FindColumn(name);
        // One unknown field empties the whole answer rather than leaving a gap in it.
        if (c < 0)
            return {};
        widths.append(Grid().horizontalHeader()->sectionSize(c));
    }
    return widths;
}

void TGridFrameView::SetGridColor(const QColor &color)
{
    QPalette p = Grid().palette();
    p.setColor(QPalette::Base, color);
    Grid().setPalette(p);
}

// --- position and status -------------------------------------------------------

int TGridFrameView::CurrentRecNo() const
{
    if (!m_frame.HasData())
        return 0;
    const QModelIndex current = Grid().currentIndex();
    // Turns the 0-based view row into a 1-based number: current row 4 gives 5.
    return current.isValid() ? current.row() + 1 : 0;
}

void TGridFrameView::GoToRow(int row)
{
    // Out-of-range rows are ignored. The current column is kept, so moving between rows does not
    // jump back to the first column.
    if (row < 0 || row >= Model().rowCount())
        return;
    const QModelIndex current = Grid().currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    if (Model().columnCount() > 0) {
        const QModelIndex target = Model().index(row, column);
        Grid().setCurrentIndex(target);
        Grid().scrollTo(target);
    }
    OnCurrentChanged();
}

void TGridFrameView::GoToDataSetRow(int row)
{
    // Syncs first so that ViewRow maps against the model's current rows; a negative view row moves
    // nothing.
    Model().Sync();
    const int viewRow = Model().ViewRow(row);
    if (viewRow >= 0)
        GoToRow(viewRow);
}

void TGridFrameView::OnCurrentChanged()
{
    const QModelIndex current = Grid().currentIndex();
    if (!current.isValid() || !m_frame.HasData())
        return;
    const int row = Model().DataSetRow(current.row());
    if (row < 0)
        return;
    // The data set counts from 1, so data-set row 7 sets RecNo 8. The number is set only when it
    // differs.
    if (m_frame.m_dataSet->RecNo() != row + 1)
        m_frame.m_dataSet->SetRecNo(row + 1);
    Model().SetCurrentDataSetRow(row);
    m_frame.FrameDataSourceDataChange();
}

void TGridFrameView::FillView()
{
    if (m_filling)
        return;
    m_filling = true;
    const int rowHeight = std::max(1, Grid().verticalHeader()->defaultSectionSize());
    // Rows wanted = viewport height / row height + 2, counted from the top visible row. A
    // 300-pixel viewport with 20-pixel rows and row 40 on top fetches until 57 rows exist. A call
    // made while filling returns at once, and max(1, …) stops a zero row height from dividing.
    const int wanted = Grid().viewport()->height() / rowHeight + 2;
    const int top = std::max(0, Grid().rowAt(0));
    try {
        while (Model().canFetchMore(QModelIndex()) && Model().rowCount() < top + wanted)
            Model().fetchMore(QModelIndex());
    } catch (...) {
        // The flag is reset before rethrowing, so one failed fetch does not block every later
        // fill.
        m_filling = false;
        throw;
    }
    m_filling = false;
}

void TGridFrameView::CheckFetchedAll()
{
    bool all = m_fetchedAll;
    if (m_frame.HasData()) {
        const int drawn = Grid().DrawnRowsHeight();
        const int visible = Grid().VisibleRowCount() + (Grid().TitleRowHeight() > 0 ? 1 : 0);
        // Average row height is the drawn height over the visible rows plus the title row. A title
        // of 20 and 10 rows of 20 give 220 / 11 = 20. With a 300-pixel viewport the client is 320,
        // and 220 + 20 + 2 < 320 means the rows do not fill the view, so all rows count as
        // fetched. This never clears the flag.
        const int rowHeight = visible > 0 ? drawn / visible : 0;
        const int client = Grid().viewport()->height() + Grid().TitleRowHeight();
        if (m_frame.m_dataSet->AllFetched() || drawn + rowHeight + 2 < client)
            all = true;
    }
    SetFetchedAll(all);
}

void TGridFrameView::SetFetchedAll(bool fetchedAll)
{
    m_fetchedAll = fetchedAll;
    UpdateStatus();
    m_frame.Commands().UpdateButtons();
}

void TGridFrameView::UpdateStatus()
{
    if (!m_frame.StatusVisible())
        return;
    if (!m_frame.HasData()) {
        m_frame.SetStatusText(0, QString());
        return;
    }
    // Field 0 shows the position over the shown count, with "..." while more rows may come, e.g.
    // "5/120...". Field 1 shows how many rows are marked.
    m_frame.SetStatusText(0, QString::number(CurrentRecNo()) + QLatin1Char('/') +
                                 QString::number(m_frame.ShownRecordCount()) +
                                 (m_fetchedAll ? QString() : QStringLiteral("...")));
    m_frame.SetStatusText(1, QStringLiteral("Выделено:") + QString::number(m_frame.m_selection.Count()));
}

QString TGridFrameView::ElapsedText() const
{
    return TCF::Date().FormatDuration(true, m_startTick.isValid() ? m_startTick.elapsed() : 0);
}

void TGridFrameView::RestoreCursor()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void TGridFrameView::ShowState(const QString &event, const QString &text)
{
    if (!m_frame.StatusVisible())
        return;
    // Every event first turns the state square red and drops a pending wait cursor. AFTEROPEN and
    // TEXT then turn it teal, BEFOREOPEN and QUERYERROR leave it red, and unknown events change
    // nothing more.
    m_frame.SetStateColor(QColor(255, 0, 0));
    RestoreCursor();
    const QString kind = event.trimmed().toUpper();
    if (kind == QLatin1String("BEFOREOPEN")) {
        // BEFOREOPEN clears the position and starts the timer that AFTEROPEN reads. It also sets a
        // wait cursor that the next call removes.
        m_frame.SetStatusText(0, QString());
        m_frame.SetStatusText(2, text);
        m_startTick.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
        Ui().ProcessEvents();
    } else if (kind == QLatin1String("AFTEROPEN")) {
        m_frame.SetStateColor(QColor(0, 128, 128));
        // The elapsed time since the last BEFOREOPEN is appended with no separator; a timer never
        // started reads as zero.
        m_frame.SetStatusText(2, text + ElapsedText());
    } else if (kind == QLatin1String("QUERYERROR")) {
        m_frame.SetStatusText(2, text);
    } else if (kind == QLatin1String("TEXT")) {
        m_frame.SetStateColor(QColor(0, 128, 128));
        m_frame.SetStatusText(2, text);
    }
}

void TGridFrameView::Freeze(bool frozen)
{
    Grid().setUpdatesEnabled(!frozen);
}
