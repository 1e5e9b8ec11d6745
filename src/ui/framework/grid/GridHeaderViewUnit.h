#pragma once

#include <QHeaderView>
#include <QList>
#include <QStringList>

class QComboBox;

// The title row of the grid: titles centred and clickable, with the sort
// marks the model puts after them, and under them, when shown, the filter
// row: one editable drop-down per column whose entries the grid turns into
// a local filter.
class TGridHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit TGridHeaderView(QWidget *parent = nullptr);
    ~TGridHeaderView() override;

    void SetFilterVisible(bool visible);
    bool FilterVisible() const { return m_filterVisible; }
    // The entries typed or picked, one per column.
    QStringList FilterTexts() const;
    void SetFilterText(int column, const QString &text);
    // The drop-down list of a column, emptied and filled anew.
    void SetFilterItems(int column, const QStringList &items);
    QComboBox *FilterEditor(int column) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A title was clicked; modifiers as held at the press.
    void TitleClicked(int column, Qt::KeyboardModifiers modifiers);
    // Enter in a filter entry or a value picked from its list.
    void FilterApplyRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void EnsureEditors();
    void PlaceEditors();
    int TitleHeight() const;

    bool m_filterVisible = false;
    QList<QComboBox *> m_editors;
    int m_pressedSection = -1;
    Qt::KeyboardModifiers m_pressModifiers;
};
