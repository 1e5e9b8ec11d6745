#include "ui/framework/KeyEventsUnit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// The character a key press types, as a text input sees it: none for keys
// that type nothing (arrows, function keys, Delete), the control character
// for Ctrl+letter. Tab and Shift+Tab carry a "\t" but walk the focus: a
// character filter that saw them would drop them, and the focus would stay
// in a digits-only field with everything typed next dropped as well.
QChar CharOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return QChar();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(key - Qt::Key_A + 1);
    const QString text = event->text();
    if (text.size() != 1 || text.at(0).unicode() == 0x7F)
        return QChar();
    return text.at(0);
}

int KeyOf(QChar ch)
{
    const QChar upper = ch.toUpper();
    return upper.unicode() >= 0x20 && upper.unicode() < 0x7F ? int(upper.unicode()) : int(Qt::Key_unknown);
}

// The handlers attached to one control. While a drop-down list is open the
// keys go to its popup; the combo's key-down handler still sees them, as it
// would if the list were part of the control.
class TKeyEventsFilter : public QObject {
public:
    explicit TKeyEventsFilter(QWidget *control) : QObject(control), m_control(control)
    {
        control->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(control))
            if (combo->view())
                combo->view()->installEventFilter(this);
    }

    static TKeyEventsFilter *Of(QWidget *control, bool create)
    {
        for (QObject *child : control->children())
            if (auto *filter = dynamic_cast<TKeyEventsFilter *>(child))
                return filter;
        return create ? new TKeyEventsFilter(control) : nullptr;
    }

    TKeyEvents::TKeyDownHandler OnKeyDown;
    TKeyEvents::TKeyPressHandler OnKeyPress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            NoteListKey(watched, static_cast<QKeyEvent *>(event));
            return false;
        }
        if (event->type() != QEvent::KeyPress || m_resending)
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (ListTookKey(watched, keyEvent))
            return true;
        // The list may already have closed on this very key (it picks its
        // entry on the shortcut pass that precedes the key press).
        if (watched != m_control && !static_cast<QWidget *>(watched)->isVisible())
            return false;
        if (OnKeyDown) {
            int key = keyEvent->key();
            OnKeyDown(m_control, key, keyEvent->modifiers());
            if (key == 0)
                return true;
        }
        // Characters typed into the open list of a combo are the list's.
        if (!OnKeyPress || watched != m_control)
            return false;
        const QChar original = CharOf(keyEvent);
        if (original.isNull())
            return false;
        QChar ch = original;
        OnKeyPress(m_control, ch);
        if (ch == original)
            return false;
        if (!ch.isNull()) {
            // The replacement goes to the control as if typed.
            QKeyEvent replaced(QEvent::KeyPress, KeyOf(ch), keyEvent->modifiers() & ~Qt::ControlModifier, QString(ch),
                               keyEvent->isAutoRepeat(), keyEvent->count());
            m_resending = true;
            QCoreApplication::sendEvent(m_control, &replaced);
            m_resending = false;
        }
        return true;
    }

private:
    // An open list picks its entry on Enter already on the shortcut pass
    // and closes. The window system hands the key press itself to the
    // window that has the keyboard focus, which is the dialog, not the list
    // (a popup only grabs the keyboard), so once the list is closed the
    // press reaches the combo as a fresh Enter on a closed list and would
    // open the list again at once. The pass is noted here while the list is
    // still open; the press that follows it is the list's and goes no
    // further.
    void NoteListKey(QObject *watched, const QKeyEvent *event)
    {
        m_listKey = 0;
        if (watched == m_control || !static_cast<QWidget *>(watched)->isVisible())
            return;
        m_listKey = event->key();
        m_listKeyTime = event->timestamp();
    }
    bool ListTookKey(QObject *watched, const QKeyEvent *event)
    {
        const int key = std::exchange(m_listKey, 0);
        if (watched != m_control || key != event->key() || m_listKeyTime != event->timestamp())
            return false;
        auto *combo = qobject_cast<QComboBox *>(m_control);
        return combo && !TKeyEvents::ListOpen(combo);
    }

    QWidget *m_control;
    bool m_resending = false;
    int m_listKey = 0;
    quint64 m_listKeyTime = 0;
};

// focusNextPrevChild is the toolkit's Tab walk; it is protected, and a widget
// that is not a window hands the call on to its parent, so calling it on any
// control walks the focus chain of that control's window.
struct TFocusWalk : QWidget {
    static void Move(QWidget *scope, bool next)
    {
        if (scope)
            (scope->*(&TFocusWalk::focusNextPrevChild))(next);
    }
};

bool IsDigit(QChar key)
{
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}

// The text typed so far and the caret in it, for the controls a filter
// looks at; false for any other sender.
bool TextOf(QWidget *sender, TKeyEvents::TTextSource source, QString &text, int &caret)
{
    if (auto *edit = qobject_cast<QLineEdit *>(sender)) {
        text = edit->text();
        caret = edit->cursorPosition();
        return true;
    }
    if (source == TKeyEvents::EditOrComboText) {
        if (auto *combo = qobject_cast<QComboBox *>(sender)) {
            text = combo->currentText();
            caret = combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0;
            return true;
        }
    }
    return false;
}

bool HasSeparator(const QString &text)
{
    return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(','));
}

} // namespace

void TKeyEvents::SetOnKeyDown(QWidget *control, TKeyDownHandler handler)
{
    if (!control)
        return;
    if (TKeyEventsFilter *filter = TKeyEventsFilter::Of(control, bool(handler)))
        filter->OnKeyDown = std::move(handler);
}

