#include "domain/SqlLiteralUnit.h"

namespace SqlLiteral {

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool IsHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

} // namespace

QString Quoted(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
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
    QString out;
    out.reserve(statement.size() * 2);
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = statement[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (statement[j] == c) {
                    if (j + 1 < n && statement[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += statement.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && IsNameChar(statement[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(statement[j]))
                ++j;
            const QString name = statement.mid(i + 1, j - i - 1);
            bool replaced = false;
            for (const auto &value : values) {
                if (value.first == name) {
                    out += value.second;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += statement.mid(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace SqlLiteral
