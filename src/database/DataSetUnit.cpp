/*
 * Buffers a result's rows in memory and gives cursor navigation over them, with TField objects
 * reading and converting the value in the current row's column. A source side calls BeginResult to
 * define the columns, then OpenFirst; rows arrive one at a time through FetchOne, which asks the
 * virtual FetchNextRow until it returns false and then marks everything fetched. Next, Last,
 * SetRecNo and FetchRows fetch lazily as they pass the end of the buffer; in forward-only mode
 * Next drops the rows behind a freshly fetched one, reports them through RowsDropped and counts
 * them in m_dropped so RecNo stays absolute. Fields hold a back pointer and a column index;
 * BeginResult rebuilds them and Close destroys them, so references taken earlier do not outlive
 * those calls.
 */
#include "database/DataSetUnit.h"

#include "foundation/ExceptionsUnit.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// An invalid date-time gives empty text; one at exactly midnight shows the date alone, e.g. 5
// March 2024 00:00 gives "05.03.2024", while 14:30 that day gives "05.03.2024 14:30:00".
QString DateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("dd.MM.yyyy"));
    return value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Fifteen significant digits in 'g' format: 0.1 shows as "0.1", and very large or tiny values
// switch to exponent form.
QString FloatText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

TField::TField(TDataSet *dataSet, int index, QString name, TFieldType type, int size)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size)
{
}

// Reads through the dataset at call time, so the same field gives the value of whichever row is
// current; an out-of-range row or column gives a null QVariant.
QVariant TField::Value() const
{
    return m_dataSet->CurrentValue(m_index);
}

bool TField::IsNull() const
{
    return Value().isNull();
}

// Dispatches on the stored type: Bool gives "True" or "False", bytes are read as UTF-8, and any
// type not listed uses QVariant's own text conversion.
QString VariantText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return DateTimeText(v.toDateTime());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString TField::AsString() const
{
    return VariantText(Value());
}

// Null reads as 0. Doubles are truncated toward zero (2.9 gives 2, -2.9 gives -2); strings are
// trimmed first, so " 42 " gives 42 while "4.2" throws EConvertError quoting the text; other types
// QVariant cannot turn into an integer throw naming the field.
qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return static_cast<qint64>(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("Field '%1' is not an integer").arg(m_name));
        return n;
    }
    }
}

// Goes through AsLargeInt, so it shares its null, truncation and error rules.
int TField::AsInteger() const
{
    return static_cast<int>(AsLargeInt());
}

// Null gives 0.0; a string is trimmed and parsed with a point as decimal separator, and unparsable
// text throws; dates and date-times go through DateTimeConv::FromVariant into their numeric
// date-time form.
double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return DateTimeConv::FromVariant(v);
    return v.toDouble();
}

TDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0.0;
    // Two text forms are tried in turn: "dd.MM.yyyy hh:mm:ss", then a bare date taken at midnight;
    // "31.12.2023" passes the second, "2023-12-31" fails both and throws.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        if (!dt.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
        return DateTimeConv::FromQDateTime(dt);
    }
    return DateTimeConv::FromVariant(v);
}

// Null is false. Text is matched after trimming and upper-casing: anything starting with T or Y
// ("true", "yes") or exactly "1" is true, every other text false without error.
bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s.startsWith(QLatin1Char('T')) || s.startsWith(QLatin1Char('Y')) || s == QLatin1String("1");
    }
    return v.toBool();
}

// A value that is not a byte array is handed back as its text encoded in UTF-8.
QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

// Goes through the virtual SetCurrentValue, so an editable subclass can check the value before it
// is stored.
void TField::SetValue(const QVariant &value)
{
    m_dataSet->SetCurrentValue(m_index, value);
}

TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;

// The base dataset opens only when a result has already been begun, since BeginResult is what sets
// m_active; otherwise it throws.
void TDataSet::Open()
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("Cannot open a dataset without a source"));
}

// Drops rows and fields together, so any TField reference taken before becomes invalid.
void TDataSet::Close()
{
    ResetBuffer();
    m_fields.clear();
    m_active = false;
}

// Leaves the buffer empty at both BOF and EOF with nothing left to fetch; fields and m_active are
// untouched.
void TDataSet::ResetBuffer()
{
    m_rows.clear();
    m_current = 0;
    m_dropped = 0;
    m_eof = true;
    m_bof = true;
    m_allFetched = true;
}

// Each field's index is its position in defs, which is also its column index in every row vector.
// m_allFetched is cleared after ResetBuffer set it, so the next FetchOne asks the source.
void TDataSet::BeginResult(const std::vector<TFieldDef> &defs)
{
    ResetBuffer();
    m_fields.clear();
    m_fields.reserve(defs.size());
    for (size_t i = 0; i < defs.size(); ++i)
        m_fields.push_back(
            std::make_unique<TField>(this, static_cast<int>(i), defs[i].name, defs[i].type, defs[i].size));
    m_allFetched = false;
    m_active = true;
}

