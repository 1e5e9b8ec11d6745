/*
 * Draws and drives the grid's table. The delegate restyles each cell: the current cell always
 * looks selected, and marked rows (SelectedRole) look selected unless the data colours them. The
 * view keeps Qt's selection off and writes marks into a TGridSelection set through SetSelection
 * and not deleted here. It maps view rows to data-set rows through the model, and its hooks see
 * presses and keys before the table does.
 */
#include "ui/framework/grid/GridViewUnit.h"

#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridSelectionUnit.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

TGridItemDelegate::TGridItemDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

void TGridItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QPalette own = m_view->palette();
    // The current cell drops the data's background and is forced Selected with the view's own text
    // colours.
    if (index == m_view->currentIndex()) {
        // The focused cell is drawn as the grid draws it, whatever the data says.
        option->backgroundBrush = QBrush();
        option->palette.setBrush(QPalette::Text, own.brush(QPalette::Text));
        option->palette.setBrush(QPalette::HighlightedText, own.brush(QPalette::HighlightedText));
        option->state |= QStyle::State_Selected;
        return;
    }
    // Other cells lose the focus frame. A marked row is set Selected only when the data gives no
    // background, so data colours win. A data foreground becomes the highlighted text colour.
    option->state &= ~QStyle::State_HasFocus;
    if (!index.data(TGridDataModel::SelectedRole).toBool())
        return;
    const QVariant brush = index.data(Qt::BackgroundRole);
    const QVariant font = index.data(Qt::ForegroundRole);
    if (!brush.isValid())
        option->state |= QStyle::State_Selected;
    if (font.isValid())
        option->palette.setBrush(QPalette::HighlightedText, qvariant_cast<QBrush>(font));
}

bool TGridItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // A tip is shown only when the text is wider than the cell plus 8 pixels of padding: text 120
    // wide in a 100-wide cell needs 128 and is shown. An empty or fitting text hides any tip.
    const int needed = option.fontMetrics.horizontalAdvance(text) + 8;
    if (text.isEmpty() || needed <= option.rect.width()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view, option.rect);
    return true;
}

TGridView::TGridView(QWidget *parent) : QTableView(parent)
{
    m_header = new TGridHeaderView(this);
    setHorizontalHeader(m_header);
    setItemDelegate(new TGridItemDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows the user marks are the frame's own list, not the table's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    QHeaderView *indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setMinimumWidth(14);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setSectionsClickable(false);
    indicator->setHighlightSections(false);
}

TGridView::~TGridView() = default;

TGridDataModel *TGridView::GridModel() const
{
    return qobject_cast<TGridDataModel *>(model());
}

int TGridView::TitleRowHeight() const
{
    return horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
}

int TGridView::VisibleRowCount() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return 0;
    const int first = rowAt(0);
    // rowAt gives -1 below the last row, so a viewport taller than its rows counts up to the last
    // row; with no row at the top, it counts none.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    return first < 0 ? 0 : last - first + 1;
}

int TGridView::DrawnRowsHeight() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return TitleRowHeight();
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    // Title plus the span of visible rows: a title of 20 and rows 0–9, each 20 tall, give 20 + 180
    // + 20 − 0 = 220.
    return TitleRowHeight() + rowViewportPosition(last) + rowHeight(last) - rowViewportPosition(first);
}

void TGridView::mousePressEvent(QMouseEvent *event)
{
    if (OnMouseDown)
        OnMouseDown(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    TGridDataModel *grid = GridModel();
    // Marks change only on a left press on a cell, with a grid model and a selection set.
    // Modifiers must match exactly, so Ctrl+Shift marks nothing.
    if (at.isValid() && grid && m_selection && event->button() == Qt::LeftButton) {
        const Qt::KeyboardModifiers mods = event->modifiers();
        const int row = grid->DataSetRow(at.row());
        if (mods == Qt::ControlModifier) {
            m_selection->Toggle(row);
            grid->RowSelectionChanged(row);
            Q_EMIT RowSelectionChanged();
        } else if (mods == Qt::ShiftModifier && currentIndex().isValid()) {
            const int from = std::min(currentIndex().row(), at.row());
            const int to = std::max(currentIndex().row(), at.row());
            for (int r = from; r <= to; ++r)
                m_selection->Add(grid->DataSetRow(r));
            grid->AllRowsSelectionChanged();
            Q_EMIT RowSelectionChanged();
        }
    }
    QTableView::mousePressEvent(event);
    if (at.isValid())
        Q_EMIT CellClicked(at);
}

void TGridView::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    if (OnKeyDown)
        OnKeyDown(key, event->modifiers());
    // A key hook that sets key to 0 swallows the key. The character hook sees only the first
    // character of the text and swallows it by nulling it.
    if (key == 0) {
        event->accept();
        return;
    }
    if (OnKeyPress && !event->text().isEmpty()) {
        QChar ch = event->text().front();
        OnKeyPress(ch);
        if (ch.isNull()) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
