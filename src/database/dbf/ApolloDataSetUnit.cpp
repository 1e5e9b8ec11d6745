/*
 * Presents a DBF file as a TDataSet. Open checks the header with TDbfHeader, opens the file
 * through ShapeDbf read-write when it may and read-only otherwise, and cross-checks field and
 * record counts before building field definitions. FetchNextRow reads records one by one through
 * the library, skips deleted ones, and pushes each row's file record number onto m_recordNumbers,
 * which stays parallel to the buffered rows (RowsDropped, Delete). NextRawRecord is a separate
 * path that reads the file directly in blocks. Writes encode to the field's fixed width, go
 * straight to the file, and then refresh the buffer by decoding the bytes written.
 */
#include "database/dbf/ApolloDataSetUnit.h"

#include "database/dbf/ShapeDbfUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

// Owns the library's handle, so that no path out of the dataset leaks it.
class TDbfFile {
public:
    // Takes ownership of the handle; copying is deleted so the handle is closed exactly once.
    explicit TDbfFile(DBFHandle handle) : Handle(handle) {}
    ~TDbfFile()
    {
        if (Handle)
            DBFClose(Handle);
    }
    TDbfFile(const TDbfFile &) = delete;
    TDbfFile &operator=(const TDbfFile &) = delete;

    DBFHandle Handle;
};

namespace {

// Numbers with decimals, or wider than 18, become Float; otherwise width below 10 gives Integer
// and wider gives LargeInt. So N(9,0) is Integer, N(12,0) is LargeInt, and N(10,2) and N(19,0) are
// Float. Unknown type letters read as String.
TFieldType TypeOf(const TDbfFieldInfo &field)
{
    switch (field.type) {
    case 'C':
        return TFieldType::String;
    case 'N':
    case 'F':
        if (field.decimals > 0 || field.width > 18)
            return TFieldType::Float;
        return field.width < 10 ? TFieldType::Integer : TFieldType::LargeInt;
    case 'D':
        return TFieldType::Date;
    case 'L':
        return TFieldType::Boolean;
    default:
        return TFieldType::String;
    }
}

// Text for character fields and for error messages: dates as dd.MM.yyyy, floating values with 15
// significant digits, booleans as T or F.
QString PlainText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

// Numbers go through DateTimeConv::ToQDate. Strings try dd.MM.yyyy, then yyyyMMdd, then
// yyyy-MM-dd, and the first valid one wins. Anything else throws EConvertError.
QDate DateOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return DateTimeConv::ToQDate(value.toDouble());
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        for (const char *format : {"dd.MM.yyyy", "yyyyMMdd", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(s, QString::fromLatin1(format));
            if (d.isValid())
                return d;
        }
        break;
    }
    default:
        break;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(PlainText(value)));
}

double NumberOf(const QVariant &value)
{
    // Strings are parsed as they are first, then with commas turned into points, so "3,5" gives
    // 3.5.
    if (value.metaType().id() == QMetaType::QString) {
        QString s = value.toString().trimmed();
        bool ok = false;
        double d = s.toDouble(&ok);
        if (!ok)
            d = s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        return d;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Non-string values must convert and be finite; NaN and infinity are refused.
    if (!ok || !std::isfinite(d))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(PlainText(value)));
    return d;
}

} // namespace

TApolloDataSet::TApolloDataSet() = default;

TApolloDataSet::~TApolloDataSet()
{
    Close();
}

