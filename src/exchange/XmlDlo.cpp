/*
 * Finishes, seals and checks the exchange XML files and converts dates between their text and
 * program values. FinishFile sets the order: the writer's documents and stream are closed, then
 * SealFile hashes the file and writes the checksum into the root start tag, then the file is
 * validated against the XSD of its protocol from the templates folder. The hash covers only the
 * bytes between the root start tag and the root end tag, with white space and control bytes
 * dropped. TDigestWindow picks these bytes out in one streaming pass, and WalkDigestInput feeds
 * them either to a file or to the hash. Because the root start tag lies outside that window,
 * sealing leaves the checksum unchanged.
 */
#include "exchange/XmlDlo.h"

#include "exchange/SecHash.h"
#include "exchange/XmlDloWriter.h"
#include "exchange/XmlScannerUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/FileErrorUnit.h"
#include "foundation/ProgramFolderUnit.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

namespace {

// clang-format off
const struct {
    // Matched exactly against the writer's header protocol; the schema file name is appended to
    // SchemaFolder().
    const char *protocol;
    const char *formatGuid;
    const char *schemaFile;
} kProtocols[] = {
    {"POLYCLINIC_REESTR", "{D619D0D5-7430-4840-9E35-C15BC1EF0E3D}", "kestro_receptlpu.xsd"},
    {"DECLAR_UNION",      "{21D02CE5-B2FA-4978-9ADB-08D1100020DA}", "kestro_decuni.xsd"},
    {"DECLAR_REESTR",     "{E692A1CD-2FB5-439B-89A2-1281AEC00447}", "kestro_declar.xsd"},
    {"SECTORS_REESTR",    "{55183CB8-6582-498C-925A-A6162F89048A}", "kestro_sectors.xsd"},
    {"RLPENS_REESTR",     "{0BC0B6C4-B33A-4D20-9C57-EE0691DB5428}", "kestro_rlpens.xsd"},
    {"APPL_REESTR",       "{E906EC3A-8760-4017-AEF0-7A170C90C208}", "kestro_appl.xsd"},
};

// Columns that name the end of something: empty, they mean "no end yet".
const char *const kEndDateColumns[] = {"DATE_E", "DATE_EP", "DATE_EL", "DE_EDV", "DATE_RSE", "DATE_ETN", "DATE_END"};
// clang-format on

QString Number(int value, int width)
{
    // Zero-padded decimal: Number(7, 2) gives "07"; a value wider than width is not cut, so
    // Number(12345, 4) gives "12345".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

void SetError(QString *error, const QString &text)
{
    // A null error means the caller wants no reason.
    if (error)
        *error = text;
}

// The window of the file the checksum covers, found and filtered in one
// pass over its bytes: after the first ">" that follows the first "<MAIN",
// up to the first "</MAIN" after it; only bytes above 32 are kept.
class TDigestWindow {
public:
    // The phase and partial matches survive between calls, so a tag split across two chunks is
    // still found. Once Done, the rest of the data is ignored.
    void Feed(const char *data, qint64 size, QByteArray &out)
    {
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            switch (m_phase) {
            case TPhase::FindRoot:
                if (Match(m_rootOpen, c))
                    m_phase = TPhase::FindTagEnd;
                break;
            case TPhase::FindTagEnd:
                // This is the ">" that closes the "<MAIN..." start tag with its attributes; the
                // tag's own bytes are never copied.
                if (c == '>')
                    m_phase = TPhase::Copy;
                break;
            case TPhase::Copy:
                CopyByte(c, out);
                break;
            case TPhase::Done:
                return;
            }
        }
    }
    bool Done() const { return m_phase == TPhase::Done; }
    // A file without a root end tag: what was held back as its beginning
    // is content after all.
    void Finish(QByteArray &out)
    {
        // An unfinished "</MAI..." at the end of the file is released as content. Those bytes are
        // not white space, so they need no filtering.
        if (m_phase == TPhase::Copy)
            out.append(m_rootClose.pattern.constData(), m_rootClose.matched);
        m_rootClose.matched = 0;
    }

private:
    enum class TPhase { FindRoot, FindTagEnd, Copy, Done };
    struct TMatcher {
        QByteArray pattern;
        int matched = 0;
    };

    // Both patterns begin with the one "<" they hold, so a mismatch can only
    // restart a match at the byte itself.
    static bool Match(TMatcher &m, char c)
    {
        // A mismatch restarts at 1 only when the byte is itself "<". For "<</MAIN", the second "<"
        // fails against "/" but restarts the match, and the rest then completes. The count is
        // reset after a full match.
        if (c == m.pattern[m.matched])
            ++m.matched;
        else
            m.matched = c == m.pattern[0] ? 1 : 0;
        if (m.matched < m.pattern.size())
            return false;
        m.matched = 0;
        return true;
    }

    void CopyByte(char c, QByteArray &out)
    {
        // before is how many bytes of "</MAIN" are being held back and not yet copied.
        const int before = m_rootClose.matched;
        if (Match(m_rootClose, c)) {
            m_phase = TPhase::Done;
            return;
        }
        // The bytes held back as a possible "</MAIN" belong to the content
        // after all (none of them is white space).
        if (m_rootClose.matched <= before) {
            out.append(m_rootClose.pattern.constData(), before);
            // When matched is 1 the byte is a fresh "<" that is still held. Bytes are compared
            // unsigned, so CP1251 letters above 127 are kept.
            if (m_rootClose.matched == 0 && static_cast<unsigned char>(c) > 32)
                out.append(c);
        }
    }

    TPhase m_phase = TPhase::FindRoot;
    TMatcher m_rootOpen{QByteArrayLiteral("<MAIN")};
    TMatcher m_rootClose{QByteArrayLiteral("</MAIN")};
};

// SchemaFailed means the schema itself could not be loaded; Invalid means the file broke it.
enum class TValidity { Valid, Invalid, SchemaFailed };

// Returns the 1-based line for error messages, decoded from CP1251. It returns empty for a
// non-positive number or a file that will not open, and the last line read when the file is
// shorter.
QString LineOfFile(const QString &path, int lineNumber)
{
    QFile file(path);
    if (lineNumber <= 0 || !file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line;
    for (int n = 1; n <= lineNumber && !file.atEnd(); ++n) {
        // A line is cut at 4 KB: enough to recognise it, never a whole file.
        line = file.readLine(4096);
        // The rest of an over-long line is skipped byte by byte, so the next readLine starts on
        // the next line.
        if (!line.endsWith('\n'))
            while (!file.atEnd() && file.read(1) != QByteArrayLiteral("\n")) {
            }
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return Codec::FromCp1251(line);
}

TValidity Validate(const QString &xmlPath, const QString &schemaPath, QString &errorText)
{
    errorText.clear();
    const XmlDlo::TSchemaVerdict verdict = XmlDlo::CheckBySchema(xmlPath, schemaPath);
    if (verdict.valid)
        return TValidity::Valid;
    // Without a loaded schema there is no position to report, only the reason.
    if (!verdict.schemaLoaded) {
        errorText = verdict.reason;
        return TValidity::SchemaFailed;
    }
    // The reason, the line and column, the text of that line and the file's URL.
    errorText = QStringLiteral("%1\r\nСтрока: %2, позиция: %3\r\nТекст: %4\r\nurl: %5")
                    .arg(verdict.reason)
                    .arg(verdict.line)
                    .arg(verdict.column)
                    .arg(LineOfFile(xmlPath, verdict.line), XmlDlo::FileUrl(xmlPath));
    return TValidity::Invalid;
}

} // namespace

namespace XmlDlo {

bool WriteDocument(TSXmlDloWriter &writer, TDataSet &dataSet, const QString &documentName)
{
    // CurrentDocument is set before the records are written; the result is always true.
    writer.CurrentDocument = documentName;
    writer.WriteRecords(dataSet, documentName, nullptr, false);
    return true;
}

bool FinishFile(TSXmlDloWriter &writer, const QString &fileName)
{
    writer.CloseDocuments();
    // The stream must be closed before sealing, so that SealFile reads and rewrites the complete
    // file on disk.
    if (!writer.CloseStream())
        return false;
    QString error;
    // Sealing comes before validation, so the file that is checked already carries its final root
    // tag.
    const QString chsm = SealFile(fileName, &error);
    if (chsm.isEmpty()) {
        writer.Errors().Add(error);
        return false;
    }
    // The checksum is kept in the header for the caller.
    writer.Header.chsm = chsm;
    QString formatGuid;
    QString schemaPath;
    // An unknown protocol fails after the file has already been sealed.
    if (!GetProtocolInfo(writer.Header.PROTOCOL, formatGuid, schemaPath)) {
        writer.Errors().Add(QStringLiteral("Неизвестный протокол файла обмена: \"%1\"").arg(writer.Header.PROTOCOL));
        return false;
    }
    switch (Validate(fileName, schemaPath, error)) {
    case TValidity::Valid:
        return true;
    case TValidity::Invalid:
        // Only a mismatch shows the message box; a schema that failed to load is only recorded
        // among the writer's errors.
        TClassCFDialog::ShowErrorBox(SchemaMismatch());
        writer.Errors().Add(SchemaMismatch() + QStringLiteral("\r\n") + error);
        return false;
    case TValidity::SchemaFailed:
        writer.Errors().Add(error);
        return false;
    }
    // Reached only for a value outside the three handled above.
    return false;
}

QString SchemaMismatch()
{
    return QStringLiteral("В XML-файле обнаружены несоответствия XSD-схеме!");
}

QString FileUrl(const QString &path)
{
    // Only "%20" is turned back into a space; other escapes stay.
    QString url = QUrl::fromLocalFile(path).toString();
    url.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return url;
}

QString SchemaFolder()
{
    return TemplatesFolder();
}

bool GetProtocolInfo(const QString &protocol, QString &formatGuid, QString &schemaPath)
{
    // Linear, case-sensitive search. On a miss both outputs are cleared, so GetFormatGuid and
    // GetSchemaFile return empty strings for an unknown protocol.
    for (const auto &entry : kProtocols)
        if (protocol == QLatin1String(entry.protocol)) {
            formatGuid = QLatin1String(entry.formatGuid);
            schemaPath = SchemaFolder() + QLatin1String(entry.schemaFile);
            return true;
        }
    formatGuid.clear();
    schemaPath.clear();
    return false;
}

QString GetFormatGuid(const QString &protocol)
{
    QString formatGuid;
    QString schemaPath;
    GetProtocolInfo(protocol, formatGuid, schemaPath);
    return formatGuid;
}

QString GetSchemaFile(const QString &protocol)
{
    QString formatGuid;
    QString schemaPath;
    GetProtocolInfo(protocol, formatGuid, schemaPath);
    return schemaPath;
}

// The file counts as valid only when the scanner reaches End without reporting Error. A failed
// Open also takes the reason and position from the scanner's error.
TSchemaVerdict CheckBySchema(const QString &xmlPath, const QString &schemaPath)
{
    TSchemaVerdict verdict;
    TXmlScanner scanner;
    if (!scanner.LoadSchema(schemaPath)) {
        verdict.reason = scanner.Error().reason;
        return verdict;
    }
    verdict.schemaLoaded = true;
    if (scanner.Open(xmlPath)) {
        for (;;) {
            const TXmlScanner::TPart part = scanner.Read();
            if (part == TXmlScanner::TPart::End) {
                verdict.valid = true;
                return verdict;
            }
            if (part == TXmlScanner::TPart::Error)
                break;
        }
    }
    const TXmlScanner::TError &error = scanner.Error();
    verdict.reason = error.reason;
    verdict.line = error.line;
    verdict.column = error.column;
    return verdict;
}

bool ValidateBySchema(const QString &xmlPath, const QString &schemaPath, QString &errorText)
{
    return Validate(xmlPath, schemaPath, errorText) == TValidity::Valid;
}

} // namespace XmlDlo

namespace {

// The file's bytes as the digest rule takes them, handed to sink piece by
// piece; false with the reason when the file cannot be read or sink fails.
bool WalkDigestInput(const QString &fileName, const std::function<bool(const QByteArray &)> &sink, QString *error)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("Не удается открыть файл:\r\n%1\r\n%2").arg(fileName, FileErrors::Text(in)));
        return false;
    }
    TDigestWindow window;
    // Chunks of 1 MB. The filtered output of a chunk is never longer than the chunk, plus at most
    // the few bytes Finish releases.
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    QByteArray filtered;
    filtered.reserve(chunk.size());
    // The loop stops at the root end tag without reading the rest of the file, or at end of file.
    while (!window.Done()) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0) {
            SetError(error, QStringLiteral("Ошибка чтения файла:\r\n%1\r\n%2").arg(fileName, FileErrors::Text(in)));
            return false;
        }
        filtered.clear();
        // At end of file Finish releases any held-back bytes; Feed then gets zero bytes and adds
        // nothing.
        if (got == 0)
            window.Finish(filtered);
        window.Feed(chunk.constData(), got, filtered);
        // The sink is called for every chunk, even when nothing passed the filter.
        if (!sink(filtered))
            return false;
        if (got == 0)
            break;
    }
    return true;
}

} // namespace

