/*
 * Turns a file of address rows into TAddressListRow values. Read checks the first four bytes for a
 * ZIP signature and sends the file to ReadOds (by an .ods suffix), to ReadXlsx (any other ZIP) or
 * to ReadText, then drops a header row. ReadText decodes the bytes, guesses the separator from the
 * lines and splits them with SplitFields, whose quote state carries a quoted field across line
 * breaks. The workbook readers pull the parts they need from the archive into memory with
 * ReadEntries, write each into a temporary folder for TXmlScanner, and keep only the first three
 * columns of the first sheet. Each reader stores its description in m_format, and every failure
 * goes through Fail, which leaves the reason in m_error.
 */
#include "exchange/AddressListReaderUnit.h"

#include "domain/SectorAddressImportUnit.h"
#include "exchange/XmlScannerUnit.h"
#include "foundation/CodecUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

namespace {

// A part of a workbook bigger than this is refused unread.
constexpr qint64 kMaxPartSize = qint64(128) * 1024 * 1024;
// Repeated empty cells and rows of a workbook are kept up to this many.
constexpr int kMaxRepeat = 1000;

// The fields of one text line split at sep; quotes as spreadsheets write them.
// A quoted field may run over the end of the line: open says so.
void SplitFields(const QString &line, QChar sep, QStringList &fields, QString &current, bool &open)
{
    // fields, current and open are left as they stand at the end of the line, so a caller can feed
    // the next line to finish a quoted field; the last field is never pushed here. Example with
    // ';': a;"b;c" leaves fields [a] and current b;c, which the caller then adds.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (open) {
            // Inside quotes a doubled quote stands for one quote character and a single one closes
            // the field; text after the closing quote, up to the next separator, is still
            // appended, so "ab"c reads as abc.
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    open = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"') && current.trimmed().isEmpty()) {
            // A quote opens a quoted field only at the field's start, and any blanks before it are
            // dropped; a quote in the middle of unquoted text is kept as a character.
            current.clear();
            open = true;
        } else if (c == sep) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
}

// Splits one line on its own and adds the last field. An unclosed quote just ends that field at
// the line's end, and an empty line gives one empty field.
QStringList Fields(const QString &line, QChar sep)
{
    QStringList fields;
    QString current;
    bool open = false;
    SplitFields(line, sep, fields, current, open);
    fields << current;
    return fields;
}

// True when some cell holds more than blanks; an empty list gives false.
bool HasText(const QStringList &cells)
{
    for (const QString &cell : cells)
        if (!cell.trimmed().isEmpty())
            return true;
    return false;
}

// The three columns of a row; with ',' between them, the unquoted commas of
// a house list split it further, and the rest is the house list again.
TAddressListRow RowOf(int line, QStringList cells, bool commaSeparated)
{
    TAddressListRow row;
    row.Line = line;
    row.Settlement = cells.value(0).trimmed();
    row.Street = cells.value(1).trimmed();
    // Example: the line Город,Ленина,1,3,5 splits into five cells, and the houses become 1,3,5.
    // With ';' or a tab, or in a workbook, cells past the third are dropped. Missing cells read as
    // empty strings.
    if (commaSeparated && cells.size() > 3)
        row.Houses = cells.mid(2).join(QLatin1Char(',')).trimmed();
    else
        row.Houses = cells.value(2).trimmed();
    return row;
}

// A first row of column names ("Населенный пункт; Улица; Дома").
bool IsHeader(const TAddressListRow &row)
{
    static const QStringList streetWords = {QStringLiteral("улица"), QStringLiteral("улицы"),
                                            QStringLiteral("наименование улицы")};
    const QString street = row.Street.toLower();
    const QString houses = row.Houses.toLower();
    // Any digit in the houses column marks a real row, whatever the other columns say. Otherwise
    // the row is a header when its street is one of the words above, or its houses text starts
    // with дом or номер, all compared in lower case.
    for (const QChar c : row.Houses)
        if (c.isDigit())
            return false;
    return streetWords.contains(street) || houses.startsWith(QStringLiteral("дом")) ||
           houses.startsWith(QStringLiteral("номер"));
}

