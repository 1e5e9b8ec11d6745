#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Plays the user in front of modal windows, so that a test calling a modal
// exec() (a dialog, ShowInfo(true, ...)) gets control back. Queue one action
// per modal window the test is about to open; each runs once that window is
// up, inside its modal loop. An action may open a further modal window (F2
// in a registry opens its dialog): the next action then plays that one. A window still open when the time is up is
// closed (the test should then fail on TimedOut) rather than left hanging.
//
//     TModalDriver driver;
//     driver.PressKey(Qt::Key_Return);
//     QCOMPARE(view.ShowInfo(true, true), int(mrOk));
//     QVERIFY(!driver.TimedOut);
class TModalDriver : public QObject {
public:
    explicit TModalDriver(int timeoutMs = 5000);

    using TAction = std::function<void(QWidget *modal)>;
    void Then(TAction action);
    // A key pressed in the modal window's focused control (or the window).
    void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    int Pending() const { return static_cast<int>(m_actions.size()); }
    // Class names of the windows acted on, in order.
    QStringList Handled;
    bool TimedOut = false;

protected:
    // A window acted on that hides has closed, even when it opens again
    // before the next poll (a dialog shown anew after a refused entry).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Poll();

    QQueue<TAction> m_actions;
    QPointer<QWidget> m_current;
    // The modal window waited for until Qt makes it the active window: keys
    // sent before that may miss its shortcuts (F9, Esc).
    QPointer<QWidget> m_activating;
    // Windows whose action has not returned yet (it may be waiting in a
    // nested window of its own): they take no further action until then.
    QList<QPointer<QWidget>> m_busy;
    QElapsedTimer m_activationClock;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_timeoutMs;
    // The event loops running when the first action was queued.
    int m_baseLevel = 0;
};
