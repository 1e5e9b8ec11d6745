/*
 * Finds ":name" placeholders in statement text and rewrites them. SkipQuotedOrComment jumps over a
 * literal or comment, and FindPlaceholder walks the text one character at a time, calling it at
 * each position. PlaceholderNames and ReplacePlaceholders both restart FindPlaceholder from the
 * end of the previous match.
 */
#include "database/SqlTextUnit.h"

#include <algorithm>

namespace SqlText {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

qsizetype SkipQuotedOrComment(const QString &text, qsizetype position)
{
    const qsizetype n = text.size();
    if (position < 0 || position >= n)
        return position;
    const QChar c = text[position];
    // At the last position next is a null QChar, so a lone '-' or '/' at the end of the text is
    // ordinary text.
    const QChar next = position + 1 < n ? text[position + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = position + 1;
        while (j < n) {
            // For 'it''s' starting at 0, the quote at 3 is followed by another, so j jumps to 5;
            // the quote at 6 stands alone, so 7 is returned.
            if (text[j] == c) {
                // A doubled quote is the quote itself, inside.
                if (j + 1 < n && text[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        // The line break itself is ordinary text again.
        const qsizetype end = text.indexOf(QLatin1Char('\n'), position);
        // The index of the '\n' itself is returned, not one past it, so scanning resumes on the
        // line break.
        return end < 0 ? n : end;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), position + 2);
        return end < 0 ? n : end + 2;
    }
    return position;
}

TPlaceholder FindPlaceholder(const QString &text, qsizetype from)
{
    const qsizetype n = text.size();
    // A negative start is read as 0.
    qsizetype i = std::max<qsizetype>(from, 0);
    while (i < n) {
        const qsizetype skipped = SkipQuotedOrComment(text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // A colon that is last, or not followed by a name character, stays text. In "a = :id1 and"
        // the match starts at the colon, ends one past '1' and has the name "id1".
        if (text[i] == QLatin1Char(':') && i + 1 < n && IsNameChar(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(text[j]))
                ++j;
            return TPlaceholder{i, j, text.mid(i + 1, j - i - 1)};
        }
        ++i;
    }
    return TPlaceholder();
}

QStringList PlaceholderNames(const QString &text)
{
    QStringList names;
    // Each search resumes at the previous match's end, so a name is never scanned twice.
    for (TPlaceholder p = FindPlaceholder(text); p.IsValid(); p = FindPlaceholder(text, p.end))
        names.append(p.name);
    return names;
}

QString ReplacePlaceholders(const QString &text, const std::function<QString(const QString &name)> &replacement)
{
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (TPlaceholder p = FindPlaceholder(text); p.IsValid(); p = FindPlaceholder(text, p.end)) {
        // Copies the text between the previous placeholder's end and this colon.
        out += QStringView(text).mid(copied, p.start - copied);
        out += replacement(p.name);
        copied = p.end;
    }
    // Copies the tail after the last placeholder; with no placeholders the whole text is copied.
    out += QStringView(text).mid(copied);
    return out;
}

QString Quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace SqlText
