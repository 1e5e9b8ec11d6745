/*
 * Quick filter frame above a grid: a combo picks the search, and its index also selects the field
 * and the kind; an edit holds the text; refresh and clear buttons act on it; an advanced panel is
 * optional. Refresh runs OnRefreshFilter when it is set, otherwise BuildCondition. BuildCondition
 * checks that the text fits CP1251 and has FilterCondition::Build make the where condition.
 * ApplyCondition then hands that condition to the grid, dropping it and clearing the text if the
 * grid reports an error. Text given to SetPendingText enters the edit at the next ApplyCondition.
 * The frame's height is fixed and recomputed by UpdateHeight whenever a panel is shown or hidden.
 */
#include "ui/framework/list/FrameFilterGridUnit.h"

#include "foundation/CodecUnit.h"
#include "ui/framework/KeyEventsUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FilterConditionUnit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed heights of the search row and the check-box row. UpdateHeight adds them to the advanced
// panel's measured height.
constexpr int kFilterHeight = 28;
constexpr int kUseAdvHeight = 22;

} // namespace

TFrameFilterGrid::TFrameFilterGrid(QWidget *parent) : TFrameBase(parent)
{
    SetVersion(QStringLiteral("TFrameFilterGrid"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026\\13.12.2026"));
    setObjectName(QStringLiteral("FrFilter"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    PanelFilter = new QFrame(this);
    PanelFilter->setObjectName(QStringLiteral("PanelFilter"));
    PanelFilter->setFixedHeight(kFilterHeight);
    auto *row = new QHBoxLayout(PanelFilter);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    Label1 = new QLabel(QStringLiteral("Фильтр"), PanelFilter);
    QFont big = Label1->font();
    big.setPointSize(12);
    Label1->setFont(big);
    CBFind = new QComboBox(PanelFilter);
    CBFind->setObjectName(QStringLiteral("CBFind"));
    CBFind->setMaxVisibleItems(12);
    CBFind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label2 = new QLabel(QStringLiteral("(F8)"), PanelFilter);
    EditFind = new QLineEdit(PanelFilter);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    QFont bold = EditFind->font();
    bold.setBold(true);
    EditFind->setFont(bold);
    EditFind->setMinimumWidth(160);
    BBFind = new QPushButton(QStringLiteral("[F7]"), PanelFilter);
    BBFind->setObjectName(QStringLiteral("BBFind"));
    BBFind->setFocusPolicy(Qt::NoFocus);
    BBClear = new QPushButton(QStringLiteral("[F6]"), PanelFilter);
    BBClear->setObjectName(QStringLiteral("BBClear"));
    BBClear->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Label1);
    row->addWidget(CBFind);
    row->addWidget(Label2);
    row->addWidget(EditFind, 1);
    row->addWidget(BBFind);
    row->addWidget(BBClear);
    column->addWidget(PanelFilter);

    PanelUseAdv = new QFrame(this);
    PanelUseAdv->setObjectName(QStringLiteral("PanelUseAdv"));
    PanelUseAdv->setFixedHeight(kUseAdvHeight);
    PanelUseAdv->setFrameShape(QFrame::Panel);
    PanelUseAdv->setFrameShadow(QFrame::Raised);
    auto *useRow = new QHBoxLayout(PanelUseAdv);
    useRow->setContentsMargins(4, 0, 4, 0);
    CBUseAdv = new QCheckBox(QStringLiteral("Использовать дополнительную фильтрацию"), PanelUseAdv);
    CBUseAdv->setObjectName(QStringLiteral("CBUseAdv"));
    useRow->addWidget(CBUseAdv);
    useRow->addStretch(1);
    // With the panel watched, a click anywhere on it toggles the check box (see eventFilter).
    PanelUseAdv->installEventFilter(this);
    PanelUseAdv->hide();
    column->addWidget(PanelUseAdv);

    PanelFilterAdv = new QFrame(this);
    PanelFilterAdv->setObjectName(QStringLiteral("PanelFilterAdv"));
    auto *advColumn = new QVBoxLayout(PanelFilterAdv);
    advColumn->setContentsMargins(0, 0, 0, 0);
    advColumn->setSpacing(0);
    PanelFilterAdv->hide();
    column->addWidget(PanelFilterAdv);

    ActRefreshFilter = new QAction(QStringLiteral("[F7]"), this);
    ActRefreshFilter->setObjectName(QStringLiteral("ActRefreshFilter"));
    ActSelectFilter = new QAction(this);
    ActSelectFilter->setObjectName(QStringLiteral("ActSelectFilter"));
    ActClearFilter = new QAction(QStringLiteral("[F6]"), this);
    ActClearFilter->setObjectName(QStringLiteral("ActClearFilter"));
    connect(ActRefreshFilter, &QAction::triggered, this, [this] { ActRefreshFilterExecute(); });
    connect(ActSelectFilter, &QAction::triggered, this, [this] { ActSelectFilterExecute(); });
    connect(ActClearFilter, &QAction::triggered, this, [this] { ActClearFilterExecute(); });
    connect(BBFind, &QPushButton::clicked, ActRefreshFilter, &QAction::trigger);
    connect(BBClear, &QPushButton::clicked, ActClearFilter, &QAction::trigger);
    connect(CBUseAdv, &QCheckBox::clicked, this, [this] { CBUseAdvClick(); });
    // activated fires only on a user's choice, not when SetFilterCaptions sets the index in code.
    connect(CBFind, &QComboBox::activated, this, [this] { CBFindChange(); });

    // Whatever way the text comes in, the search field shows it in capitals.
    connect(EditFind, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the caret to the end. Restoring it keeps typing in the middle of the text
        // in place.
        const int caret = EditFind->cursorPosition();
        EditFind->setText(upper);
        EditFind->setCursorPosition(caret);
    });
    EditFind->installEventFilter(this);
    SetOnKeyDown(EditFind, [this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
        EditFindKeyDown(sender, key, shift);
    });
    SetOnKeyDown(CBFind,
                 [this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) { CBFindKeyDown(sender, key, shift); });
    SetOnKeyPress(CBFind, [this](QWidget *sender, QChar &key) { CBFindKeyPress(sender, key); });
    // Both optional panels start hidden, so the frame is kFilterHeight tall.
    UpdateHeight();
}

QString TFrameFilterGrid::UnrepresentableText()
{
    return QStringLiteral("В тексте фильтра есть знаки, которых нет в кодировке Windows-1251.\r\n"
                          "Такой текст не может встретиться в справочнике.");
}

// An empty list clears the combo. Captions, fields and kinds are matched by index.
void TFrameFilterGrid::SetFilterCaptions(const QStringList &texts)
{
    FilterCaptions = texts;
    CBFind->clear();
    if (texts.isEmpty())
        return;
    CBFind->addItems(texts);
    CBFind->setCurrentIndex(0);
}

// Unlike the captions, an empty list is ignored here and the previous fields stay.
void TFrameFilterGrid::SetFilterFields(const QStringList &texts)
{
    if (!texts.isEmpty())
        FilterFields = texts;
}

void TFrameFilterGrid::SetFilterKinds(const QStringList &texts)
{
    if (!texts.isEmpty())
        FilterKinds = texts;
}

// An index outside the kinds falls back to 0: an empty combo gives -1 and so uses the first kind.
// FilterFields.value gives an empty field when the fields list is shorter. "OTHER" returns before
// any apply, so the grid's current filter stays.
QString TFrameFilterGrid::BuildCondition(bool apply)
{
    if (FilterKinds.isEmpty()) {
        if (apply)
            ApplyCondition(QString());
        return QString();
    }
    int i = CBFind->currentIndex();
    if (i < 0 || i >= FilterKinds.size())
        i = 0;
    const QString kindText = FilterKinds.at(i);
    if (FilterCondition::ParseKind(kindText).kind == QStringLiteral("OTHER"))
        return QString();
    QString text = EditFind->text();
    // The database holds cp1251 text: anything else could never match, and
    // the server would refuse the whole statement.
    if (!Codec::Representable("CP1251", text)) {
        if (apply) {
            ShowFrameError(UnrepresentableText());
            EditFind->clear();
            ApplyCondition(QString());
        }
        return QString();
    }
    // Build rewrites text as the kind shows it; with the DEL_NUM option, typed "AB12" comes back
    // as "AB". The edit is set only when the text changed, so the caret of unchanged text is not
    // moved.
    const QString condition = FilterCondition::Build(kindText, FilterFields.value(i), text);
    if (EditFind->text() != text)
        EditFind->setText(text);
    if (apply)
        ApplyCondition(condition);
    return condition;
}

// Errors are silenced while the filter is set. The first TakeLastError discards any older error,
// so only this call's failure counts. On failure the filter is removed, so the grid shows every
// row, and the error display is switched back on afterwards.
void TFrameFilterGrid::ApplyCondition(const QString &condition)
{
    if (Grid) {
        Grid->SetShowErrors(false);
        Grid->TakeLastError();
        Grid->SetWhereFilter(condition);
        if (!Grid->TakeLastError().isEmpty()) {
            ShowFrameError(QStringLiteral("Введены некорректные данные в поле фильтра!"));
            EditFind->clear();
            Grid->SetWhereFilter(QString());
        }
        Grid->SetShowErrors(true);
    }
    // Pending text is placed after the grid has refreshed, with the caret at its end, and is used
    // only once.
    if (m_hasPending) {
        m_hasPending = false;
        EditFind->setFocus();
        EditFind->setText(m_pendingText);
        EditFind->setCursorPosition(static_cast<int>(m_pendingText.size()));
        m_pendingText.clear();
        // Not active yet, the window may hand the field its focus by Tab,
        // which marks the letter: the next one typed would replace it.
        if (!EditFind->hasFocus())
            TKeyEvents::AfterNextFocusIn(EditFind, [](QLineEdit *edit) {
                edit->deselect();
                edit->end(false);
            });
    }
}

// An open popup is closed and the text cleared for the new field. With fewer than two captions
// there is nothing to choose, so only the edit gets focus. Otherwise the popup opens.
void TFrameFilterGrid::SelectFilterField()
{
    if (CBFind->view()->isVisible()) {
        CBFind->hidePopup();
        EditFind->clear();
        EditFind->setFocus();
    } else if (CBFind->count() < 2) {
        EditFind->setFocus();
    } else {
        CBFind->setFocus();
        CBFind->showPopup();
    }
}

void TFrameFilterGrid::SetPendingText(const QString &text)
{
    m_pendingText = text;
    m_hasPending = true;
}

// Unlike ActClearFilterExecute, this skips the error check and pending text of ApplyCondition.
void TFrameFilterGrid::Clear()
{
    EditFind->clear();
    if (Grid)
        Grid->SetWhereFilter(QString());
}

// The advanced panel is always hidden here. It shows only through the check box or
// SetAdvancedToggle(false).
void TFrameFilterGrid::SetAdvancedAllowed(bool allowed)
{
    AdvancedAllowed = allowed;
    PanelUseAdv->setVisible(allowed);
    PanelFilterAdv->hide();
    UpdateHeight();
}

// Ignored unless advanced filtering is allowed. With false, the check-box row hides and the
// advanced panel stays shown. With true, only the check-box row shows.
void TFrameFilterGrid::SetAdvancedToggle(bool toggle)
{
    if (!AdvancedAllowed)
        return;
    AdvancedToggle = toggle;
    PanelUseAdv->setVisible(toggle);
    if (!toggle)
        PanelFilterAdv->show();
    UpdateHeight();
}

// A null panel is ignored. The height is the panel's size hint plus 2 when it has a frame.
// SetAdvancedAllowed then hides the panel until the box is checked.
void TFrameFilterGrid::SetAdvancedPanel(QFrame *panel)
{
    if (!panel)
        return;
    const bool bevel = panel->frameShape() != QFrame::NoFrame;
    m_advHeight = panel->sizeHint().height() + (bevel ? 2 : 0);
    PanelFilterAdv->setFixedHeight(m_advHeight);
    panel->setParent(PanelFilterAdv);
    PanelFilterAdv->layout()->addWidget(panel);
    panel->show();
    SetAdvancedAllowed(true);
}

void TFrameFilterGrid::CBUseAdvClick()
{
    PanelFilterAdv->setVisible(CBUseAdv->isChecked());
    // A sunken shadow marks the row while the advanced panel is open.
    PanelUseAdv->setFrameShadow(CBUseAdv->isChecked() ? QFrame::Sunken : QFrame::Raised);
    UpdateHeight();
}

void TFrameFilterGrid::PanelUseAdvClick()
{
    // toggle() does not emit clicked, so the click handler is called by hand.
    CBUseAdv->toggle();
    CBUseAdvClick();
}

void TFrameFilterGrid::ActRefreshFilterExecute()
{
    // A set OnRefreshFilter replaces the default build entirely.
    if (OnRefreshFilter) {
        OnRefreshFilter();
        return;
    }
    BuildCondition(true);
}

void TFrameFilterGrid::ActClearFilterExecute()
{
    EditFind->clear();
    ApplyCondition(QString());
}

void TFrameFilterGrid::ActSelectFilterExecute()
{
    if (isVisible())
        SelectFilterField();
}

bool TFrameFilterGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The refresh button turns bold while the edit has focus, since Enter there runs it. A click
    // release on the check-box row is consumed after it toggles the box.
    if (watched == EditFind && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QFont font = BBFind->font();
        font.setBold(event->type() == QEvent::FocusIn);
        BBFind->setFont(font);
    } else if (watched == PanelUseAdv && event->type() == QEvent::MouseButtonRelease) {
        PanelUseAdvClick();
        return true;
    }
    return TFrameBase::eventFilter(watched, event);
}

void TFrameFilterGrid::EditFindKeyDown(QWidget *, int &key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter refreshes. Focus moves to the grid only when the grid has rows and the text is not
        // empty, so an empty search leaves the caret in the edit.
        key = 0;
        ActRefreshFilter->trigger();
        if (Grid && Grid->HasData() && !EditFind->text().isEmpty())
            FocusGrid();
        break;
    case Qt::Key_Up:
        key = 0;
        FocusPrevControl();
        break;
    case Qt::Key_Down:
        key = 0;
        if (Grid)
            FocusGrid();
        else
            FocusNextControl();
        break;
    default:
        break;
    }
}