// The named entries of a ZIP package, each at most kMaxPartSize.
bool ReadEntries(const QString &fileName, QHash<QString, QByteArray> &entries, const QStringList &wanted,
                 QString &error)
{
    // Only the ZIP format is enabled, and the archive is read once from start to end. An entry is
    // kept the first time its name is seen, and other entries are passed over unread. A wanted
    // entry that is absent is not an error here: callers look for it in entries.
    struct archive *reader = archive_read_new();
    archive_read_support_format_zip(reader);
    const QByteArray encoded = QFile::encodeName(fileName);
    bool ok = archive_read_open_filename(reader, encoded.constData(), 64 * 1024) == ARCHIVE_OK;
    if (!ok)
        error = QString::fromUtf8(archive_error_string(reader));
    struct archive_entry *entry = nullptr;
    while (ok) {
        const int next = archive_read_next_header(reader, &entry);
        if (next == ARCHIVE_EOF)
            break;
        // A warning still lets the entry be read; any other status stops the whole read.
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
            error = QString::fromUtf8(archive_error_string(reader));
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        if (!wanted.contains(name) || entries.contains(name))
            continue;
        QByteArray data;
        char block[64 * 1024];
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, block, sizeof block);
            if (got < 0) {
                error = QString::fromUtf8(archive_error_string(reader));
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // The size is checked before each block is added, so a part is refused as soon as it
            // would pass kMaxPartSize, before it is all in memory.
            if (data.size() + got > kMaxPartSize) {
                error = QStringLiteral("часть книги ") + name + QStringLiteral(" слишком велика");
                ok = false;
                break;
            }
            data.append(block, static_cast<qsizetype>(got));
        }
        entries.insert(name, data);
    }
    archive_read_free(reader);
    return ok;
}

// A column's number from a cell reference ("C12" is 2).
int ColumnOf(const QString &reference)
{
    // Letters count in base 26 with A as 1 and stop at the first character that is not a capital:
    // AA1 gives 27, which the final minus one turns into 26. Past 16384 the result is -1, as it is
    // when the reference starts with no capital letter; the sheet reader ignores such cells
    // because it keeps only columns 0 to 2.
    int column = 0;
    for (const QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > 16384)
            return -1;
    }
    return column - 1;
}

// A number as a spreadsheet shows it: 12 rather than 12.0.
QString NumberText(const QString &value)
{
    // 12.0 and 1e3 come back as 12 and 1000. A fraction, text that is not a number, or a magnitude
    // of 1e15 or more comes back as written.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && number == static_cast<double>(static_cast<qint64>(number)) && qAbs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return value;
}

// Writes data into the folder and opens the scanner on it.
bool OpenPart(TXmlScanner &scanner, const QTemporaryDir &folder, const QString &name, const QByteArray &data,
              QString &error)
{
    // The scanner opens a file by name, so the part is written and closed first; a short write
    // counts as a failure.
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        error = file.errorString();
        return false;
    }
    file.close();
    if (!scanner.Open(file.fileName())) {
        error = scanner.Error().reason;
        return false;
    }
    return true;
}

QString ScanError(const TXmlScanner &scanner, const QString &part)
{
    return part + QStringLiteral(": ") + scanner.Error().reason + QStringLiteral(" (строка ") +
           QString::number(scanner.Error().line) + QLatin1Char(')');
}

} // namespace

// Lets every reader step end with return Fail(...): the reason is kept for Error and false is
// passed up.
bool TAddressListReader::Fail(const QString &error)
{
    m_error = error;
    return false;
}

QString TAddressListReader::DecodeText(const QByteArray &bytes, QString *encoding)
{
    // A UTF-8 byte-order mark is cut off before decoding and is named in the encoding.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8 с BOM");
        return QString::fromUtf8(bytes.mid(3));
    }
    // Without a mark the bytes are tried as strict UTF-8; plain ASCII and an empty array pass this
    // test and are reported as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (encoding)
            *encoding = QStringLiteral("UTF-8");
        return text;
    }
    // Not UTF-8: the Windows code page such documents are written in.
    if (encoding)
        *encoding = QStringLiteral("cp1251");
    return Codec::FromCp1251(bytes);
}

QChar TAddressListReader::SniffSeparator(const QStringList &lines)
{
    // Three columns on a line score best, two (no houses) less; a tie goes
    // to the separator least likely inside a house list.
    const QChar candidates[] = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')};
    QChar best = QLatin1Char(';');
    int bestScore = 0;
    // Each candidate is scored over the first 50 non-blank lines. Only a strictly higher score
    // replaces the best, so a tie keeps the earlier candidate in tab, ';', ',' order, and a text
    // with no scoring line falls back to ';'. Example: Город;Ленина;1,3,5 scores 0 with a tab, 2
    // with ';' and also 2 with ',' (three fields there too), so ';' wins.
    for (const QChar sep : candidates) {
        int score = 0;
        int sampled = 0;
        for (const QString &line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            if (++sampled > 50)
                break;
            const qsizetype count = Fields(line, sep).size();
            // A comma line with more than three fields still scores one, since RowOf joins the
            // extra fields back into the house list.
            score += count == 3 ? 2 : count == 2 ? 1 : sep == QLatin1Char(',') && count > 3 ? 1 : 0;
        }
        if (score > bestScore) {
            best = sep;
            bestScore = score;
        }
    }
    return best;
}

