#include "database/SqlParamsUnit.h"

#include "foundation/DateTimeUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

void TSqlParams::Clear()
{
    m_verbatim = false;
    m_positional.clear();
    m_params.clear();
    m_placeholders.clear();
}

void TSqlParams::SetVerbatim(const QString &text)
{
    Clear();
    m_positional = text;
    m_verbatim = true;
}

void TSqlParams::RemoveAll()
{
    m_params.clear();
}

void TSqlParams::Parse(const QString &text)
{
    Clear();
    m_positional.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // Quoted literals and identifiers are copied untouched.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            m_positional += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            m_positional += text.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            m_positional += text.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && IsNameChar(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(text[j]))
                ++j;
            const QString name = text.mid(i + 1, j - i - 1);
            int index = IndexOf(name);
            if (index < 0) {
                m_params.append(TParam{name, QVariant(), TFieldType::Unknown});
                index = static_cast<int>(m_params.size()) - 1;
            }
            m_placeholders.append(index);
            m_positional += QLatin1Char('?');
            i = j;
            continue;
        }
        m_positional += c;
        ++i;
    }
}

int TSqlParams::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_params.size(); ++i)
        if (m_params[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TSqlParams::TParam &TSqlParams::ByName(const QString &name)
{
    return const_cast<TParam &>(static_cast<const TSqlParams *>(this)->ByName(name));
}

const TSqlParams::TParam &TSqlParams::ByName(const QString &name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) {
        if (m_params.isEmpty())
            throw EDatabaseError(QStringLiteral("List index out of bounds (0)"));
        return m_params.first();
    }
    const int index = IndexOf(wanted);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(wanted));
    return m_params[index];
}

QVariant TSqlParams::BindValue(const TParam &param)
{
    const QVariant &v = param.value;
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    const bool numeric =
        id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Int || id == QMetaType::LongLong;
    switch (param.dataType) {
    case TFieldType::Date:
        if (numeric)
            return QVariant(DateTimeConv::ToQDate(v.toDouble()));
        return v;
    case TFieldType::DateTime:
    case TFieldType::Time:
        if (numeric)
            return QVariant(DateTimeConv::ToQDateTime(v.toDouble()));
        if (id == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        return v;
    case TFieldType::Integer:
        return QVariant(v.toInt());
    case TFieldType::LargeInt:
        return QVariant(v.toLongLong());
    case TFieldType::Float:
        return QVariant(v.toDouble());
    case TFieldType::String:
    case TFieldType::Memo:
        return QVariant(v.toString());
    default:
        // A date given as a date goes to a timestamp column as its midnight.
        if (id == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        return v;
    }
}
