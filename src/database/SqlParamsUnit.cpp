/*
 * Turns named parameters in SQL text into positional "?" placeholders and converts each
 * parameter's value to the kind its declared field type expects before binding. Parse registers
 * each distinct name once, case-insensitively, and records per placeholder in order which
 * parameter it refers to, so a name used twice binds the same value twice. SetVerbatim instead
 * keeps the text as it stands with no parameters.
 */
#include "database/SqlParamsUnit.h"

#include "database/SqlTextUnit.h"
#include "foundation/DateTimeUnit.h"
#include "foundation/ExceptionsUnit.h"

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

// Keeps the positional text and the placeholder list.
void TSqlParams::RemoveAll()
{
    m_params.clear();
}

void TSqlParams::Parse(const QString &text)
{
    Clear();
    // The callback runs once per placeholder found; e.g. "a = :x or b = :X" gives one parameter
    // and placeholder indices [0, 0].
    m_positional = SqlText::ReplacePlaceholders(text, [this](const QString &name) {
        int index = IndexOf(name);
        if (index < 0) {
            m_params.append(TParam{name, QVariant(), TFieldType::Unknown});
            index = static_cast<int>(m_params.size()) - 1;
        }
        m_placeholders.append(index);
        return QStringLiteral("?");
    });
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
    // Shares the lookup rules of the const overload.
    return const_cast<TParam &>(static_cast<const TSqlParams *>(this)->ByName(name));
}

const TSqlParams::TParam &TSqlParams::ByName(const QString &name) const
{
    const QString wanted = name.trimmed();
    // A blank name selects the first parameter, throwing an index error when there is none.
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
    // Invalid and null values both bind as a null QVariant, that is SQL NULL.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    // A number given for a date column is read as a numeric date-time through DateTimeConv, such
    // as the value AsFloat gives for a date field.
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
        // Uses QVariant's conversion, so text that is not a number gives 0.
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