// Appends without touching position or flags, letting a source fill the buffer directly.
void TDataSet::AppendRow(QVector<QVariant> row)
{
    m_rows.push_back(std::move(row));
}

// The base dataset has no source, so it never gives a row.
bool TDataSet::FetchNextRow(QVector<QVariant> &)
{
    return false;
}

// Once the source reports no more rows, m_allFetched stays set and the source is not asked again
// until BeginResult.
bool TDataSet::FetchOne()
{
    if (m_allFetched)
        return false;
    QVector<QVariant> row;
    if (!FetchNextRow(row)) {
        m_allFetched = true;
        return false;
    }
    m_rows.push_back(std::move(row));
    return true;
}

// Pulls only the first row, so opening does not read the whole result; EOF is set when the source
// gave nothing.
void TDataSet::OpenFirst()
{
    FetchOne();
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void TDataSet::SetCurrentIndex(int index)
{
    m_current = index;
    m_bof = m_rows.empty();
    m_eof = m_rows.empty();
}

// Rewinds inside the buffer only; rows dropped in forward-only mode are not fetched again, so
// First shows the oldest row still held.
void TDataSet::First()
{
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

// Three cases: a buffered row ahead is simply entered; at the buffer's end one more is fetched;
// when the source is exhausted, EOF is set and the position stays on the last row.
void TDataSet::Next()
{
    if (m_rows.empty()) {
        m_eof = true;
        return;
    }
    if (m_current + 1 < static_cast<int>(m_rows.size())) {
        ++m_current;
    } else if (FetchOne()) {
        ++m_current;
        if (m_forwardOnly) {
            // Example: with 5 rows held and m_current just moved to 5 onto the new row, rows 0 to
            // 4 are erased, RowsDropped(5) is reported, m_dropped grows by 5 and the new row
            // becomes index 0, so RecNo still gives m_dropped + 1.
            m_rows.erase(m_rows.begin(), m_rows.begin() + m_current);
            RowsDropped(m_current);
            m_dropped += m_current;
            m_current = 0;
        }
    } else {
        m_eof = true;
        return;
    }
    m_bof = false;
    m_eof = false;
}

// Never fetches; at index 0 it only sets BOF.
void TDataSet::Prior()
{
    if (m_current > 0) {
        --m_current;
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

// Reads every remaining row of the source before moving, then sets EOF while the last row stays
// current.
void TDataSet::Last()
{
    while (FetchOne()) {
    }
    m_current = m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

// Returns the signed count of rows actually moved; forward movement stops when Next reaches EOF,
// backward when Prior reports BOF.
int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !m_eof) {
        Next();
        if (!m_eof) {
            ++moved;
            --distance;
        }
    }
    while (distance < 0 && !m_bof) {
        Prior();
        if (!m_bof || m_current > 0) {
            --moved;
            ++distance;
        }
    }
    return moved;
}

// Fetches until recNo rows are buffered; e.g. SetRecNo(3) with 1 row held fetches up to 2 more,
// and if the source ends first it returns false leaving the position unchanged.
bool TDataSet::SetRecNo(int recNo)
{
    if (recNo < 1)
        return false;
    while (static_cast<int>(m_rows.size()) < recNo && FetchOne()) {
    }
    if (recNo > static_cast<int>(m_rows.size()))
        return false;
    m_current = recNo - 1;
    m_bof = false;
    m_eof = false;
    return true;
}

void TDataSet::FetchAll()
{
    while (FetchOne()) {
    }
}

// Stops early when the source ends; a count of zero or less fetches nothing.
int TDataSet::FetchRows(int count)
{
    int got = 0;
    while (got < count && FetchOne())
        ++got;
    return got;
}

TField &TDataSet::Fields(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *m_fields[static_cast<size_t>(index)];
}

// Matching is case-insensitive after trimming the wanted name, so " id " finds "ID"; with
// duplicate names the first wins.
TField *TDataSet::FindField(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (const auto &f : m_fields)
        if (f->FieldName().compare(wanted, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField &TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names.append(f->FieldName());
    return names;
}

// Out-of-range rows or columns give a null QVariant instead of throwing, which is what field
// readers see on an empty dataset.
QVariant TDataSet::CellValue(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return QVariant();
    const QVector<QVariant> &r = m_rows[static_cast<size_t>(row)];
    return column >= 0 && column < r.size() ? r[column] : QVariant();
}

QVariant TDataSet::CurrentValue(int column) const
{
    return CellValue(m_current, column);
}

// Writing needs a current row inside the buffer: an empty dataset throws the edit-mode error and a
// bad column throws an index error.
void TDataSet::SetCurrentValue(int column, const QVariant &value)
{
    if (m_current < 0 || m_current >= static_cast<int>(m_rows.size()))
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    QVector<QVariant> &r = m_rows[static_cast<size_t>(m_current)];
    if (column < 0 || column >= r.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(column));
    r[column] = value;
}