namespace XmlDlo {

bool BuildDigestInput(const QString &fileName, const QString &outputName, QString *error)
{
    // The output is truncated first, so it holds exactly the bytes that FileChecksum would hash.
    QFile out(outputName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        SetError(error, QStringLiteral("Не удается создать файл:\r\n%1\r\n%2").arg(outputName, FileErrors::Text(out)));
        return false;
    }
    // A short write counts as failure.
    const auto write = [&](const QByteArray &bytes) {
        if (out.write(bytes) == bytes.size())
            return true;
        SetError(error, QStringLiteral("Ошибка записи файла:\r\n%1\r\n%2").arg(outputName, FileErrors::Text(out)));
        return false;
    };
    if (!WalkDigestInput(fileName, write, error))
        return false;
    if (!out.flush()) {
        SetError(error, QStringLiteral("Ошибка записи файла:\r\n%1\r\n%2").arg(outputName, FileErrors::Text(out)));
        return false;
    }
    return true;
}

// Returns an empty string on failure, with the reason in error.
QString FileChecksum(const QString &fileName, QString *error)
{
    // The digest input is hashed as it is read: no copy of it on the disk.
    TSecHash hash;
    const auto add = [&hash](const QByteArray &bytes) {
        hash.Add(bytes);
        return true;
    };
    if (!WalkDigestInput(fileName, add, error))
        return QString();
    return hash.Result().ToHex();
}

QString SealFile(const QString &fileName, QString *error)
{
    // The hash is taken before the tag is rewritten. This is sound because the root start tag lies
    // outside the digest window, so the checksum does not depend on the tag's contents.
    const QString checksum = FileChecksum(fileName, error);
    if (checksum.isEmpty())
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite)) {
        SetError(error, QStringLiteral("Не удается открыть файл:\r\n%1\r\n%2").arg(fileName, FileErrors::Text(file)));
        return QString();
    }
    // Only a root start tag of the right length is rewritten: anything else
    // there means the file is not one this writer made, and stays untouched.
    const QByteArray placeholder =
        QByteArrayLiteral("<") + TSXmlDloWriter::RootTag(TSXmlDloHeader::ChsmPlaceholder()).toLatin1() + '>';
    QByteArray current;
    if (file.seek(kRootTagOffset))
        current = file.read(kRootTagLength);
    // The root tag must be exactly kRootTagLength bytes at kRootTagOffset. It must begin with the
    // first 12 bytes of the placeholder tag and end with "\">".
    if (current.size() != kRootTagLength || !current.startsWith(placeholder.left(12)) || !current.endsWith("\">")) {
        SetError(error, QStringLiteral("В файле нет корневого элемента на своем месте:\r\n%1").arg(fileName));
        return QString();
    }
    const QByteArray sealed = QByteArrayLiteral("<") + TSXmlDloWriter::RootTag(checksum).toLatin1() + '>';
    // The sealed tag overwrites the placeholder in place, at the same offset.
    if (!file.seek(kRootTagOffset) || file.write(sealed) != sealed.size() || !file.flush()) {
        SetError(error, QStringLiteral("Ошибка записи файла:\r\n%1\r\n%2").arg(fileName, FileErrors::Text(file)));
        return QString();
    }
    return checksum;
}

