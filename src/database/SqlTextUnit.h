#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Statement text read the way the engine reads it: a quoted literal ('...'
// with '' inside), a quoted identifier ("..." with "" inside), a line
// comment (-- to the end of the line) and a block comment (/* ... */) are
// passed over whole; only outside them does ":name" stand for a value. The
// parameter list of a connection and the literals an entity splices in both
// read statements through here, so they never disagree on what a
// placeholder is.
namespace SqlText {

// What a placeholder's name is made of: letters, digits, '_' and '$'.
bool IsNameChar(QChar c);

// One past the end of the literal, quoted identifier or comment that begins
// at position; position itself when none begins there. An unclosed one runs
// to the end of the text.
qsizetype SkipQuotedOrComment(const QString &text, qsizetype position);

struct TPlaceholder {
    qsizetype start = -1; // the colon
    qsizetype end = -1;   // one past the name
    QString name;
    bool IsValid() const { return start >= 0; }
};

// The first placeholder at or after from (which must not lie inside a
// literal or comment); an invalid one when there is none.
TPlaceholder FindPlaceholder(const QString &text, qsizetype from = 0);

// The names of the placeholders in the order they stand, a name used twice
// listed twice.
QStringList PlaceholderNames(const QString &text);

// text with every placeholder replaced by what replacement gives for its
// name, in one pass: what was put in is never read again. Literals and
// comments are copied untouched.
QString ReplacePlaceholders(const QString &text, const std::function<QString(const QString &name)> &replacement);

// 'text' with every apostrophe doubled: O'NEIL becomes 'O''NEIL'.
QString Quoted(const QString &text);

} // namespace SqlText
