/*
 * Message-line lists. Each item stores its lines with the prefix already attached and joins them
 * with its separator on demand. A list object keeps three items (errors, warnings and notes) and
 * passes one prefix to all three.
 */
#include "foundation/ClassErrorListUnit.h"

#include <QSet>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

TClassErrorItem::TClassErrorItem() : Separator(kCrLf) {}

void TClassErrorItem::Clear()
{
    m_lines.clear();
    Separator = kCrLf;
}

void TClassErrorItem::Add(const QString &line, const QString &prefix)
{
    // The prefix is fixed into the line when it is added; changing Prefix later leaves earlier
    // lines as they are.
    m_lines.append((prefix.isEmpty() ? Prefix : prefix) + line);
}

void TClassErrorItem::AddList(const QStringList &lines, const QString &prefix)
{
    const QString &p = prefix.isEmpty() ? Prefix : prefix;
    for (const QString &line : lines)
        m_lines.append(p + line);
}

QString TClassErrorItem::GetText(const QString &separator) const
{
    return m_lines.join(separator.isEmpty() ? Separator : separator);
}

void TClassErrorItem::RemoveDuplicates()
{
    if (m_lines.size() <= 1)
        return;
    QStringList kept;
    QSet<QString> seen;
    for (const QString &line : std::as_const(m_lines)) {
        // Lines that differ only in case count as duplicates. The first spelling and the original
        // order are kept.
        const QString key = line.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(line);
    }
    m_lines = kept;
}

void TClassErrorItem::Assign(const TClassErrorItem *source)
{
    // Cleared before the null test, so a null source leaves an empty list with the old Separator
    // and Prefix.
    m_lines.clear();
    if (!source)
        return;
    Separator = source->Separator;
    Prefix = source->Prefix;
    m_lines = source->m_lines;
}

TClassErrorList::TClassErrorList() : Separator(kCrLf) {}

void TClassErrorList::Clear()
{
    Errors.Clear();
    Warnings.Clear();
    Notes.Clear();
    // Clearing the items resets their separators to CRLF but keeps their prefixes.
    Separator = kCrLf;
}

void TClassErrorList::SetPrefix(const QString &text)
{
    Prefix = text;
    Errors.Prefix = text;
    Warnings.Prefix = text;
    Notes.Prefix = text;
}

void TClassErrorList::Assign(const TClassErrorList *source)
{
    // Unlike the item's Assign, a null source changes nothing here. The list's own Prefix is not
    // copied.
    if (!source)
        return;
    Separator = source->Separator;
    Errors.Assign(&source->Errors);
    Warnings.Assign(&source->Warnings);
    Notes.Assign(&source->Notes);
}
