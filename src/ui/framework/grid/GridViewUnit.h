#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class TGridDataModel;
class TGridHeaderView;
class TGridSelection;

// Draws a grid cell: the colours the data asks for on every cell but the
// focused one, which keeps the grid's own; rows the user marked in the
// highlight colour unless the data colours them; the full text as a tool
// tip when the cell cuts it.
class TGridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TGridItemDelegate(QTableView *view);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QTableView *m_view;
};

// The read-only table of the grid frame: one current cell, rows marked by
// the user apart from it (Ctrl+click toggles a row, Shift+click marks the
// rows from the current one), an indicator column, clickable titles with
// sort marks and an optional filter row. The frame sees mouse presses and
// keys first through the hooks.
class TGridView : public QTableView {
    Q_OBJECT

public:
    explicit TGridView(QWidget *parent = nullptr);
    ~TGridView() override;

    TGridHeaderView *Header() const { return m_header; }
    TGridDataModel *GridModel() const;
    void SetSelection(TGridSelection *selection) { m_selection = selection; }

    // Before the table handles a left or right press.
    std::function<void(QMouseEvent *)> OnMouseDown;
    // key := 0 consumes the key (Qt key codes).
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // key := QChar() drops the character.
    std::function<void(QChar &key)> OnKeyPress;

    // A cell is being edited (never, in a read-only grid, but keys ask).
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Height of the title row and of the drawn rows, in pixels.
    int TitleRowHeight() const;
    int DrawnRowsHeight() const;
    int VisibleRowCount() const;

Q_SIGNALS:
    // Rows were marked or unmarked by the mouse.
    void RowSelectionChanged();
    // A press on a cell (after the table moved to it).
    void CellClicked(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TGridHeaderView *m_header;
    TGridSelection *m_selection = nullptr;
};