bool TAddressListReader::Read(const QString &fileName, QList<TAddressListRow> &rows)
{
    rows.clear();
    m_error.clear();
    m_format.clear();
    const QFileInfo info(fileName);
    // The size comes from the file system, before any byte is read.
    if (!info.isFile())
        return Fail(QStringLiteral("Не найден файл: ") + fileName);
    if (info.size() > kMaxFileSize)
        return Fail(QStringLiteral("Файл слишком велик (больше 64 МБ): ") + fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Не удалось открыть файл: ") + fileName + QStringLiteral(": ") + file.errorString());
    const QByteArray start = file.read(4);
    file.close();
    bool read = false;
    const QString suffix = info.suffix().toLower();
    // The first four bytes decide. A ZIP signature means a workbook, with an .ods suffix choosing
    // ODS and any other suffix XLSX; every other file is read as text, whatever its suffix.
    if (start.startsWith("PK\x03\x04"))
        read = suffix == QLatin1String("ods") ? ReadOds(fileName, rows) : ReadXlsx(fileName, rows);
    else
        read = ReadText(fileName, rows);
    if (!read)
        return false;
    // Only the first row that has text is tested, since rows without text never reach the list.
    if (!rows.isEmpty() && IsHeader(rows.first()))
        rows.removeFirst();
    return true;
}

bool TAddressListReader::ReadText(const QString &fileName, QList<TAddressListRow> &rows)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Не удалось открыть файл: ") + fileName + QStringLiteral(": ") + file.errorString());
    QString encoding;
    QString text = DecodeText(file.readAll(), &encoding);
    // Line ends become LF, CRLF before lone CR, so a Windows line end does not turn into two
    // lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QChar sep = SniffSeparator(lines);
    m_format = QStringLiteral("текст, ") + encoding + QStringLiteral(", разделитель ") +
               (sep == QLatin1Char('\t') ? QStringLiteral("табуляция") : QStringLiteral("'") + sep + QLatin1Char('\''));
    QStringList fields;
    QString current;
    bool open = false;
    int first = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!open)
            first = i + 1;
        else
            current += QLatin1Char('\n');
        SplitFields(lines.at(i), sep, fields, current, open);
        // An unclosed quote on the last line is not carried further: the row ends there with what
        // was read.
        if (open && i + 1 < lines.size())
            continue;
        fields << current;
        if (HasText(fields))
            rows << RowOf(first, fields, sep == QLatin1Char(','));
        fields.clear();
        current.clear();
        open = false;
    }
    return true;
}

