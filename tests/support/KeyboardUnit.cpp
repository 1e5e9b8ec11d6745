/*
 * Turns each character of a text into a key press and release sent straight to a widget.
 */
#include "support/KeyboardUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void TKeyboard::Type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        int key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (ch == QLatin1Char('\b')) {
            key = Qt::Key_Backspace;
        } else if (ch.unicode() >= 1 && ch.unicode() <= 26) {
            // Control characters become Ctrl plus a letter: "\x03" gives Key_A + 2, that is
            // Ctrl+C.
            key = Qt::Key_A + ch.unicode() - 1;
            modifiers = Qt::ControlModifier;
        } else if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            // Printable ASCII is keyed by its upper-case code. Anything else stays Key_unknown and
            // travels only as the event's text.
            key = ch.toUpper().unicode();
        }
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}