QString DateToXml(const QDate &value)
{
    // The year is padded to 4 digits, the month and day to 2, so month 3 becomes "03".
    return QStringLiteral("%1-%2-%3").arg(Number(value.year(), 4), Number(value.month(), 2), Number(value.day(), 2));
}

QString DateTimeToXml(const QDateTime &value)
{
    const QTime time = value.time();
    // Whole seconds only, with no fraction or time zone.
    return QStringLiteral("%1T%2:%3:%4")
        .arg(DateToXml(value.date()), Number(time.hour(), 2), Number(time.minute(), 2), Number(time.second(), 2));
}

QString DateToXml(TDateTime value)
{
    return DateToXml(DateTimeConv::ToQDate(value));
}

QString DateTimeToXml(TDateTime value)
{
    return DateTimeToXml(DateTimeConv::ToQDateTime(value));
}

QString ColumnDateText(const QDateTime &value)
{
    // A value at exactly midnight is written as a date alone.
    if (value.time() == QTime(0, 0))
        return DateToXml(value.date());
    return DateTimeToXml(value);
}

QString EmptyDateText(const QString &columnName)
{
    // End-date columns are matched ignoring case and get the far-future text; every other column
    // gets the far-past one.
    for (const char *name : kEndDateColumns)
        if (columnName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("2222-01-01");
    return QStringLiteral("1900-01-01");
}

bool TryXmlToDateTime(const QString &text, QDateTime &value)
{
    // Accepts a date with 1- or 2-digit month and day, optionally followed by hours and minutes,
    // with optional seconds.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?: (\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    QString s = text.trimmed();
    const qsizetype t = s.indexOf(QLatin1Char('T'));
    // Only the first "T" is turned into the space the pattern expects.
    if (t >= 0)
        s[t] = QLatin1Char(' ');
    const QRegularExpressionMatch m = form.match(s);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing seconds give an empty capture, and toInt turns that into 0.
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Matching the pattern is not enough: month 13 or day 32 is rejected here.
    if (!date.isValid() || !time.isValid())
        return false;
    value = QDateTime(date, time);
    return true;
}

bool TryXmlToDate(const QString &text, QDate &value)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // value is assigned even when the date is invalid; the result then is false.
    value = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return value.isValid();
}

TDateTime XmlToDateTime(const QString &text)
{
    QDateTime value;
    // Unlike the Try forms, a bad text throws EConvertError.
    if (!TryXmlToDateTime(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return DateTimeConv::FromQDateTime(value);
}

TDateTime XmlToDate(const QString &text)
{
    QDate value;
    if (!TryXmlToDate(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return DateTimeConv::FromQDate(value);
}

} // namespace XmlDlo
