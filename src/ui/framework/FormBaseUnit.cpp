#include "FormBaseUnit.h"

#include "ClassBaseOneUnit.h"
#include "UiSeamUnit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

// The character a key press types, as a text input sees it: none for keys
// that type nothing (arrows, function keys, Delete), the control character
// for Ctrl+letter.
QChar CharOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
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

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Only a plain drop-down list follows the list rules; an editable combo
// keeps its own keys.
QComboBox *DropDownList(QWidget *sender)
{
    auto *combo = qobject_cast<QComboBox *>(sender);
    return combo && !combo->isEditable() ? combo : nullptr;
}

bool ListOpen(const QComboBox *combo)
{
    return combo->view() && combo->view()->isVisible();
}

// The handlers a form attached to one control. While a drop-down list is
// open the keys go to its popup; the combo's key-down handler still sees
// them, as it would if the list were part of the control.
class TKeyEventsFilter : public QObject {
public:
    TKeyEventsFilter(QWidget *control) : QObject(control), m_control(control)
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

    TFormBase::TKeyDownHandler OnKeyDown;
    TFormBase::TKeyPressHandler OnKeyPress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_resending)
            return false;
        // The list may already have closed on this very key (it picks its
        // entry on the shortcut pass that precedes the key press).
        if (watched != m_control && !static_cast<QWidget *>(watched)->isVisible())
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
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
            QKeyEvent replaced(QEvent::KeyPress, KeyOf(ch), keyEvent->modifiers() & ~Qt::ControlModifier,
                               QString(ch), keyEvent->isAutoRepeat(), keyEvent->count());
            m_resending = true;
            QCoreApplication::sendEvent(m_control, &replaced);
            m_resending = false;
        }
        return true;
    }

private:
    QWidget *m_control;
    bool m_resending = false;
};

// Windows this program minimised along with one of its own, and the state
// each had, so that restoring one window brings them all back.
struct TMinimized {
    QPointer<QWidget> window;
    Qt::WindowStates state;
};
QList<TMinimized> g_minimized;
bool g_changingApplicationState = false;

} // namespace

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    SetVersion(QStringLiteral("TFormBase"), QStringLiteral("1.0.0.13"), QStringLiteral("11.02.2011\\29.11.2012"));

    // A window of its own with the usual frame buttons; the dialog's default
    // frame would lack the minimise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    FormStorageBase.Active = false;
    FormStorageBase.IniFileName = TFormStorage::DefaultIniFileName();

    ActionClose = new QAction(QStringLiteral("Закрыть (Esc)"), this);
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    ActionClose->setEnabled(false);
    connect(ActionClose, &QAction::triggered, this, [this] { ActionCloseExecute(); });
    addAction(ActionClose);

    ActionOK = new QAction(QStringLiteral("OK (F9)"), this);
    ActionOK->setObjectName(QStringLiteral("ActionOK"));
    ActionOK->setShortcut(QKeySequence(Qt::Key_F9));
    ActionOK->setEnabled(false);
    addAction(ActionOK);

    // There is no system menu to extend here: the window's context menu and
    // a shortcut stand in for it.
    ActionClassInfo = new QAction(QStringLiteral("Доп. информация"), this);
    ActionClassInfo->setObjectName(QStringLiteral("ActionClassInfo"));
    ActionClassInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    connect(ActionClassInfo, &QAction::triggered, this, [this] { ShowClassInfo(); });
    addAction(ActionClassInfo);

    // The key preview: every key of this window passes FormKeyDown first.
    qApp->installEventFilter(this);
}

TFormBase::~TFormBase()
{
    if (isVisible() && m_placed)
        FormStorageBase.Save(this, m_section);
}

void TFormBase::SetVersion(const QString &className, const QString &version, const QString &dates,
                           const QString &author, bool overwrite)
{
    // Constructors run from the base outwards, so each call replaces the
    // record of the ancestor before it.
    Q_UNUSED(overwrite);
    m_recordClass = className;
    Version = version;
    VersionDates = dates;
    Author = author;
}

QString TFormBase::ClassName() const
{
    return QvClassNameOf(typeid(*this));
}

void TFormBase::AfterConstruction()
{
    if (m_versionChecked)
        return;
    m_versionChecked = true;
    if (objectName().isEmpty()) {
        // The component name a form designer would give: the class without T.
        const QString name = ClassName();
        setObjectName(name.startsWith(QLatin1Char('T')) ? name.mid(1) : name);
    }
    if (ClassName() != m_recordClass)
        ShowFormError(QStringLiteral("Форма ") + ClassName() + QStringLiteral(". Не указана версия и дата!"));
}

