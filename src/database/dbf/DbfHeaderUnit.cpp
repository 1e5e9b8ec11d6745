/*
 * Reads the 32-byte file header and the field descriptors after it, and checks that the lengths
 * they state agree with each other and with the file size. Read fills the public members of
 * TDbfHeader as it goes and stops at the first check that fails, returning which one it was.
 * ProblemText turns that result into a message for the user. The helpers in the anonymous
 * namespace decode little-endian numbers and decide which version bytes and field type letters are
 * accepted.
 */
#include "database/dbf/DbfHeaderUnit.h"

#include <QFile>
#include <climits>

namespace {

constexpr int kFileHeaderSize = 32;
constexpr int kFieldDescriptorSize = 32;
constexpr char kHeaderTerminator = 0x0D;
// Visual FoxPro keeps a 263-byte link to its database after the terminator.
constexpr int kFoxProBacklink = 263;

// Little-endian 16-bit value at at: bytes 0x10 0x27 give 0x2710 = 10000. The caller keeps at + 1
// inside bytes.
quint16 Word(const QByteArray &bytes, int at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | (static_cast<quint8>(bytes[at + 1]) << 8));
}

quint32 DoubleWord(const QByteArray &bytes, int at)
{
    // Low word first, then the high word shifted up by 16.
    return static_cast<quint32>(Word(bytes, at)) | (static_cast<quint32>(Word(bytes, at + 2)) << 16);
}

// The versions whose field descriptors are 32 bytes long, as the library
// reads them (dBASE 7 uses another layout and is not among them).
bool KnownVersion(quint8 version)
{
    switch (version) {
    case 0x02:
    case 0x03:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0xE5:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

// The Visual FoxPro versions, the only ones allowed the backlink after the terminator.
bool FoxPro(quint8 version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

bool FieldType(char type)
{
    // Only upper case is tested, because Read upper-cases the stored letter before calling this.
    return (type >= 'A' && type <= 'Z') || type == '@' || type == '+';
}

} // namespace

TDbfHeader::TProblem TDbfHeader::Read(const QString &path)
{
    // Emptied first so fields of an earlier call never remain; after a failure, Fields may still
    // hold the descriptors read before the one that failed.
    Fields.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TProblem::Unreadable;
    FileSize = file.size();
    if (FileSize < kFileHeaderSize)
        return TProblem::TruncatedHeader;
    const QByteArray head = file.read(kFileHeaderSize);
    if (head.size() != kFileHeaderSize)
        return TProblem::TruncatedHeader;
    Version = static_cast<quint8>(head[0]);
    if (!KnownVersion(Version))
        return TProblem::NotDbf;
    // Kept unsigned until the last check compares it with INT_MAX.
    const quint32 records = DoubleWord(head, 4);
    HeaderLength = Word(head, 8);
    RecordLength = Word(head, 10);
    RecordCount = records;
    // A header of 32 bytes or less has no room even for the terminator.
    if (HeaderLength <= kFileHeaderSize)
        return TProblem::NoFields;
    if (HeaderLength > FileSize)
        return TProblem::TruncatedHeader;
    // Covers the descriptors, the terminator and any spare bytes after it.
    const QByteArray descriptors = file.read(HeaderLength - kFileHeaderSize);
    if (descriptors.size() != HeaderLength - kFileHeaderSize)
        return TProblem::TruncatedHeader;

    int pos = 0;
    // Starts at 1 because byte 0 of every record is the deleted mark.
    int offset = 1;
    while (pos < descriptors.size() && descriptors[pos] != kHeaderTerminator) {
        if (pos + kFieldDescriptorSize > descriptors.size())
            return TProblem::HeaderLength;
        const char *d = descriptors.constData() + pos;
        TDbfFieldInfo field;
        field.name = QByteArray(d, static_cast<int>(qstrnlen(d, 11)));
        field.type = (d[11] >= 'a' && d[11] <= 'z') ? static_cast<char>(d[11] - 'a' + 'A') : d[11];
        field.width = static_cast<quint8>(d[16]);
        field.decimals = static_cast<quint8>(d[17]);
        field.offset = offset;
        // An empty name, an unknown type or a zero width means these bytes are not a field at all.
        if (field.name.isEmpty() || !FieldType(field.type) || field.width == 0)
            return TProblem::NotDbf;
        offset += field.width;
        Fields.push_back(field);
        pos += kFieldDescriptorSize;
    }
    // The loop ran off the end without meeting the terminator.
    if (pos >= descriptors.size())
        return Fields.empty() ? TProblem::NoFields : TProblem::HeaderLength;
    if (Fields.empty())
        return TProblem::NoFields;
    // Room after the terminator for another whole descriptor means the
    // header promises fields that are not there.
    const int spare = descriptors.size() - (pos + 1);
    // Two fields give HeaderLength 32 + 64 + 1 = 97 and spare 0. A FoxPro file with its backlink
    // gives 360 and spare 263, which is accepted too.
    const bool spareFits = spare < kFieldDescriptorSize || (FoxPro(Version) && spare >= kFoxProBacklink &&
                                                            spare < kFoxProBacklink + kFieldDescriptorSize);
    if (!spareFits)
        return TProblem::HeaderLength;
    // Widths 10 and 8 give offset 19, so RecordLength must be 19.
    if (offset != RecordLength)
        return TProblem::RecordLength;
    // The product is computed in qint64 because RecordCount is qint64. For example, header 97 and
    // 100 records of 19 bytes need at least 1997 bytes.
    if (records > static_cast<quint32>(INT_MAX) || HeaderLength + RecordCount * RecordLength > FileSize)
        return TProblem::RecordsBeyondEnd;
    return TProblem::None;
}

QString TDbfHeader::ProblemText(TProblem problem)
{
    switch (problem) {
    case TProblem::None:
        return QString();
    case TProblem::Unreadable:
        return QStringLiteral("файл не удаётся прочитать");
    case TProblem::TruncatedHeader:
        return QStringLiteral("заголовок файла обрезан");
    case TProblem::NotDbf:
        return QStringLiteral("файл не является таблицей DBF");
    case TProblem::NoFields:
        return QStringLiteral("в таблице нет ни одного поля");
    case TProblem::HeaderLength:
        return QStringLiteral("длина заголовка не соответствует числу полей");
    case TProblem::RecordLength:
        return QStringLiteral("длина записи не равна сумме длин полей");
    case TProblem::RecordsBeyondEnd:
        return QStringLiteral("число записей в заголовке больше, чем помещается в файле");
    }
    // Reached only for a value that is none of the enumerators.
    return QString();
}
