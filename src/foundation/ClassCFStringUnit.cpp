/*
 * Stateless text helpers shared by the other utility classes. Positions in FindNth, CountChars and
 * CountText are 1-based, with 0 meaning not found. GetField, IndexOfText and IndexOfInt are
 * 0-based, and their index lookups use -1 for not found. MatchMask handles the * and ? wildcards
 * and also serves IndexOfText when byMask is set. TryReadInt underlies MaxIntText, CompareVersions
 * and SplitInts.
 */
#include "foundation/ClassCFStringUnit.h"

#include "foundation/ExceptionsUnit.h"

#include <QUuid>
#include <algorithm>

QString TClassCFString::NewGuid(const QString &options)
{
    // The option may appear anywhere in options, in any case; the GUID comes out upper-case either
    // way.
    const bool noBrace = options.toUpper().contains(QLatin1String("[NOBRACE]"));
    return QUuid::createUuid().toString(noBrace ? QUuid::WithoutBraces : QUuid::WithBraces).toUpper();
}

QString TClassCFString::RemoveChars(const QString &text, const QString &set)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!set.contains(c))
            result.append(c);
    return result;
}

QString TClassCFString::KeepChars(const QString &text, const QString &set)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (set.contains(c))
            result.append(c);
    return result;
}

QString TClassCFString::CollapseRepeats(const QString &text, const QString &piece)
{
    // An empty piece would loop forever, because an empty string doubled is still empty and always
    // contained.
    if (piece.isEmpty())
        return text;
    const QString doubled = piece + piece;
    QString result = text;
    // The loop repeats until no doubled piece is left, so a run of any length shrinks to one.
    // "a---b" with "-" becomes "a-b" after two passes.
    while (result.contains(doubled))
        result.replace(doubled, piece);
    return result;
}

QString TClassCFString::CollapseRepeats(const QString &text, const QStringList &pieces)
{
    QString result = text;
    for (const QString &piece : pieces)
        result = CollapseRepeats(result, piece);
    return result;
}

