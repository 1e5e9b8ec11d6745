#pragma once

#include <QString>
#include <QStringList>

// How the filter panel turns typed text into a condition for the list's
// statement. A kind ("LIKE", "STARTING.DEL_NUM", ...) names the comparison
// and, after a full stop, an option that first cleans the text; the field is
// the SQL expression compared (or a template the kind fills).
//
// Typed text never changes the shape of the statement: it reaches the text
// only inside a literal with its apostrophes doubled, and in a like pattern
// the typed "%", "_" and "\" are escaped, so that they are searched for as
// they stand (the escape clause is added only when the pattern needs it).
// Whether the text fits the database's code page is the caller's check.
namespace FilterCondition {

// What a kind text asks for, upper-cased: "TRIO" reads as "MULTI_S" with
// the option "STAY_CHR"; a third piece is ignored.
struct TKind {
    QString kind;
    QString option;
};
TKind ParseKind(const QString &kindText);

// The condition (" and ..." or empty) for text over field. text is the
// trimmed search text; it is given back as the panel should show it (blanks
// collapsed, digits removed, upper-cased, as the kind does). "NOOP" gives
// field itself and empties text; "OTHER" gives nothing and leaves text.
QString Build(const QString &kindText, const QString &field, QString &text);

// 'text' with apostrophes doubled.
QString Literal(const QString &text);
// A like pattern literal matching the words in order: each word as typed,
// wildcards only between them and where anyStart/anyEnd ask.
QString LikePattern(const QStringList &words, bool anyStart, bool anyEnd);

// The option applied: "DEL_NUM" drops digits, "STAY_CHR" keeps only blanks,
// "-", ".", apostrophes, Latin letters and the letters of the Cyrillic code
// page.
QString ApplyOption(const QString &option, const QString &text);

} // namespace FilterCondition