bool TAddressListReader::ReadXlsx(const QString &fileName, QList<TAddressListRow> &rows)
{
    m_format = QStringLiteral("книга XLSX, первый лист");
    const QString workbookName = QStringLiteral("xl/workbook.xml");
    const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString stringsName = QStringLiteral("xl/sharedStrings.xml");
    QHash<QString, QByteArray> parts;
    QString error;
    // The workbook, its relations and its shared strings are gathered in one pass; only the
    // workbook is required.
    if (!ReadEntries(fileName, parts, {workbookName, relsName, stringsName}, error) || !parts.contains(workbookName))
        return Fail(QStringLiteral("Файл не читается как книга XLSX: ") + fileName +
                    (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    QTemporaryDir folder;
    if (!folder.isValid())
        return Fail(QStringLiteral("Не удалось создать временную папку: ") + folder.errorString());

    // The first sheet of the workbook, and its part through the relations.
    TXmlScanner scanner;
    QString sheetId;
    if (!OpenPart(scanner, folder, QStringLiteral("workbook.xml"), parts.value(workbookName), error))
        return Fail(QStringLiteral("Книга XLSX: ") + error);
    // Only the first sheet element is looked at, and only its r:id. With no id or no relations
    // part, the usual sheet1.xml path is used.
    for (TXmlScanner::TPart part = scanner.Read(); part != TXmlScanner::TPart::End; part = scanner.Read()) {
        if (part == TXmlScanner::TPart::Error)
            return Fail(ScanError(scanner, workbookName));
        if (part == TXmlScanner::TPart::StartTag && scanner.Name() == QLatin1String("sheet")) {
            sheetId = scanner.Attribute(QStringLiteral("r:id"));
            break;
        }
    }
    scanner.Close();
    QString sheetName = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!sheetId.isEmpty() && parts.contains(relsName)) {
        if (!OpenPart(scanner, folder, QStringLiteral("rels.xml"), parts.value(relsName), error))
            return Fail(QStringLiteral("Книга XLSX: ") + error);
        for (TXmlScanner::TPart part = scanner.Read(); part != TXmlScanner::TPart::End; part = scanner.Read()) {
            if (part == TXmlScanner::TPart::Error)
                return Fail(ScanError(scanner, relsName));
            if (part == TXmlScanner::TPart::StartTag && scanner.Name() == QLatin1String("Relationship") &&
                scanner.Attribute(QStringLiteral("Id")) == sheetId) {
                const QString target = scanner.Attribute(QStringLiteral("Target"));
                // A target that begins with / is taken from the package root and any other is
                // taken relative to xl/: worksheets/sheet2.xml becomes xl/worksheets/sheet2.xml.
                sheetName = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                break;
            }
        }
        scanner.Close();
    }

    QStringList strings;
    if (parts.contains(stringsName)) {
        if (!OpenPart(scanner, folder, QStringLiteral("strings.xml"), parts.value(stringsName), error))
            return Fail(QStringLiteral("Книга XLSX: ") + error);
        // Each si element starts a new string at the next index, which is the number a cell of
        // type s holds. The text of all its t elements is joined, so rich-text runs make one
        // string. phonetic counts the open rPh elements, whose text is left out; an empty rPh adds
        // nothing to the count, and an empty t does not start text.
        bool inText = false;
        int phonetic = 0;
        for (TXmlScanner::TPart part = scanner.Read(); part != TXmlScanner::TPart::End; part = scanner.Read()) {
            if (part == TXmlScanner::TPart::Error)
                return Fail(ScanError(scanner, stringsName));
            const QString &name = scanner.Name();
            if (part == TXmlScanner::TPart::StartTag) {
                if (name == QLatin1String("si"))
                    strings << QString();
                else if (name == QLatin1String("rPh"))
                    phonetic += scanner.IsEmptyElement() ? 0 : 1;
                else if (name == QLatin1String("t"))
                    inText = !scanner.IsEmptyElement();
            } else if (part == TXmlScanner::TPart::EndTag) {
                if (name == QLatin1String("t"))
                    inText = false;
                else if (name == QLatin1String("rPh"))
                    --phonetic;
            } else if (part == TXmlScanner::TPart::Text && inText && phonetic == 0 && !strings.isEmpty()) {
                strings.last() += scanner.Text();
            }
        }
        scanner.Close();
    }

    QHash<QString, QByteArray> sheet;
    // The archive is opened a second time for the sheet, because the sheet's name is known only
    // after the relations have been read.
    if (!ReadEntries(fileName, sheet, {sheetName}, error) || !sheet.contains(sheetName))
        return Fail(QStringLiteral("В книге XLSX нет первого листа: ") + fileName);
    if (!OpenPart(scanner, folder, QStringLiteral("sheet.xml"), sheet.value(sheetName), error))
        return Fail(QStringLiteral("Книга XLSX: ") + error);
    int rowNumber = 0;
    QStringList cells;
    int column = -1;
    QString type;
    bool inValue = false;
    for (TXmlScanner::TPart part = scanner.Read(); part != TXmlScanner::TPart::End; part = scanner.Read()) {
        if (part == TXmlScanner::TPart::Error)
            return Fail(ScanError(scanner, sheetName));
        const QString &name = scanner.Name();
        if (part == TXmlScanner::TPart::StartTag) {
            if (name == QLatin1String("row")) {
                // A row's r attribute is its 1-based number; without a usable one the row follows
                // the last.
                const int given = scanner.Attribute(QStringLiteral("r")).toInt();
                rowNumber = given > 0 ? given : rowNumber + 1;
                cells.clear();
                column = -1;
                if (scanner.IsEmptyElement())
                    cells.clear();
            } else if (name == QLatin1String("c")) {
                const QString reference = scanner.Attribute(QStringLiteral("r"));
                // A cell without a reference takes the next column. Its type stays in force for
                // the text of its v element or inline t element.
                column = reference.isEmpty() ? column + 1 : ColumnOf(reference);
                type = scanner.Attribute(QStringLiteral("t"));
            } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
                inValue = !scanner.IsEmptyElement();
            }
        } else if (part == TXmlScanner::TPart::EndTag) {
            if (name == QLatin1String("v") || name == QLatin1String("t")) {
                inValue = false;
            } else if (name == QLatin1String("row")) {
                if (HasText(cells))
                    rows << RowOf(rowNumber, cells, false);
                cells.clear();
            }
        } else if (part == TXmlScanner::TPart::Text && inValue && column >= 0 && column < 3) {
            QString value = scanner.Text();
            if (type == QLatin1String("s"))
                value = strings.value(value.toInt());
            else if (type.isEmpty() || type == QLatin1String("n"))
                value = NumberText(value);
            // Columns missing before this one are filled with empty strings so the value lands at
            // its index. Text is appended, so a value split over several text parts stays whole.
            while (cells.size() <= column)
                cells << QString();
            cells[column] += value;
        }
    }
    return true;
}

