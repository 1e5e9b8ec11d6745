#pragma once

#include <QString>

class QWidget;

// Types text into a widget one key press per character, as a keyboard
// sends them; Cyrillic goes this way too (QTest::keyClicks with Cyrillic
// aborts in this Qt build). "\b" is Backspace and the control characters
// 1..26 are Ctrl+A..Ctrl+Z ("\x16" pastes).
class TKeyboard {
public:
    static void Type(QWidget *widget, const QString &text);
};
