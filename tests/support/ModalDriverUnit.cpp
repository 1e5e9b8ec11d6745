#include "support/ModalDriverUnit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QThread>

namespace {
constexpr qint64 kActivationWaitMs = 1000;
}

TModalDriver::TModalDriver(int timeoutMs) : m_timeoutMs(timeoutMs)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
}

void TModalDriver::Then(TAction action)
{
    m_actions.enqueue(std::move(action));
    if (!m_timer.isActive()) {
        m_baseLevel = QThread::currentThread()->loopLevel();
        m_clock.start();
        m_timer.start();
    }
}

void TModalDriver::PressKey(int key, Qt::KeyboardModifiers modifiers)
{
    Then([key, modifiers](QWidget *modal) {
        QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    });
}

bool TModalDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == m_current) {
        watched->removeEventFilter(this);
        m_current = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void TModalDriver::Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The window acted on last counts again only once it has closed (the
    // same window may well be opened modal a second time).
    if (m_current && modal != m_current)
        m_current = nullptr;
    // Only inside the window's modal loop: a log shown modal while its work
    // still runs (and lets events through) waits for the user only later.
    const bool inModalLoop = QThread::currentThread()->loopLevel() > m_baseLevel;
    // A window whose action is still running is not the next one's target:
    // while that action opens a further window, the events it lets through
    // would otherwise hand the next action to the window beneath.
    if (modal && m_busy.contains(modal))
        modal = nullptr;
    if (inModalLoop && modal && !m_current && !m_actions.isEmpty() && !modal->isActiveWindow()) {
        if (m_activating != modal) {
            m_activating = modal;
            m_activationClock.start();
            modal->activateWindow();
        }
        // Acts anyway after a while: a platform that never activates
        // windows must not stall every test.
        if (m_activationClock.elapsed() < kActivationWaitMs)
            return;
    }
    if (inModalLoop && modal && !m_current && !m_actions.isEmpty()) {
        m_activating = nullptr;
        m_current = modal;
        modal->installEventFilter(this);
        Handled.append(QString::fromLatin1(modal->metaObject()->className()));
        // Run from a timer of its own: while this poll's timer is being
        // served Qt does not fire it again, and an action that opens a
        // further modal window needs the polls inside that window's loop.
        const TAction action = m_actions.dequeue();
        QTimer::singleShot(0, this, [this, action, target = QPointer<QWidget>(modal)] {
            if (target) {
                m_busy.append(target);
                action(target);
                m_busy.removeAll(target);
                m_busy.removeAll(nullptr);
            }
            m_clock.restart();
        });
        m_clock.restart();
    }
    if (m_actions.isEmpty() && !m_current) {
        m_timer.stop();
        return;
    }
    if (m_clock.elapsed() > m_timeoutMs) {
        TimedOut = true;
        m_actions.clear();
        m_timer.stop();
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->done(QDialog::Rejected);
    }
}