bool TAddressListReader::ReadOds(const QString &fileName, QList<TAddressListRow> &rows)
{
    m_format = QStringLiteral("книга ODS, первый лист");
    const QString contentName = QStringLiteral("content.xml");
    QHash<QString, QByteArray> parts;
    QString error;
    if (!ReadEntries(fileName, parts, {contentName}, error) || !parts.contains(contentName))
        return Fail(QStringLiteral("Файл не читается как книга ODS: ") + fileName +
                    (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    QTemporaryDir folder;
    if (!folder.isValid())
        return Fail(QStringLiteral("Не удалось создать временную папку: ") + folder.errorString());
    TXmlScanner scanner;
    if (!OpenPart(scanner, folder, contentName, parts.value(contentName), error))
        return Fail(QStringLiteral("Книга ODS: ") + error);
    // tables counts table elements: nothing before the first is used, and the scan stops when a
    // second one opens.
    int tables = 0;
    int rowNumber = 0;
    int rowRepeat = 1;
    QStringList cells;
    int cellRepeat = 1;
    int paragraphs = 0;
    bool inCell = false;
    for (TXmlScanner::TPart part = scanner.Read(); part != TXmlScanner::TPart::End; part = scanner.Read()) {
        if (part == TXmlScanner::TPart::Error)
            return Fail(ScanError(scanner, contentName));
        const QString &name = scanner.Name();
        if (part == TXmlScanner::TPart::StartTag) {
            if (name == QLatin1String("table:table") && ++tables > 1)
                break;
            if (tables != 1)
                continue;
            if (name == QLatin1String("table:table-row")) {
                cells.clear();
                // A missing or zero repeat count reads as 1. A self-closing row element has no
                // cells and only moves the row count on by its repeats.
                rowRepeat = qBound(1, scanner.Attribute(QStringLiteral("table:number-rows-repeated")).toInt(),
                                   kMaxRepeat * 1000);
                if (scanner.IsEmptyElement())
                    rowNumber += rowRepeat;
            } else if (name == QLatin1String("table:table-cell") || name == QLatin1String("table:covered-table-cell")) {
                // Each cell adds one entry. Its repeats are copied when it closes, or added empty
                // here for a self-closing cell, but only until the row has three cells, so a blank
                // cell repeated 1000 times adds at most two more. Example: a cell repeated twice
                // that holds X gives X, X.
                cellRepeat =
                    qBound(1, scanner.Attribute(QStringLiteral("table:number-columns-repeated")).toInt(), kMaxRepeat);
                cells << QString();
                paragraphs = 0;
                inCell = !scanner.IsEmptyElement();
                if (!inCell)
                    for (int i = 1; i < cellRepeat && cells.size() < 3; ++i)
                        cells << QString();
            } else if (name == QLatin1String("text:p") && inCell && paragraphs++ > 0) {
                cells.last() += QLatin1Char('\n');
            }
        } else if (part == TXmlScanner::TPart::EndTag && tables == 1) {
            if (name == QLatin1String("table:table-cell") || name == QLatin1String("table:covered-table-cell")) {
                inCell = false;
                for (int i = 1; i < cellRepeat && cells.size() < 3; ++i)
                    cells << cells.last();
            } else if (name == QLatin1String("table:table-row")) {
                // rowNumber becomes this row's 1-based number, then moves past its copies. A row
                // repeated 3 times that starts as row 5 is read once, as row 5, and the next row
                // is numbered 8.
                rowNumber += 1;
                if (HasText(cells))
                    rows << RowOf(rowNumber, cells, false);
                // A repeated row with text is rare; its copies say the same.
                rowNumber += rowRepeat - 1;
                cells.clear();
            }
        } else if (part == TXmlScanner::TPart::Text && inCell && !cells.isEmpty()) {
            cells.last() += scanner.Text();
        }
    }
    return true;
}