void TFormBase::FormShow()
{
    WasShown = true;
    if (FirstFocusControl)
        FirstFocusControl->setFocus(Qt::OtherFocusReason);
}

bool TFormBase::FormShortCut(QKeyEvent *)
{
    return false;
}

void TFormBase::SetData(TComponent *data)
{
    m_data = data;
}

TComponent *TFormBase::GetData() const
{
    return m_data;
}

void TFormBase::ShowClassInfo()
{
    QString text = QStringLiteral("Имя формы: ") + objectName() + QStringLiteral("\r\n")
                   + QStringLiteral("Класс Формы: ") + ClassName() + QStringLiteral("\r\n")
                   + QStringLiteral("Версия класса: ") + Version + QStringLiteral("\r\n")
                   + QStringLiteral("Дата созд-я\\изм-я: ") + VersionDates;
    if (!Author.isEmpty())
        text += QStringLiteral("\r\n") + QStringLiteral("Разработчик: ") + Author;
    Ui().MessageDialog(text, QString(), mbOK, mtCustom);
}

void TFormBase::ShowFormError(const QString &text)
{
    Ui().ShowException(QStringLiteral("EFormBaseException"), QStringLiteral("\r\n") + text);
}

void TFormBase::SetModalResult(int modalResult)
{
    setResult(modalResult);
    // As with any window: a modal result ends a modal run and does nothing
    // to a window shown non-modal.
    if (modalResult != mrNone && isModal() && isVisible())
        done(modalResult);
}

void TFormBase::reject()
{
    done(mrCancel);
}

void TFormBase::ActionCloseExecute()
{
    SetModalResult(mrCancel);
}

void TFormBase::FocusNextControl()
{
    focusNextPrevChild(true);
}

void TFormBase::FocusPrevControl()
{
    focusNextPrevChild(false);
}

void TFormBase::ToggleControlsVisible(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        if (control)
            control->setVisible(control->isHidden());
}

void TFormBase::ShowControls(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        if (control)
            control->setVisible(true);
}

void TFormBase::HideControls(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        if (control)
            control->setVisible(false);
}

// --- key handlers ------------------------------------------------------

void TFormBase::SetOnKeyDown(QWidget *control, TKeyDownHandler handler)
{
    if (!control)
        return;
    if (TKeyEventsFilter *filter = TKeyEventsFilter::Of(control, bool(handler)))
        filter->OnKeyDown = std::move(handler);
}

void TFormBase::SetOnKeyPress(QWidget *control, TKeyPressHandler handler)
{
    if (!control)
        return;
    if (TKeyEventsFilter *filter = TKeyEventsFilter::Of(control, bool(handler)))
        filter->OnKeyPress = std::move(handler);
}

void TFormBase::SetOnKeyDown(QWidget *control, TKeyDownMethod method)
{
    if (!method)
        return SetOnKeyDown(control, TKeyDownHandler());
    SetOnKeyDown(control, TKeyDownHandler([this, method](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
                     (this->*method)(sender, key, shift);
                 }));
}

void TFormBase::SetOnKeyPress(QWidget *control, TKeyPressMethod method)
{
    if (!method)
        return SetOnKeyPress(control, TKeyPressHandler());
    SetOnKeyPress(control, TKeyPressHandler([this, method](QWidget *sender, QChar &key) {
                      (this->*method)(sender, key);
                  }));
}

void TFormBase::KeyDownProcess(QWidget *, int &key, Qt::KeyboardModifiers)
{
    if (IsEnter(key) || key == Qt::Key_Down) {
        FocusNextControl();
        key = 0;
    } else if (key == Qt::Key_Up) {
        FocusPrevControl();
        key = 0;
    }
}

void TFormBase::KeyDownProcessButton(QWidget *, int &key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Down) {
        FocusNextControl();
        key = 0;
    } else if (key == Qt::Key_Up) {
        FocusPrevControl();
        key = 0;
    }
}

void TFormBase::KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers)
{
    QComboBox *combo = DropDownList(sender);
    if (!combo)
        return;
    if (!ListOpen(combo)) {
        if (IsEnter(key) || key == Qt::Key_Space) {
            combo->showPopup();
            key = 0;
        } else if (key == Qt::Key_Down) {
            FocusNextControl();
            key = 0;
        } else if (key == Qt::Key_Up) {
            FocusPrevControl();
            key = 0;
        }
        return;
    }
    if (key == Qt::Key_Space) {
        // Closing keeps the entry the user moved to, as Enter would.
        const QModelIndex current = combo->view()->currentIndex();
        if (current.isValid())
            combo->setCurrentIndex(current.row());
        combo->hidePopup();
        key = 0;
    }
}