void TKeyEvents::SetOnKeyPress(QWidget *control, TKeyPressHandler handler)
{
    if (!control)
        return;
    if (TKeyEventsFilter *filter = TKeyEventsFilter::Of(control, bool(handler)))
        filter->OnKeyPress = std::move(handler);
}

void TKeyEvents::FocusNext(QWidget *scope)
{
    TFocusWalk::Move(scope, true);
}

void TKeyEvents::FocusPrev(QWidget *scope)
{
    TFocusWalk::Move(scope, false);
}

bool TKeyEvents::IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Only a plain drop-down list follows the list rules; an editable combo
// keeps its own keys.
QComboBox *TKeyEvents::DropDownList(QWidget *sender)
{
    auto *combo = qobject_cast<QComboBox *>(sender);
    return combo && !combo->isEditable() ? combo : nullptr;
}

bool TKeyEvents::ListOpen(const QComboBox *combo)
{
    return combo->view() && combo->view()->isVisible();
}

void TKeyEvents::ProcessKeyDown(QWidget *scope, int &key)
{
    if (IsEnter(key) || key == Qt::Key_Down) {
        FocusNext(scope);
        key = 0;
    } else if (key == Qt::Key_Up) {
        FocusPrev(scope);
        key = 0;
    }
}

void TKeyEvents::ProcessKeyDownButton(QWidget *scope, int &key)
{
    if (key == Qt::Key_Down) {
        FocusNext(scope);
        key = 0;
    } else if (key == Qt::Key_Up) {
        FocusPrev(scope);
        key = 0;
    }
}

void TKeyEvents::ProcessComboKeyDown(QWidget *scope, QWidget *sender, int &key)
{
    QComboBox *combo = DropDownList(sender);
    if (!combo)
        return;
    if (!ListOpen(combo)) {
        if (IsEnter(key) || key == Qt::Key_Space) {
            combo->showPopup();
            // With nothing chosen the list would open with no entry marked,
            // yet the keys start from the first: mark it, so what the user
            // sees is what Enter picks and Down leaves.
            if (combo->currentIndex() < 0 && combo->count() > 0 && combo->view()->selectionModel()) {
                const QModelIndex first = combo->model()->index(0, combo->modelColumn(), combo->rootModelIndex());
                combo->view()->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
            }
            key = 0;
        } else if (key == Qt::Key_Down) {
            FocusNext(scope);
            key = 0;
        } else if (key == Qt::Key_Up) {
            FocusPrev(scope);
            key = 0;
        }
        return;
    }
    if (key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Closing keeps the entry the user moved to, as Enter would.
        const QModelIndex current = combo->view()->currentIndex();
        if (current.isValid())
            combo->setCurrentIndex(current.row());
        combo->hidePopup();
        // The list itself has nowhere to walk to: Tab leaves the field as it
        // would with the list closed.
        if (key == Qt::Key_Tab)
            FocusNext(scope);
        else if (key == Qt::Key_Backtab)
            FocusPrev(scope);
        key = 0;
    }
}

void TKeyEvents::ProcessComboKeyPress(QWidget *sender, QChar &key)
{
    QComboBox *combo = DropDownList(sender);
    if (combo && ListOpen(combo) && key == QLatin1Char('\r'))
        key = QChar();
}

void TKeyEvents::OnlyDigits(QChar &key, bool clipboardKeys)
{
    if (key == QLatin1Char('\b') || IsDigit(key))
        return;
    if (clipboardKeys && (key.unicode() == 3 || key.unicode() == 22))
        return;
    key = QChar();
}

void TKeyEvents::Date(QChar &key)
{
    if (key.unicode() == 3 || key == QLatin1Char('\b') || key.unicode() == 22 || key == QLatin1Char('.') ||
        IsDigit(key))
        return;
    key = QChar();
}

void TKeyEvents::Numbers(QWidget *sender, QChar &key, TTextSource source)
{
    if (key.unicode() < 32 || IsDigit(key))
        return;
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (key != QLatin1Char('.')) {
        key = QChar();
        return;
    }
    QString text;
    int caret = 0;
    if (TextOf(sender, source, text, caret) && HasSeparator(text))
        key = QChar();
}

void TKeyEvents::NegNumbers(QWidget *sender, QChar &key, TTextSource source)
{
    if (key.unicode() < 32 || IsDigit(key))
        return;
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (key != QLatin1Char('.') && key != QLatin1Char('-')) {
        key = QChar();
        return;
    }
    QString text;
    int caret = 0;
    if (!TextOf(sender, source, text, caret))
        return;
    if (key == QLatin1Char('.')) {
        if (HasSeparator(text))
            key = QChar();
    } else if (text.contains(QLatin1Char('-')) || (!text.isEmpty() && caret != 0)) {
        key = QChar();
    }
}

void TKeyEvents::CharSet(const QSet<QChar> &allowed, QChar &key)
{
    if (!allowed.contains(key))
        key = QChar();
}

namespace {

// One-shot: removes itself with the first focus it sees.
class TFocusArrival : public QObject {
public:
    TFocusArrival(QLineEdit *edit, std::function<void(QLineEdit *)> apply)
        : QObject(edit), m_edit(edit), m_apply(std::move(apply))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::FocusIn) {
            m_edit->removeEventFilter(this);
            QTimer::singleShot(0, m_edit, [edit = m_edit, apply = std::move(m_apply)] { apply(edit); });
            deleteLater();
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    std::function<void(QLineEdit *)> m_apply;
};

} // namespace

void TKeyEvents::AfterNextFocusIn(QLineEdit *edit, std::function<void(QLineEdit *)> apply)
{
    if (edit && apply)
        new TFocusArrival(edit, std::move(apply));
}