void TFrameFilterGrid::CBFindKeyDown(QWidget *, int &key, Qt::KeyboardModifiers shift)
{
    // Alt combinations stay with the combo. Enter goes to SelectFilterField, which closes an open
    // popup and moves to the edit. While the popup is open, arrows move through its list;
    // otherwise Left or Up go to the grid and Right or Down to the next control.
    if (shift == Qt::AltModifier)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        SelectFilterField();
        return;
    }
    if (CBFind->view()->isVisible())
        return;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        key = 0;
        FocusGrid();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        key = 0;
        FocusNextControl();
        break;
    default:
        break;
    }
}

void TFrameFilterGrid::CBFindKeyPress(QWidget *, QChar &key)
{
    // The Enter character is dropped so that the combo does not act on it after the key-down
    // handler has.
    if (key == QLatin1Char('\r') || key == QLatin1Char('\n'))
        key = QChar();
}

void TFrameFilterGrid::CBFindChange()
{
    // While the popup is still open nothing happens. Once a field is chosen, the old text is
    // cleared and the edit gets focus.
    if (CBFind->view()->isVisible())
        return;
    EditFind->clear();
    EditFind->setFocus();
}

void TFrameFilterGrid::UpdateHeight()
{
    // For example, with the check-box row and a 40-high advanced panel shown: 28 + 22 + 40 = 90.
    int height = kFilterHeight;
    if (!PanelUseAdv->isHidden())
        height += kUseAdvHeight;
    if (!PanelFilterAdv->isHidden())
        height += m_advHeight;
    setFixedHeight(height);
}

void TFrameFilterGrid::FocusGrid()
{
    if (Grid && Grid->Grid())
        Grid->Grid()->setFocus();
}
