#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Values spliced into statement text. Entities build their insert and update
// statements with literal values; everything that reaches the text goes
// through here, so that no value can end a literal or add to the statement.
namespace SqlLiteral {

// 'text' with every apostrophe doubled: O'NEIL becomes 'O''NEIL'.
QString Quoted(const QString &text);
// Quoted, or null for an empty text.
QString QuotedOrNull(const QString &text);

// Only the ASCII digits 0-9, at least one.
bool IsDigits(const QString &text);
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} with hexadecimal digits.
bool IsGuid(const QString &text);

// The value bound to a "like :p escape '\'" that matches the words in
// order anywhere in the text: "%" before, between and after them, and the
// typed "%", "_" and "\" escaped so that they stand for themselves.
QString LikeContaining(const QStringList &words);

// Replaces each placeholder (":name", matched as a whole word and by its
// exact spelling) by its text in one pass: text already inserted is never
// searched again, and quoted literals and comments of the statement are left
// alone. A placeholder without a value stays as written.
QString Fill(const QString &statement, const QList<QPair<QString, QString>> &values);

} // namespace SqlLiteral
