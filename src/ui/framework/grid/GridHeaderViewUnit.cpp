/*
 * Adds an optional filter row under the grid's titles: one editable drop-down per column. sizeHint
 * adds one drop-down's height while the row is shown, and paintSection draws titles in the upper
 * part only. PlaceEditors lays each editor over its section after every resize, move or geometry
 * change, first creating or deleting editors to match the column count. A title click is reported
 * only when the left button is pressed and released on the same title, inside the title part, with
 * no section resize in between; the modifiers come from the press.
 */
#include "ui/framework/grid/GridHeaderViewUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

TGridHeaderView::TGridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setSectionResizeMode(QHeaderView::Interactive);
    setStretchLastSection(false);
    connect(this, &QHeaderView::sectionResized, this, [this] {
        // A drag of a title's edge is a resize, not a click on the title.
        m_pressedSection = -1;
        PlaceEditors();
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] { PlaceEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { PlaceEditors(); });
}

TGridHeaderView::~TGridHeaderView() = default;

int TGridHeaderView::TitleHeight() const
{
    return QHeaderView::sizeHint().height();
}

QSize TGridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_filterVisible) {
        // A throwaway editable combo box measures the row's height the same way the editors will
        // be sized.
        QComboBox probe;
        probe.setEditable(true);
        size.setHeight(size.height() + probe.sizeHint().height());
    }
    return size;
}

void TGridHeaderView::SetFilterVisible(bool visible)
{
    if (m_filterVisible == visible)
        return;
    m_filterVisible = visible;
    // Editors are created only when the row is first shown; hiding the row keeps them.
    if (visible)
        EnsureEditors();
    for (QComboBox *editor : std::as_const(m_editors))
        editor->setVisible(visible);
    updateGeometry();
    // The parent is told as well, so the table lays out its viewport again for the taller or
    // shorter header.
    if (parentWidget())
        parentWidget()->updateGeometry();
    PlaceEditors();
    viewport()->update();
}

void TGridHeaderView::EnsureEditors()
{
    const int columns = model() ? model()->columnCount() : 0;
    // Extra editors past the column count are deleted from the end and missing ones appended, so
    // afterwards editor i belongs to column i.
    while (m_editors.size() > columns)
        delete m_editors.takeLast();
    while (m_editors.size() < columns) {
        auto *editor = new QComboBox(this);
        editor->setObjectName(QStringLiteral("FilterCell%1").arg(m_editors.size()));
        editor->setEditable(true);
        // NoInsert keeps typed text out of the list. Enter and picking an item both ask for the
        // filter to be applied.
        editor->setInsertPolicy(QComboBox::NoInsert);
        editor->setMaxVisibleItems(20);
        editor->lineEdit()->setClearButtonEnabled(false);
        connect(editor->lineEdit(), &QLineEdit::returnPressed, this, &TGridHeaderView::FilterApplyRequested);
        connect(editor, &QComboBox::activated, this, &TGridHeaderView::FilterApplyRequested);
        editor->setVisible(m_filterVisible);
        m_editors.append(editor);
    }
}

QStringList TGridHeaderView::FilterTexts() const
{
    QStringList texts;
    for (const QComboBox *editor : m_editors)
        texts.append(editor->currentText());
    return texts;
}

void TGridHeaderView::SetFilterText(int column, const QString &text)
{
    EnsureEditors();
    if (column >= 0 && column < m_editors.size())
        m_editors[column]->setEditText(text);
}

void TGridHeaderView::SetFilterItems(int column, const QStringList &items)
{
    EnsureEditors();
    if (column < 0 || column >= m_editors.size())
        return;
    QComboBox *editor = m_editors[column];
    // The typed text survives refilling: with "AB" typed, the new items replace the list and "AB"
    // is put back.
    const QString text = editor->currentText();
    editor->clear();
    editor->addItems(items);
    editor->setEditText(text);
}

QComboBox *TGridHeaderView::FilterEditor(int column) const
{
    return column >= 0 && column < m_editors.size() ? m_editors[column] : nullptr;
}

void TGridHeaderView::PlaceEditors()
{
    if (!m_filterVisible)
        return;
    if (m_editors.size() != (model() ? model()->columnCount() : 0))
        EnsureEditors();
    const int top = TitleHeight();
    const int height = this->height() - top;
    for (int i = 0; i < m_editors.size(); ++i) {
        QComboBox *editor = m_editors[i];
        if (isSectionHidden(i)) {
            editor->hide();
            continue;
        }
        // Positions come from the viewport, so the editors follow horizontal scrolling. Editors of
        // hidden sections are hidden too.
        editor->setGeometry(sectionViewportPosition(i), top, sectionSize(i), height);
        editor->show();
    }
}

void TGridHeaderView::updateGeometries()
{
    QHeaderView::updateGeometries();
    PlaceEditors();
}

void TGridHeaderView::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    PlaceEditors();
}

void TGridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QRect title = rect;
    if (m_filterVisible)
        title.setHeight(TitleHeight());
    QHeaderView::paintSection(painter, title, logicalIndex);
}

void TGridHeaderView::mousePressEvent(QMouseEvent *event)
{
    m_pressModifiers = event->modifiers();
    m_pressedSection = -1;
    if (event->button() == Qt::LeftButton && event->position().y() < TitleHeight())
        m_pressedSection = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
}

void TGridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedSection;
    m_pressedSection = -1;
    QHeaderView::mouseReleaseEvent(event);
    // The base handles the release first. The click is reported only when the release lands on the
    // title that was pressed.
    if (pressed >= 0 && event->button() == Qt::LeftButton && logicalIndexAt(event->position().toPoint()) == pressed)
        Q_EMIT TitleClicked(pressed, m_pressModifiers);
}
