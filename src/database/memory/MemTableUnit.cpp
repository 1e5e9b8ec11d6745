/*
 * Keeps a table's rows in memory on top of the dataset row storage, with a Browse, Edit or Insert
 * state that every change goes through. CreateDataSet makes the table from FieldDefs. Rows are
 * then added with Append or changed with Edit, filled with SetCurrentValue (which converts each
 * value to its field's type), and finished with Post or Cancel. m_sequence runs parallel to the
 * rows and holds each row's arrival number. This lets named indexes sort the rows in place, and
 * dropping the index restores the arrival order.
 */
#include "database/memory/MemTableUnit.h"

#include "foundation/ExceptionsUnit.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Bool counts as a number here, so numeric fields accept it; the date case excludes it separately.
bool IsNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double ParseFloat(const QString &text)
{
    QString s = text.trimmed();
    bool ok = false;
    double d = s.toDouble(&ok);
    // The first parse uses the C locale, and a comma is tried as the decimal point only after that
    // fails. So "3,5" gives 3.5, while "1,234.5" becomes "1.234.5" and throws.
    if (!ok) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        d = s.toDouble(&ok);
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return d;
}

QDateTime ParseDateTime(const QString &text)
{
    const QString s = text.trimmed();
    static const char *const formats[] = {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm",    "dd.MM.yyyy",
                                          "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"};
    for (const char *f : formats) {
        const QString format = QString::fromLatin1(f);
        // Formats without hours are read as a plain date and given midnight, because date-only
        // text would not match a date-and-time format.
        if (!format.contains(QLatin1Char('h'))) {
            const QDate d = QDate::fromString(s, format);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        } else {
            const QDateTime dt = QDateTime::fromString(s, format);
            if (dt.isValid())
                return dt;
        }
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

int CompareValues(const QVariant &a, const QVariant &b)
{
    // Nulls sort before any value, and two nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString());
    // Values the variant comparison cannot order count as equal, which leaves their order to the
    // arrival tie-break.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace

TMemTable::TMemTable() = default;
TMemTable::~TMemTable() = default;

void TMemTable::CreateDataSet()
{
    if (FieldDefs.empty())
        throw EDatabaseError(QStringLiteral("Field definitions required"));
    Close();
    BeginResult(FieldDefs);
    // There is no source to fetch from, so all rows count as fetched.
    MarkAllFetched();
    m_sequence.clear();
    m_nextSequence = 0;
    m_state = TState::Browse;
    First();
}

void TMemTable::Open()
{
    if (!Active())
        CreateDataSet();
}

void TMemTable::Close()
{
    TDataSet::Close();
    m_saved.clear();
    m_sequence.clear();
    m_state = TState::Inactive;
}

void TMemTable::RequireBrowse(const char *operation) const
{
    if (m_state == TState::Inactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_state != TState::Browse)
        throw EDatabaseError(QStringLiteral("Dataset is in edit or insert mode (%1)").arg(QLatin1String(operation)));
}

void TMemTable::Append()
{
    RequireBrowse("Append");
    // The new row starts with a null in every field and takes the next arrival number. The index
    // is applied only at Post.
    Rows().push_back(QVector<QVariant>(FieldCount()));
    m_sequence.push_back(m_nextSequence++);
    SetCurrentIndex(RecordCount() - 1);
    m_state = TState::Insert;
}

void TMemTable::Edit()
{
    // Calling Edit while already editing is not an error, and repeated calls keep the first saved
    // copy.
    if (m_state == TState::Edit || m_state == TState::Insert)
        return;
    RequireBrowse("Edit");
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("Cannot edit an empty dataset"));
    // The copy lets Cancel put the row back as it was.
    m_saved = Rows()[static_cast<size_t>(CurrentIndex())];
    m_state = TState::Edit;
}

void TMemTable::Post()
{
    if (m_state != TState::Edit && m_state != TState::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    m_saved.clear();
    m_state = TState::Browse;
    // Sorting again after the change moves the posted row to its indexed place, and ApplyIndex
    // keeps the cursor on it.
    if (!m_indexName.isEmpty())
        ApplyIndex();
}

void TMemTable::Cancel()
{
    if (m_state == TState::Insert) {
        const int index = CurrentIndex();
        // The appended row is removed at the cursor, and the cursor is then clamped. Cancelling
        // the only row gives min(0, -1) = -1 and then 0.
        Rows().erase(Rows().begin() + index);
        m_sequence.erase(m_sequence.begin() + index);
        SetCurrentIndex(std::max(0, std::min(index, RecordCount() - 1)));
    } else if (m_state == TState::Edit) {
        Rows()[static_cast<size_t>(CurrentIndex())] = m_saved;
    } else {
        return;
    }
    m_saved.clear();
    m_state = TState::Browse;
}

void TMemTable::Delete()
{
    // A pending change is dropped first, and then the row under the cursor is deleted.
    if (m_state == TState::Insert || m_state == TState::Edit)
        Cancel();
    RequireBrowse("Delete");
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int index = CurrentIndex();
    Rows().erase(Rows().begin() + index);
    m_sequence.erase(m_sequence.begin() + index);
    // Deleting the last of 3 rows, at index 2, leaves 2 rows, and min(2, 1) puts the cursor on the
    // new last row.
    SetCurrentIndex(std::max(0, std::min(index, RecordCount() - 1)));
}

void TMemTable::EmptyDataSet()
{
    if (m_state == TState::Inactive)
        return;
    Cancel();
    Rows().clear();
    // The arrival counter is not reset, so numbers keep rising but still give the right relative
    // order.
    m_sequence.clear();
    SetCurrentIndex(0);
}

void TMemTable::SetCurrentValue(int column, const QVariant &value)
{
    if (m_state != TState::Edit && m_state != TState::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    const TField &field = Fields(column);
    // A def built from the field carries the size that the string case truncates to.
    const TFieldDef def{field.FieldName(), field.DataType(), field.Size()};
    TDataSet::SetCurrentValue(column, Coerce(def, value));
}

QVariant TMemTable::Coerce(const TFieldDef &def, const QVariant &value)
{
    // Null or invalid input stores a null for every field type.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int type = value.metaType().id();
    switch (def.type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        if (type == QMetaType::Double || type == QMetaType::Float)
            return QVariant(static_cast<qlonglong>(std::llround(value.toDouble())));
        if (type == QMetaType::QString) {
            bool ok = false;
            // Text must be a whole integer after trimming, so "12.5" throws.
            const qlonglong n = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
            return QVariant(n);
        }
        if (IsNumber(value))
            return QVariant(value.toLongLong());
        throw EConvertError(QStringLiteral("Field '%1' cannot take the value '%2'").arg(def.name, VariantText(value)));
    }
    case TFieldType::Float:
        if (type == QMetaType::QString)
            return QVariant(ParseFloat(value.toString()));
        if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime)
            return QVariant(DateTimeConv::FromVariant(value));
        if (IsNumber(value))
            return QVariant(value.toDouble());
        throw EConvertError(QStringLiteral("Field '%1' cannot take the value '%2'").arg(def.name, VariantText(value)));
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        // Every date and time kind is stored as a QDateTime. A date gets midnight, a time is
        // placed on the DateTimeConv::Epoch() day, and numbers go through
        // DateTimeConv::ToQDateTime. Each branch returns or throws, so nothing falls into the
        // Boolean case.
        switch (type) {
        case QMetaType::QDate:
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        case QMetaType::QDateTime:
            return value;
        case QMetaType::QTime:
            return QVariant(QDateTime(DateTimeConv::Epoch(), value.toTime()));
        case QMetaType::QString:
            return QVariant(ParseDateTime(value.toString()));
        default:
            if (IsNumber(value) && type != QMetaType::Bool)
                return QVariant(DateTimeConv::ToQDateTime(value.toDouble()));
            throw EConvertError(
                QStringLiteral("Field '%1' cannot take the value '%2'").arg(def.name, VariantText(value)));
        }
    case TFieldType::Boolean:
        if (type == QMetaType::QString) {
            // After trimming and upper-casing, text is true if it starts with T or Y or is exactly
            // "1". So "yes" and "True" give true, while "0" and "no" give false.
            const QString s = value.toString().trimmed().toUpper();
            return QVariant(s.startsWith(QLatin1Char('T')) || s.startsWith(QLatin1Char('Y')) ||
                            s == QLatin1String("1"));
        }
        return QVariant(value.toBool());
    case TFieldType::Blob:
        if (type == QMetaType::QByteArray)
            return value;
        // Values that are not byte arrays are stored as the UTF-8 bytes of their text.
        return QVariant(VariantText(value).toUtf8());
    case TFieldType::String: {
        // With size 5, "abcdefg" is stored as "abcde"; size 0 keeps the whole text.
        const QString text = VariantText(value);
        // A text field holds as many characters as it was made for.
        return QVariant(def.size > 0 ? text.left(def.size) : text);
    }
    case TFieldType::Memo:
    case TFieldType::Unknown:
        break;
    }
    // Memo and unknown fields keep the value as text.
    return QVariant(VariantText(value));
}

const TMemTable::TIndexDef *TMemTable::FindIndex(const QString &name) const
{
    for (const TIndexDef &def : m_indexes)
        if (def.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

void TMemTable::AddIndex(const QString &name, const QStringList &fields, bool descending)
{
    if (name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Index name required"));
    // Names that differ only in case count as duplicates. Adding an index does not sort the rows;
    // only SetIndexName and Post do.
    if (FindIndex(name))
        throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(name));
    m_indexes.push_back(TIndexDef{name.trimmed(), fields, descending});
}

void TMemTable::DeleteIndex(const QString &name)
{
    const auto it = std::find_if(m_indexes.begin(), m_indexes.end(), [&name](const TIndexDef &def) {
        return def.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (it == m_indexes.end())
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    // Deleting the active index first falls back to arrival order.
    if (m_indexName.compare(it->name, Qt::CaseInsensitive) == 0)
        SetIndexName(QString());
    m_indexes.erase(it);
}

void TMemTable::DeleteIndexes()
{
    SetIndexName(QString());
    m_indexes.clear();
}

QStringList TMemTable::IndexNames() const
{
    QStringList names;
    for (const TIndexDef &def : m_indexes)
        names.append(def.name);
    return names;
}

void TMemTable::SetIndexName(const QString &name)
{
    // An empty name is allowed and means no index.
    if (!name.trimmed().isEmpty() && !FindIndex(name))
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    m_indexName = name.trimmed();
    ApplyIndex();
}

void TMemTable::ApplyIndex()
{
    // Sorting is skipped while a row is being edited or inserted, so the cursor stays on that row;
    // Post sorts again afterwards.
    if (m_state != TState::Browse || IsEmpty())
        return;
    std::vector<int> columns;
    bool descending = false;
    if (const TIndexDef *def = m_indexName.isEmpty() ? nullptr : FindIndex(m_indexName)) {
        for (const QString &f : def->fields)
            columns.push_back(FieldByName(f).Index());
        // Descending flips only the field comparison, and ties still fall back to rising arrival
        // numbers.
        descending = def->descending;
    }
    auto &rows = Rows();
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Without an index the rows go back to the order they came in.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (int c : columns) {
            const int r = CompareValues(rows[a][c], rows[b][c]);
            if (r != 0)
                return descending ? r > 0 : r < 0;
        }
        return m_sequence[a] < m_sequence[b];
    });
    const size_t current = static_cast<size_t>(CurrentIndex());
    std::vector<QVector<QVariant>> sortedRows;
    std::vector<qint64> sortedSequence;
    sortedRows.reserve(rows.size());
    sortedSequence.reserve(rows.size());
    int newCurrent = 0;
    // The cursor follows its row. With arrival numbers [2, 0, 1] and no index, the order becomes
    // [1, 2, 0], and a cursor on row 0 moves to position 2.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == current)
            newCurrent = static_cast<int>(i);
        sortedRows.push_back(std::move(rows[order[i]]));
        sortedSequence.push_back(m_sequence[order[i]]);
    }
    rows = std::move(sortedRows);
    m_sequence = std::move(sortedSequence);
    SetCurrentIndex(newCurrent);
}