void TFormBase::KeyPressProcessCombo(QWidget *sender, QChar &key)
{
    QComboBox *combo = DropDownList(sender);
    if (combo && ListOpen(combo) && key == QLatin1Char('\r'))
        key = QChar();
}

void TFormBase::KeyPressOnlyDigits(QWidget *, QChar &key)
{
    if (key != QLatin1Char('\b') && !(key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        key = QChar();
}

void TFormBase::KeyPressNumbers(QWidget *sender, QChar &key)
{
    if (key.unicode() < 32 || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return;
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (key != QLatin1Char('.')) {
        key = QChar();
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(sender)) {
        const QString text = edit->text();
        if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
            key = QChar();
    }
}

void TFormBase::KeyPressNegNumbers(QWidget *sender, QChar &key)
{
    if (key.unicode() < 32 || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return;
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (key != QLatin1Char('.') && key != QLatin1Char('-')) {
        key = QChar();
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    const QString text = edit->text();
    if (key == QLatin1Char('.')) {
        if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
            key = QChar();
    } else if (text.contains(QLatin1Char('-')) || (!text.isEmpty() && edit->cursorPosition() != 0)) {
        key = QChar();
    }
}

void TFormBase::KeyPressCharSet(QWidget *, QChar &key)
{
    if (!AllowedChars.contains(key))
        key = QChar();
}

// --- the window ---------------------------------------------------------

bool TFormBase::DialogKey(QWidget *receiver, int key)
{
    if (!ArrowsOnButtons || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    if (!qobject_cast<QPushButton *>(receiver) && !qobject_cast<QCheckBox *>(receiver)
        && !qobject_cast<QRadioButton *>(receiver))
        return false;
    if (key == Qt::Key_Down)
        FocusNextControl();
    else
        FocusPrevControl();
    return true;
}

void TFormBase::FormKeyDown(int &, Qt::KeyboardModifiers)
{
}

bool TFormBase::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press of this window, whichever control it goes to, passes
    // here first. The preview either consumes a key or leaves it untouched,
    // so seeing it again while it travels up to the parents is harmless.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (FormShortCut(keyEvent))
            return true;
        int key = keyEvent->key();
        FormKeyDown(key, keyEvent->modifiers());
        if (key == 0)
            return true;
        if (DialogKey(static_cast<QWidget *>(watched), key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormBase::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to ActionClose: a window that leaves it disabled is not
    // closed by the key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFormBase::StorageSection() const
{
    return FormStorageBase.IniSection.isEmpty() ? ClassName() : FormStorageBase.IniSection;
}

void TFormBase::PlaceAtFirstShow()
{
    // Named now: while the window is destroyed its class is no longer known.
    m_section = StorageSection();
    if (FormStorageBase.Restore(this, m_section))
        return;
    if (testAttribute(Qt::WA_Moved))
        return;
    // The screen centre, with the designed size.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect rect = frameGeometry();
    rect.moveCenter(screen->availableGeometry().center());
    move(rect.topLeft());
}

void TFormBase::setVisible(bool visible)
{
    if (visible && !m_placed && !isVisible()) {
        AfterConstruction();
        m_placed = true;
        PlaceAtFirstShow();
    }
    QDialog::setVisible(visible);
}

void TFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window coming back from the task bar is not being shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TFormBase::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous() && m_placed)
        FormStorageBase.Save(this, m_section);
    QDialog::hideEvent(event);
}

void TFormBase::MinimizeApplication(Qt::WindowStates previous)
{
    g_minimized = {{this, previous & ~Qt::WindowMinimized}};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == this || !window->isVisible() || window->isMinimized())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        g_minimized.append({window, window->windowState()});
        window->setWindowState((window->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    }
}

void TFormBase::RestoreApplication()
{
    const QList<TMinimized> windows = std::exchange(g_minimized, {});
    for (const TMinimized &item : windows)
        if (item.window && item.window != this && item.window->isMinimized())
            item.window->setWindowState(item.state & ~Qt::WindowMinimized);
}

void TFormBase::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || g_changingApplicationState)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
    g_changingApplicationState = true;
    if (isMinimized() && !wasMinimized)
        MinimizeApplication(change->oldState());
    else if (!isMinimized() && wasMinimized)
        RestoreApplication();
    g_changingApplicationState = false;
}

void TFormBase::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(ActionClassInfo);
    menu.exec(event->globalPos());
    event->accept();
}
