#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;

// The accelerator letters of menus and buttons ("&Файл": Alt+Ф on the menu
// bar, Ф in an open menu), read the way the toolkit reads them.
namespace Mnemonics {

// The letter marked in text, upper-cased; a null character when none.
QChar Letter(const QString &text);
// The text as the user reads it: the marks gone, "&&" shown as "&".
QString Plain(const QString &text);
// What is wrong with the letters of the texts of one menu: a text without
// a letter, a letter marked twice. Empty when nothing is.
QStringList Faults(const QStringList &texts);
// The texts of a menu's items, separators left out; of a bar's menus.
QStringList Texts(const QMenu &menu);
QStringList Texts(const QMenuBar &bar);
QStringList Plain(const QStringList &texts);
// A letter key as a Russian keyboard sends it to the widget with the focus
// in window (the window itself when none): with Alt it goes through the
// window's shortcuts first, as the window system hands it over.
void Press(QWidget *window, QChar letter, bool alt);

} // namespace Mnemonics