QString TClassCFString::GetField(const QString &text, int index, bool toEnd, const QString &separator)
{
    // Fields are numbered from 0; a negative index, or too few separators, gives an empty string.
    // With toEnd the rest of the text comes back, separators included: field 1 of "a;b;c" is
    // "b;c".
    if (index < 0)
        return QString();
    if (separator.isEmpty())
        return index == 0 ? text : QString();
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return QString();
        start = at + separator.size();
    }
    if (toEnd)
        return text.mid(start);
    const qsizetype end = text.indexOf(separator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

int TClassCFString::IndexOfText(const QStringList &list, const QString &text, bool byMask)
{
    for (int i = 0; i < list.size(); ++i) {
        // With byMask the list entry is the text and the argument is the mask.
        if (byMask ? MatchMask(list[i], text) : list[i] == text)
            return i;
    }
    return -1;
}

int TClassCFString::IndexOfInt(const QList<int> &list, int value)
{
    return static_cast<int>(list.indexOf(value));
}

QString TClassCFString::PadLeft(const QString &text, int width, QChar fill)
{
    // A width of 0 or less gives an empty string. Longer text is cut to its last width characters,
    // so "12345" at width 3 becomes "345".
    if (width <= 0)
        return QString();
    return (QString(width, fill) + text).right(width);
}

int TClassCFString::FindNth(const QString &piece, const QString &text, bool ignoreCase, int n, int from)
{
    if (piece.isEmpty() || n <= 0)
        return 0;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int found = 0;
    if (from >= 0) {
        // from is 1-based, and both 0 and 1 start at the first character.
        qsizetype start = std::max(from, 1) - 1;
        while (start <= text.size()) {
            const qsizetype at = text.indexOf(piece, start, cs);
            if (at < 0)
                return 0;
            if (++found == n)
                return static_cast<int>(at) + 1;
            // Matches do not overlap, since the next search starts after the piece; "aa" occurs
            // twice in "aaaa", not three times.
            start = at + piece.size();
        }
        return 0;
    }
    // Backward: occurrences that begin at or before position length + from + 1.
    qsizetype start = text.size() + from;
    while (start >= 0) {
        const qsizetype at = text.lastIndexOf(piece, start, cs);
        if (at < 0)
            return 0;
        if (++found == n)
            return static_cast<int>(at) + 1;
        // The next backward search starts one piece length before this match, so matches never
        // overlap; a negative start ends the search with 0.
        start = at - piece.size();
    }
    return 0;
}

int TClassCFString::CountChars(const QString &text, const QString &set, int from)
{
    int count = 0;
    for (qsizetype i = std::max(from, 1) - 1; i < text.size(); ++i)
        if (set.contains(text[i]))
            ++count;
    return count;
}

int TClassCFString::CountText(const QString &text, const QString &piece, int from)
{
    if (piece.isEmpty())
        return 0;
    int count = 0;
    // Counts matches that do not overlap, starting at 1-based position from, so "aaa" holds "aa"
    // only once.
    qsizetype at = text.indexOf(piece, std::max(from, 1) - 1);
    while (at >= 0) {
        ++count;
        at = text.indexOf(piece, at + piece.size());
    }
    return count;
}

bool TClassCFString::TryReadInt(const QString &text, int &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // Only base 10 is read, so "0x10" fails, as does any number outside int; value changes only on
    // success.
    const int v = t.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

QString TClassCFString::MaxIntText(const QStringList &list)
{
    bool any = false;
    int best = 0;
    for (const QString &entry : list) {
        int v = 0;
        if (!TryReadInt(entry, v))
            continue;
        // The first readable entry starts the maximum, so a list of negatives yields its largest
        // value, not 0. Unreadable entries are skipped, and if none is readable the result is "".
        if (!any || v > best)
            best = v;
        any = true;
    }
    return any ? QString::number(best) : QString();
}

bool TClassCFString::MatchMask(const QString &text, const QString &mask)
{
    QString m = mask;
    // Runs of wildcards are folded first: "**", "*?" and "?*" each become "*", again and again
    // until nothing changes.
    for (bool changed = true; changed;) {
        const qsizetype before = m.size();
        m.replace(QLatin1String("**"), QLatin1String("*"));
        m.replace(QLatin1String("*?"), QLatin1String("*"));
        m.replace(QLatin1String("?*"), QLatin1String("*"));
        changed = m.size() != before;
    }
    // Greedy match with one point of return: the last star seen.
    qsizetype t = 0, k = 0, star = -1, mark = 0;
    while (t < text.size()) {
        // A literal or ? consumes one character on each side; a * in the mask is never matched as
        // a literal, even if the text holds one.
        if (k < m.size() && (m[k] == QLatin1Char('?') || m[k] == text[t]) && m[k] != QLatin1Char('*')) {
            ++t;
            ++k;
        } else if (k < m.size() && m[k] == QLatin1Char('*')) {
            star = k++;
            mark = t;
        } else if (star >= 0) {
            k = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (k < m.size() && m[k] == QLatin1Char('*'))
        ++k;
    return k == m.size();
}

QString TClassCFString::TagValue(const QString &op, const QString &text, const QString &value, const QString &tag)
{
    const QString operation = op.trimmed().toUpper();
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    // Only the first opening tag and the first closing tag count; repeated or nested tags are not
    // tracked.
    const qsizetype at = text.indexOf(open);
    const qsizetype end = text.indexOf(close);
    // A closing tag in front of the opening one does not make a field.
    const bool present = at >= 0 && end >= at + open.size();

    if (operation == QLatin1String("GET"))
        return present ? text.mid(at + open.size(), end - at - open.size()) : QString();
    if (operation == QLatin1String("SET")) {
        // SET replaces the value of an existing field in place; otherwise it appends a new field
        // at the end.
        if (present)
            return text.left(at) + open + value + close + text.mid(end + close.size());
        return text + open + value + close;
    }
    // DEL removes both tags and the value; text without the field comes back unchanged.
    if (operation == QLatin1String("DEL"))
        return present ? text.left(at) + text.mid(end + close.size()) : text;
    if (operation == QLatin1String("FIND"))
        return present ? QStringLiteral("1") : QString();
    return QString();
}

int TClassCFString::CompareVersions(const QString &a, const QString &b, int parts)
{
    auto field = [](const QString &version, int i) {
        const QString f = GetField(version, i, false, QStringLiteral(".")).trimmed();
        return f.isEmpty() ? QStringLiteral("0") : f;
    };
    // The message reaches the start-up log when a version in the database
    // or in an update script is damaged: it names the version and its part.
    auto number = [](const QString &version, const QString &f) {
        int v = 0;
        if (!TryReadInt(f, v))
            throw EConvertError(QStringLiteral("Некорректный номер версии \"") + version + QStringLiteral("\": \"") +
                                f + QStringLiteral("\" не является целым числом."));
        return v;
    };
    // At most four parts are compared, and a parts of 0 or less makes every pair equal.
    const int count = std::min(parts, 4);
    for (int i = 0; i < count; ++i) {
        const int x = number(a, field(a, i));
        const int y = number(b, field(b, i));
        // Each part is compared as a number, so "1.10" is newer than "1.9".
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

QList<int> TClassCFString::SplitInts(const QString &text, bool lenient, const QString &separator)
{
    QList<int> result;
    // With an empty separator the whole text is a single field.
    const QStringList fields = separator.isEmpty() ? QStringList{text} : text.split(separator);
    for (const QString &f : fields) {
        int v = 0;
        if (TryReadInt(f, v))
            result.append(v);
        else if (!lenient)
            return {};
    }
    return result;
}

QString TClassCFString::JoinInts(const QList<int> &list, const QString &separator)
{
    QStringList texts;
    texts.reserve(list.size());
    for (int v : list)
        texts.append(QString::number(v));
    return texts.join(separator);
}

bool TClassCFString::SwitchToRussianLayout()
{
    return ActivateKeyboardLayout(QStringLiteral("00000419"));
}

QString TClassCFString::KeyboardLayoutName()
{
    return QString();
}

bool TClassCFString::ActivateKeyboardLayout(const QString &layoutId)
{
    Q_UNUSED(layoutId);
    return true;
}
