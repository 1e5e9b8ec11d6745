/*
 * Reads and checks the accelerator letters of menu texts the way QKeySequence does: Letter and
 * Plain parse one text, Faults runs Letter over one menu's texts, Texts gathers them from a QMenu
 * or QMenuBar, and Press sends a letter key with or without Alt.
 */
#include "support/MnemonicsUnit.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace Mnemonics {

QChar Letter(const QString &text)
{
    // QKeySequence::mnemonic finds the marked letter, so a doubled "&&" is not taken as a mark.
    const QKeySequence sequence = QKeySequence::mnemonic(text);
    if (sequence.isEmpty())
        return QChar();
    return QChar(static_cast<char16_t>(sequence[0].key())).toUpper();
}

QString Plain(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the '&' and appends what follows it: "&Файл" gives "Файл" and "A&&B" gives "A&B";
        // a lone '&' at the very end stays.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

QStringList Plain(const QStringList &texts)
{
    QStringList plain;
    for (const QString &text : texts)
        plain << Plain(text);
    return plain;
}

QStringList Faults(const QStringList &texts)
{
    QStringList faults;
    QHash<QChar, QString> owners;
    for (const QString &text : texts) {
        const QChar letter = Letter(text);
        if (letter.isNull()) {
            faults << QStringLiteral("no letter: ") + text;
            continue;
        }
        // owners keeps the latest text for each letter, so three texts on Ф give two faults, each
        // naming the text just before it.
        if (owners.contains(letter))
            faults << QStringLiteral("%1 twice: %2, %3").arg(letter, owners.value(letter), text);
        owners.insert(letter, text);
    }
    return faults;
}

QStringList Texts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

QStringList Texts(const QMenuBar &bar)
{
    QStringList texts;
    for (const QAction *action : bar.actions())
        texts << action->text();
    return texts;
}

void Press(QWidget *window, QChar letter, bool alt)
{
    // The key goes to the focused control only when it lies in the same top-level window as
    // window.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != window->window())
        target = window;
    // The key code of a letter is its upper-case form, the text what it types.
    const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, target, key, QString(letter.toLower()), alt ? Qt::AltModifier : Qt::NoModifier);
}

} // namespace Mnemonics
