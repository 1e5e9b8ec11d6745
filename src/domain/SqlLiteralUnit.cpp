/*
 * Implements the literal helpers. Quoting is handed to SqlText, while the digit, GUID and pattern
 * functions walk the characters themselves, so only plain ASCII digits and hex letters pass their
 * checks.
 */
#include "domain/SqlLiteralUnit.h"

#include "database/SqlTextUnit.h"

namespace SqlLiteral {

namespace {

bool IsHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

} // namespace

QString Quoted(const QString &text)
{
    return SqlText::Quoted(text);
}

QString QuotedOrNull(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("null") : Quoted(text);
}

bool IsDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

bool IsGuid(const QString &text)
{
    // Size 38 is the 36 GUID characters plus the two braces. Counting the opening brace as 0,
    // positions 9, 14, 19 and 24 must be dashes and every other inner position a hex digit.
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return false;
    for (int i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != QLatin1Char('-') : !IsHex(text[i]))
            return false;
    }
    return true;
}

QString Fill(const QString &statement, const QList<QPair<QString, QString>> &values)
{
    return SqlText::ReplacePlaceholders(statement, [&values](const QString &name) -> QString {
        // The first pair with a matching name wins, so a name listed twice takes its earlier text.
        for (const auto &value : values)
            if (value.first == name)
                return value.second;
        // A placeholder nobody filled stays as it was written.
        return QLatin1Char(':') + name;
    });
}

QString LikeContaining(const QStringList &words)
{
    QStringList parts;
    for (const QString &word : words) {
        QString part;
        for (const QChar c : word) {
            // Each of the three gets a backslash in front. The words {"50%", "a_b"} give
            // "%50\%%a\_b%", and an empty list gives "%%".
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                part += QLatin1Char('\\');
            part += c;
        }
        parts << part;
    }
    return QLatin1Char('%') + parts.join(QLatin1Char('%')) + QLatin1Char('%');
}

} // namespace SqlLiteral