QString TApolloDataSet::FilePath() const
{
    // The table name is joined to the folder only when a folder is set.
    const QString path = DatabaseName.isEmpty() ? TableName : QDir(DatabaseName).filePath(TableName);
    // An existing file, or a table name with its own extension, is taken as it stands. Otherwise
    // ".dbf" and then ".DBF" are tried. If neither exists, "clients" becomes "clients.dbf", so
    // Open reports a missing file under that name.
    if (QFileInfo::exists(path) || !QFileInfo(TableName).suffix().isEmpty())
        return path;
    for (const char *extension : {".dbf", ".DBF"}) {
        const QString candidate = path + QLatin1String(extension);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return path + QStringLiteral(".dbf");
}

void TApolloDataSet::Open()
{
    // Closing first drops any earlier handle, buffered rows and raw reading state before a reopen.
    Close();
    const QString path = FilePath();
    // The filter is refused before the file is touched.
    if (Filtered && !Filter.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Фильтр таблицы DBF не поддерживается: ") + Filter);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw EDatabaseError(QStringLiteral("Файл таблицы DBF не найден: ") + QDir::toNativeSeparators(path));
    // The header is checked on its own before the library opens the file; the field list used
    // below comes from this read.
    const TDbfHeader::TProblem problem = m_header.Read(path);
    if (problem != TDbfHeader::TProblem::None)
        throw EDatabaseError(QStringLiteral("Файл %1 не может быть открыт как таблица DBF: %2.")
                                 .arg(QDir::toNativeSeparators(path), TDbfHeader::ProblemText(problem)));
    DBFHandle handle = nullptr;
    m_writable = false;
    // A read-write open is tried only when ReadOnly is off and the file is writable. If it fails,
    // the read-only fallback leaves m_writable false, and later writes stop in RequireWritable.
    if (!ReadOnly && info.isWritable()) {
        handle = ShapeDbf::Open(path, true);
        m_writable = handle != nullptr;
    }
    if (!handle)
        handle = ShapeDbf::Open(path, false);
    if (!handle) {
        const QString reason = ShapeDbf::TakeLastError();
        throw EDatabaseError(QStringLiteral("Не удалось открыть таблицу DBF ") + QDir::toNativeSeparators(path) +
                             (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
    // From here m_file owns the handle; the reset below closes it before throwing.
    m_file = std::make_unique<TDbfFile>(handle);
    // The library must see the table as the header check did.
    if (DBFGetFieldCount(handle) != static_cast<int>(m_header.Fields.size()) ||
        DBFGetRecordCount(handle) != m_header.RecordCount) {
        m_file.reset();
        throw EDatabaseError(
            QStringLiteral("Файл %1 не может быть открыт как таблица DBF: %2.")
                .arg(QDir::toNativeSeparators(path), TDbfHeader::ProblemText(TDbfHeader::TProblem::HeaderLength)));
    }
    std::vector<TFieldDef> defs;
    defs.reserve(m_header.Fields.size());
    for (const TDbfFieldInfo &field : m_header.Fields)
        defs.push_back(TFieldDef{DecodeText(field.name).trimmed(), TypeOf(field), field.width});
    // The first fetch reads from m_nextRecord, so it goes back to record 0 before the result
    // begins.
    m_nextRecord = 0;
    m_recordNumbers.clear();
    BeginResult(defs);
    OpenFirst();
}

void TApolloDataSet::Close()
{
    // The raw reading state is cleared too, so the next NextRawRecord reopens the file at its
    // first record.
    TDataSet::Close();
    m_rawFile.reset();
    m_rawBlock.clear();
    m_rawOffset = 0;
    m_rawLeft = 0;
    m_file.reset();
    m_recordNumbers.clear();
    m_nextRecord = 0;
    m_writable = false;
}

QString TApolloDataSet::DecodeText(const QByteArray &bytes) const
{
    return OemTranslate ? Codec::FromCp866(bytes) : Codec::FromCp1251(bytes);
}

bool TApolloDataSet::FetchNextRow(QVector<QVariant> &row)
{
    if (!m_file)
        return false;
    // Record numbers are 0-based here; the error message shows record + 1.
    while (m_nextRecord < m_header.RecordCount) {
        const int record = m_nextRecord++;
        const char *tuple = DBFReadTuple(m_file->Handle, record);
        if (!tuple)
            throw EDatabaseError(QStringLiteral("Ошибка чтения записи %1 таблицы DBF %2")
                                     .arg(record + 1)
                                     .arg(QDir::toNativeSeparators(FilePath())));
        // The library hands out one buffer for every call: copy at once.
        const QByteArray bytes(tuple, m_header.RecordLength);
        // Byte 0 of a record is its deleted mark ('*'); such a record is skipped and the loop
        // reads the next.
        if (bytes[0] == '*')
            continue;
        row.resize(static_cast<int>(m_header.Fields.size()));
        for (size_t i = 0; i < m_header.Fields.size(); ++i) {
            const TDbfFieldInfo &field = m_header.Fields[i];
            row[static_cast<int>(i)] = DecodeField(field, bytes.constData() + field.offset);
        }
        // One entry per returned row keeps m_recordNumbers indexed like the buffered rows.
        m_recordNumbers.push_back(record);
        return true;
    }
    return false;
}

// Opens its own QFile on the first call and seeks past the header, independently of the library
// handle. m_rawLeft counts records not yet loaded into a block. It needs an open dataset.
bool TApolloDataSet::NextRawRecord(const char *&record)
{
    if (!m_file)
        return false;
    const int length = m_header.RecordLength;
    if (!m_rawFile) {
        m_rawFile = std::make_unique<QFile>(FilePath());
        if (!m_rawFile->open(QIODevice::ReadOnly) || !m_rawFile->seek(m_header.HeaderLength))
            throw EDatabaseError(QStringLiteral("Ошибка чтения таблицы DBF %1: %2")
                                     .arg(QDir::toNativeSeparators(FilePath()), m_rawFile->errorString()));
        m_rawLeft = m_header.RecordCount;
        m_rawBlock.clear();
        m_rawOffset = 0;
    }
    for (;;) {
        if (m_rawOffset + length > m_rawBlock.size()) {
            if (m_rawLeft == 0)
                return false;
            // A quarter of a megabyte at a time, whole records only: few
            // reads, and memory that stays the same whatever the records.
            constexpr qint64 kBlockBytes = 256 * 1024;
            // With 100-byte records a block holds 262144 / 100 = 2621 records. A record longer
            // than 256 KiB still gets a block of one. The last block holds only what is left.
            const qint64 records = std::min<qint64>(m_rawLeft, std::max<qint64>(1, kBlockBytes / length));
            m_rawBlock.resize(records * length);
            qint64 got = 0;
            // read may return fewer bytes than asked, so the loop continues until the block is
            // full; a result of zero or less means the file ended early or failed.
            while (got < m_rawBlock.size()) {
                const qint64 n = m_rawFile->read(m_rawBlock.data() + got, m_rawBlock.size() - got);
                if (n <= 0)
                    throw EDatabaseError(QStringLiteral("Ошибка чтения записи %1 таблицы DBF %2")
                                             .arg(m_header.RecordCount - m_rawLeft + got / length + 1)
                                             .arg(QDir::toNativeSeparators(FilePath())));
                got += n;
            }
            m_rawLeft -= records;
            m_rawOffset = 0;
        }
        // Points into m_rawBlock, so the pointer is valid only until the next call refills the
        // block.
        record = m_rawBlock.constData() + m_rawOffset;
        m_rawOffset += length;
        if (record[0] != '*')
            return true;
    }
}

QVariant TApolloDataSet::DecodeValue(int column, const char *record) const
{
    const TDbfFieldInfo &field = m_header.Fields.at(static_cast<size_t>(column));
    return DecodeField(field, record + field.offset);
}

void TApolloDataSet::RowsDropped(int count)
{
    // The base has dropped count rows from the front, so the same number of record numbers go,
    // keeping both lists parallel.
    m_recordNumbers.erase(m_recordNumbers.begin(), m_recordNumbers.begin() + count);
}

QVariant TApolloDataSet::DecodeField(const TDbfFieldInfo &field, const char *bytes) const
{
    const QByteArray raw(bytes, field.width);
    switch (field.type) {
    case 'N':
    case 'F': {
        const QByteArray text = raw.trimmed();
        // Blank numeric fields, or ones starting with '*', read as NULL.
        if (text.isEmpty() || text.startsWith('*'))
            return QVariant();
        bool ok = false;
        // Non-Float fields try an integer first, so "  42" gives qlonglong 42. Float fields, or
        // text that is not an integer, fall back to double; unparsable text gives NULL.
        if (TypeOf(field) != TFieldType::Float) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case 'D': {
        // A blank or invalid yyyyMMdd date gives NULL.
        const QDate date = QDate::fromString(QString::fromLatin1(raw.trimmed()), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case 'L': {
        // T or Y mean true, F or N mean false; '?', a blank or anything else gives NULL.
        const QByteArray text = raw.trimmed().toUpper();
        if (text.startsWith('T') || text.startsWith('Y'))
            return QVariant(true);
        if (text.startsWith('F') || text.startsWith('N'))
            return QVariant(false);
        return QVariant();
    }
    default: {
        // Text is padded with blanks on the right; leading blanks are data.
        qsizetype end = raw.size();
        // Trailing blanks and NUL bytes are padding and are cut off.
        while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
            --end;
        return QVariant(DecodeText(raw.left(end)));
    }
    }
}

// Always returns exactly field.width bytes. NULL gives blanks for numbers and dates, and '?' for
// logical fields.
QByteArray TApolloDataSet::EncodeField(const TDbfFieldInfo &field, const QVariant &value) const
{
    const bool null = value.isNull() || !value.isValid();
    QByteArray bytes;
    switch (field.type) {
    case 'N':
    case 'F': {
        if (null)
            return QByteArray(field.width, ' ');
        const double d = NumberOf(value);
        // Width 8 with 2 decimals turns 3.14159 into "3.14", right-aligned as "    3.14". A value
        // too wide throws instead of being cut.
        bytes = QString::number(d, 'f', field.decimals).toLatin1();
        if (bytes.size() > field.width)
            throw EDatabaseError(QStringLiteral("Значение %1 не помещается в поле %2 (%3 знаков)")
                                     .arg(QString::fromLatin1(bytes), QString::fromLatin1(field.name))
                                     .arg(field.width));
        return QByteArray(field.width - bytes.size(), ' ') + bytes;
    }
    case 'D':
        if (null)
            return QByteArray(field.width, ' ');
        bytes = DateOf(value).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        break;
    case 'L': {
        if (null)
            return QByteArray(field.width, '?');
        char mark = '?';
        // Strings are judged by their first letter after trimming; an empty string stays '?'.
        // Other types go through toBool.
        if (value.metaType().id() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toUpper();
            if (s.startsWith(QLatin1Char('T')) || s.startsWith(QLatin1Char('Y')))
                mark = 'T';
            else if (s.startsWith(QLatin1Char('F')) || s.startsWith(QLatin1Char('N')))
                mark = 'F';
            else if (!s.isEmpty())
                throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(value.toString()));
        } else {
            mark = value.toBool() ? 'T' : 'F';
        }
        bytes = QByteArray(1, mark);
        break;
    }
    default:
        if (!null) {
            bytes = OemTranslate ? Codec::ToCp866(PlainText(value)) : Codec::ToCp1251(PlainText(value));
            // Embedded NULs become blanks, since the value is written with a NUL terminator in
            // SetCurrentValue.
            bytes.replace('\0', ' ');
        }
        break;
    }
    // Text longer than the field is cut to the field width; shorter results are padded on the
    // right with blanks.
    bytes.truncate(field.width);
    return bytes + QByteArray(field.width - bytes.size(), ' ');
}

void TApolloDataSet::RequireWritable() const
{
    // A closed dataset is reported before the read-only state, since m_writable is false in both
    // cases.
    if (!m_file)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!m_writable)
        throw EDatabaseError(QStringLiteral("Таблица DBF открыта только для чтения: ") +
                             QDir::toNativeSeparators(FilePath()));
}

void TApolloDataSet::SetCurrentValue(int column, const QVariant &value)
{
    RequireWritable();
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (column < 0 || column >= static_cast<int>(m_header.Fields.size()))
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(column));
    const TDbfFieldInfo &field = m_header.Fields[static_cast<size_t>(column)];
    // Encoding comes first, so a value that does not convert throws before the file is touched.
    const QByteArray bytes = EncodeField(field, value);
    // The current buffered row is mapped to its file record through m_recordNumbers.
    const int record = m_recordNumbers[static_cast<size_t>(CurrentIndex())];
    QByteArray terminated = bytes;
    terminated.append('\0');
    if (!DBFWriteAttributeDirectly(m_file->Handle, record, column, terminated.data()))
        throw EDatabaseError(
            QStringLiteral("Не удалось записать поле %1 в таблицу DBF").arg(QString::fromLatin1(field.name)));
    // The buffer gets the decoded written bytes, not the given value, so it matches the file (text
    // cut to width, numbers rounded to the field's decimals).
    TDataSet::SetCurrentValue(column, DecodeField(field, bytes.constData()));
}

void TApolloDataSet::Append()
{
    RequireWritable();
    // Fetching everything first puts the new row after all existing ones in the buffer.
    FetchAll();
    const int record = DBFGetRecordCount(m_file->Handle);
    // Writing past the last record makes the library add a blank one.
    QByteArray blank(m_header.Fields.front().width, ' ');
    // Writes a blank of the first field's width to column 0 of the record one past the last.
    if (!DBFWriteAttributeDirectly(m_file->Handle, record, 0, blank.data()))
        throw EDatabaseError(QStringLiteral("Не удалось добавить запись в таблицу DBF"));
    m_header.RecordCount = record + 1;
    // Moving m_nextRecord past the new record stops a later fetch from reading it a second time.
    m_nextRecord = record + 1;
    // The new row is built by decoding an all-blank record: numbers, dates and logical fields come
    // out NULL, and text comes out empty.
    const QByteArray bytes(m_header.RecordLength, ' ');
    QVector<QVariant> row(static_cast<int>(m_header.Fields.size()));
    for (size_t i = 0; i < m_header.Fields.size(); ++i)
        row[static_cast<int>(i)] = DecodeField(m_header.Fields[i], bytes.constData() + m_header.Fields[i].offset);
    AppendRow(std::move(row));
    m_recordNumbers.push_back(record);
    SetCurrentIndex(RecordCount() - 1);
}

void TApolloDataSet::Delete()
{
    RequireWritable();
    if (IsEmpty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int index = CurrentIndex();
    // The record is marked deleted in the file before the row and its record number are removed at
    // the same index.
    if (!DBFMarkRecordDeleted(m_file->Handle, m_recordNumbers[static_cast<size_t>(index)], 1))
        throw EDatabaseError(QStringLiteral("Не удалось удалить запись из таблицы DBF"));
    Rows().erase(Rows().begin() + index);
    m_recordNumbers.erase(m_recordNumbers.begin() + index);
    // The next record may not have been read yet.
    if (index >= RecordCount())
        FetchRows(1);
    // When the deleted row was the last one and no further record exists, the index falls back to
    // the new last row, or to 0 when nothing remains.
    SetCurrentIndex(std::max(0, std::min(index, RecordCount() - 1)));
}
