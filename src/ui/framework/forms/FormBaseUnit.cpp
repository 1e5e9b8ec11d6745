#include "ui/framework/forms/FormBaseUnit.h"

#include "foundation/ClassBaseOneUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/KeyEventsUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

// Windows this program minimised along with one of its own, and the state
// each had, so that restoring one window brings them all back.
struct TMinimized {
    QPointer<QWidget> window;
    Qt::WindowStates state;
};
QList<TMinimized> g_minimized;
bool g_changingApplicationState = false;

// A modal window that closes while active hands the activation on to the
// window beneath: the one that runs modal now, or else its own parent.
// Window managers do that for a transient window, but not all of them:
// twm leaves the keyboard focus on the root window. The keys then still
// reach the window under the pointer, so typing, Tab and Enter work, yet
// with no active window Qt matches no window shortcut, and F9 and Esc of
// the dialog that opened a chooser do nothing. One watcher serves every
// window, message boxes included.
class TModalHandBack : public QObject {
public:
    static void Install()
    {
        static QPointer<TModalHandBack> instance;
        if (!instance && qApp)
            instance = new TModalHandBack(qApp);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowDeactivate || !watched->isWidgetType())
            return false;
        // Qt takes the activation from a window while hiding it: a window
        // deactivated already hidden was the active one and is closing. One
        // that lost the activation earlier (the user went to another
        // program) has nothing to hand on.
        auto *closing = static_cast<QWidget *>(watched);
        if (!closing->isWindow() || !closing->isModal() || !closing->testAttribute(Qt::WA_WState_Hidden))
            return false;
        // Asked once the closing is over: the modal loop has ended by then,
        // and the window that runs modal next is known.
        QPointer<QWidget> parent = closing->parentWidget() ? closing->parentWidget()->window() : nullptr;
        QTimer::singleShot(0, this, [parent] { HandBack(parent); });
        return false;
    }

private:
    explicit TModalHandBack(QObject *application) : QObject(application) { application->installEventFilter(this); }

    static void HandBack(QWidget *parent)
    {
        // Someone else has activated a window meanwhile (a window manager
        // that does its part, a window opened since).
        const QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible())
            return;
        QWidget *beneath = QApplication::activeModalWidget();
        if (!beneath)
            beneath = parent;
        if (beneath && beneath->isVisible() && !beneath->isMinimized())
            beneath->activateWindow();
    }
};

} // namespace

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    SetVersion(QStringLiteral("TFormBase"), QStringLiteral("1.0.0.13"), QStringLiteral("11.02.2011\\29.11.2012"));

    // A window of its own with the usual frame buttons; the dialog's default
    // frame would lack the minimise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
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
    TModalHandBack::Install();
}

TFormBase::~TFormBase()
{
    if (isVisible() && m_placed)
        FormStorageBase.Save(this, m_section);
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
    if (objectName().isEmpty())
        setObjectName(DesignerNameOf(ClassName()));
    const QString missing = MissingRecordText(QStringLiteral("Форма"), ClassName());
    if (!missing.isEmpty())
        ShowFormError(missing);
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

void TFormBase::SetData(TComponent *component)
{
    m_data = component;
}

TComponent *TFormBase::GetData() const
{
    return m_data;
}

void TFormBase::ShowClassInfo()
{
    QString text = QStringLiteral("Имя формы: ") + objectName() + QStringLiteral("\r\n") +
                   QStringLiteral("Класс Формы: ") + ClassName() + QStringLiteral("\r\n") +
                   QStringLiteral("Версия класса: ") + Version + QStringLiteral("\r\n") +
                   QStringLiteral("Дата созд-я\\изм-я: ") + VersionDates;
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
    TKeyEvents::SetOnKeyDown(control, std::move(handler));
}

void TFormBase::SetOnKeyPress(QWidget *control, TKeyPressHandler handler)
{
    TKeyEvents::SetOnKeyPress(control, std::move(handler));
}

void TFormBase::SetOnKeyDown(QWidget *control, TKeyDownMethod method)
{
    TKeyEvents::SetOnKeyDown(control, this, method);
}

void TFormBase::SetOnKeyPress(QWidget *control, TKeyPressMethod method)
{
    TKeyEvents::SetOnKeyPress(control, this, method);
}

void TFormBase::KeyDownProcess(QWidget *, int &key, Qt::KeyboardModifiers)
{
    TKeyEvents::ProcessKeyDown(this, key);
}

void TFormBase::KeyDownProcessButton(QWidget *, int &key, Qt::KeyboardModifiers)
{
    TKeyEvents::ProcessKeyDownButton(this, key);
}

void TFormBase::KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers)
{
    TKeyEvents::ProcessComboKeyDown(this, sender, key);
}

void TFormBase::KeyPressProcessCombo(QWidget *sender, QChar &key)
{
    TKeyEvents::ProcessComboKeyPress(sender, key);
}

void TFormBase::KeyPressOnlyDigits(QWidget *, QChar &key)
{
    TKeyEvents::OnlyDigits(key, false);
}

void TFormBase::KeyPressNumbers(QWidget *sender, QChar &key)
{
    TKeyEvents::Numbers(sender, key, TKeyEvents::EditText);
}

void TFormBase::KeyPressNegNumbers(QWidget *sender, QChar &key)
{
    TKeyEvents::NegNumbers(sender, key, TKeyEvents::EditText);
}

void TFormBase::KeyPressCharSet(QWidget *, QChar &key)
{
    TKeyEvents::CharSet(AllowedChars, key);
}

// --- the window ---------------------------------------------------------

bool TFormBase::DialogKey(QWidget *receiver, int key)
{
    if (!ArrowsOnButtons || (key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    if (!qobject_cast<QPushButton *>(receiver) && !qobject_cast<QCheckBox *>(receiver) &&
        !qobject_cast<QRadioButton *>(receiver))
        return false;
    if (key == Qt::Key_Down)
        FocusNextControl();
    else
        FocusPrevControl();
    return true;
}

void TFormBase::FormKeyDown(int &, Qt::KeyboardModifiers) {}

bool TFormBase::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press of this window, whichever control it goes to, passes
    // here first. The preview either consumes a key or leaves it untouched,
    // so seeing it again while it travels up to the parents is harmless.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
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
