/*
 * Reads the exchange file by tracking a text path of the open elements, with a backslash after
 * each name, and comparing it with the document and record paths found during Open. Open scans
 * from the start of the file: it fills the header from text two or three levels deep, collects the
 * columns of the first record that has children, builds the table and stops. ReadRecord carries on
 * with the same scan for each later record. DocumentEnded then reads the rest of the file.
 * CountWholeFile runs its own scanner, so answering a count never moves the reading. Each failure
 * adds one line to Errors() with the file name and the scanner's reason.
 */
#include "exchange/XmlDloReader.h"

#include "exchange/Cp1251TextUnit.h"
#include "exchange/XmlDlo.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

// This is the last field of every table and holds the record element's attribute text. ColumnOf
// refuses it as a column, so a child element with this name cannot write into it.
const QString kTagAttrColumn = QStringLiteral("TAG_ATTR_");
// A document must lie under this path, so an element with the document's name outside the root is
// not taken for it.
const QString kRootPath = QStringLiteral("MAIN\\");

// The header's text elements by their path; CREATE_TIME is read apart.
// clang-format off
const struct {
    // Each path ends in a backslash because Push puts one after every name, and TakeHeaderText
    // compares whole paths, so only an element at exactly that nesting matches.
    const char *path;
    QString TSXmlDloHeader::*field;
} kHeaderTexts[] = {
    {"MAIN\\FORMAT_GUID\\",                &TSXmlDloHeader::FORMAT_GUID},
    {"MAIN\\PROTOCOL\\",                   &TSXmlDloHeader::PROTOCOL},
    {"MAIN\\VER\\",                        &TSXmlDloHeader::VER},
    {"MAIN\\CREATE_BY\\",                  &TSXmlDloHeader::CREATE_BY},
    {"MAIN\\APP_BUILD\\",                  &TSXmlDloHeader::APP_BUILD},
    {"MAIN\\TITLE\\",                      &TSXmlDloHeader::TITLE},
    {"MAIN\\ECP\\",                        &TSXmlDloHeader::ECP},
    {"MAIN\\CLEAN\\",                      &TSXmlDloHeader::CLEAN},
    {"MAIN\\SENDINFO\\HOST_GUID\\",        &TSXmlDloHeader::HOST_GUID},
    {"MAIN\\SENDINFO\\SEND_GUID\\",        &TSXmlDloHeader::SEND_GUID},
    {"MAIN\\SENDINFO\\TARGET_HOST_GUID\\", &TSXmlDloHeader::TARGET_HOST_GUID},
    {"MAIN\\SENDINFO\\PREV_SEND_GUID\\",   &TSXmlDloHeader::PREV_SEND_GUID},
    {"MAIN\\SENDINFO\\FILE_NUMBER\\",      &TSXmlDloHeader::FILE_NUMBER},
    {"MAIN\\SENDINFO\\PREV_FILE_NUMBER\\", &TSXmlDloHeader::PREV_FILE_NUMBER},
    {"MAIN\\SENDINFO\\NEXT_FILE_NUMBER\\", &TSXmlDloHeader::NEXT_FILE_NUMBER},
    {"MAIN\\SENDINFO\\PACKAGE_NUMBER\\",   &TSXmlDloHeader::PACKAGE_NUMBER},
};
// clang-format on

// A value as a column of the table holds it: cut to the column's width, and
// characters the database's code page lacks replaced.
QString ColumnValue(const QString &text)
{
    // The text is cut before the replacement, so a 2000-character value keeps its first 1024
    // characters.
    return Cp1251Text::Representable(text.left(TSXmlDloReader::kColumnSize));
}

} // namespace

// The table exists from construction, so Data() can be used before Open, although it has no fields
// yet.
TSXmlDloReader::TSXmlDloReader() : m_data(std::make_unique<TMemTable>())
{
    SetVersion(QStringLiteral("TSXmlDloReader"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
    // One slot for each level up to TXmlScanner::kMaxDepth, plus one, so Push does not reallocate
    // during a read.
    m_pathStarts.reserve(TXmlScanner::kMaxDepth + 1);
}

TSXmlDloReader::~TSXmlDloReader() = default;

void TSXmlDloReader::SetFileName(const QString &fileName)
{
    // The paths, columns and table built for the old name no longer fit, so the reader is closed
    // before the name changes.
    Close();
    m_fileName = fileName;
}

void TSXmlDloReader::SetDocumentName(const QString &documentName)
{
    Close();
    m_documentName = documentName;
}

void TSXmlDloReader::SetRecordName(const QString &recordName)
{
    Close();
    m_recordName = recordName;
}

void TSXmlDloReader::SetActive(bool value)
{
    if (value)
        Open();
    else
        Close();
}

// Every reading state goes back to that of a new reader, including a fresh table with no fields.
// m_header is left alone: Open resets the header itself.
void TSXmlDloReader::Close()
{
    m_scanner.Close();
    m_active = false;
    m_endOfData = true;
    m_recordCount = 0;
    m_recordCountKnown = false;
    m_currentRecord = 0;
    m_recordDepth = 0;
    m_insideRecord = false;
    m_path.clear();
    m_pathStarts.clear();
    m_documentPath.clear();
    m_recordPath.clear();
    m_documentNames.clear();
    m_documentNamesKnown = false;
    m_values.clear();
    m_columns.clear();
    m_openDepth = 0;
    m_data = std::make_unique<TMemTable>();
}

void TSXmlDloReader::Push(const QString &name)
{
    // Example: with m_path "MAIN\", pushing "DATAMAIN" records 5 and gives "MAIN\DATAMAIN\", and
    // Pop truncates back to 5.
    m_pathStarts.push_back(m_path.size());
    m_path += name;
    m_path += QLatin1Char('\\');
}

void TSXmlDloReader::Pop()
{
    // A Pop with nothing open leaves the path as it is instead of reading from an empty stack.
    if (m_pathStarts.empty())
        return;
    m_path.truncate(m_pathStarts.back());
    m_pathStarts.pop_back();
}

void TSXmlDloReader::CreateTable(const std::vector<QString> &columns)
{
    // Document "DS_DOC" with record "DS" gives the name "DS_DS_DOC_DS".
    m_data->Name = QStringLiteral("DS_%1_%2").arg(m_documentName, m_recordName);
    m_data->FieldDefs.clear();
    for (const QString &column : columns)
        m_data->FieldDefs.push_back(TFieldDef{column, TFieldType::String, kColumnSize});
    // The attribute column goes last because ShowRecord writes attributes to index FieldCount() -
    // 1.
    m_data->FieldDefs.push_back(TFieldDef{kTagAttrColumn, TFieldType::String, kColumnSize});
    m_data->CreateDataSet();
}

void TSXmlDloReader::ScanFailed(const QString &lead)
{
    const TXmlScanner::TError &error = m_scanner.Error();
    QString line = QStringLiteral("%1\r\n%2\r\n%3").arg(lead, m_fileName, error.reason);
    // The position is added only when the scanner reports a line above zero.
    if (error.line > 0)
        line += QStringLiteral("\r\nСтрока: %1, позиция: %2").arg(error.line).arg(error.column);
    Errors().Add(line);
}

bool TSXmlDloReader::TakeHeaderText(const QString &text)
{
    // CREATE_TIME is the one header text that can fail: text that does not read as a date-time
    // makes Open close the reader and return false.
    if (m_path == QStringLiteral("MAIN\\CREATE_TIME\\")) {
        QDateTime value;
        if (!XmlDlo::TryXmlToDateTime(text, value)) {
            Errors().Add(QStringLiteral("Ошибка чтения файла обмена:\r\n%1\r\nCREATE_TIME не читается как дата: %2")
                             .arg(m_fileName, text));
            return false;
        }
        m_header.CREATE_TIME = DateTimeConv::FromQDateTime(value);
        return true;
    }
    // Text at any other path two or three levels deep, including unknown elements, is ignored.
    for (const auto &entry : kHeaderTexts)
        if (m_path == QLatin1String(entry.path)) {
            m_header.*entry.field = ColumnValue(text);
            break;
        }
    return true;
}

bool TSXmlDloReader::Open()
{
    // An active reader is not rewound here; First does that.
    if (m_active)
        return true;
    Close();
    m_header.Reset();
    if (!m_scanner.Open(m_fileName)) {
        ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
        return false;
    }
    bool documentEntered = false;
    // Records before the first one with children: their rows are empty.
    int leafless = 0;
    std::vector<QString> columns;
    std::vector<std::pair<QString, QString>> values;
    QString attributes;
    // The first record with children ends the opening: its children are the
    // columns, and its values the first row unless empty records came first,
    // which are then read again as rows of their own.
    const auto firstRecordRead = [&]() {
        if (columns.empty()) {
            // A record without children adds no columns: it is counted and the scan goes on to the
            // next record.
            ++leafless;
            return false;
        }
        CreateTable(columns);
        m_active = true;
        // Childless records came first, so First reads the file again from its start. Each of
        // those records then becomes a row of its own, holding only its attributes.
        if (leafless > 0) {
            First();
            return true;
        }
        m_data->Append();
        m_data->Post();
        m_currentRecord = 1;
        m_endOfData = false;
        // After the record's end tag, the innermost open element is the record's parent.
        m_openDepth = m_recordDepth - 1;
        m_values.clear();
        for (const auto &[element, text] : values) {
            const int column = ColumnOf(element);
            // A child named like the attribute column gets -1 here. Open still returns true, but
            // EndOfData is set, Errors() holds the line and the row is not shown.
            if (column < 0) {
                UnknownElement(1, element);
                return true;
            }
            m_values.emplace_back(column, ColumnValue(text));
        }
        ShowRecord(attributes);
        return true;
    };
    for (;;) {
        switch (m_scanner.Read()) {
        case TXmlScanner::TPart::StartTag: {
            const QString &name = m_scanner.Name();
            const int depth = m_scanner.Depth();
            Push(name);
            // The document is the first element with this name below the root, at a depth above
            // one; later elements with the same name are not taken.
            if (m_documentPath.isEmpty() && depth > 1 && name == m_documentName && m_path.startsWith(kRootPath)) {
                documentEntered = true;
                m_documentPath = m_path;
            }
            // The record is the first element with the record name strictly inside the document.
            // From then on only elements at exactly that path count as records, so an element with
            // the same name at another depth does not.
            if (m_recordPath.isEmpty() && documentEntered && name == m_recordName && m_path != m_documentPath &&
                m_path.startsWith(m_documentPath))
                m_recordPath = m_path;
            if (!m_recordPath.isEmpty() && m_path == m_recordPath) {
                m_insideRecord = true;
                m_recordDepth = depth;
                attributes = m_scanner.Attributes();
                values.clear();
            } else if (m_insideRecord && depth == m_recordDepth + 1) {
                if (std::find(columns.begin(), columns.end(), name) == columns.end())
                    columns.push_back(name);
            }
            // Depth four lies below MAIN, DATAMAIN and DOCUMENTS; names are kept in the order
            // first met and without duplicates.
            if (depth == 4 && !m_documentNames.contains(name))
                m_documentNames << name;
            if (depth == 1 && m_path == kRootPath)
                m_header.chsm = m_scanner.Attribute(QStringLiteral("chsm"));
            // A self-closed element brings no end tag, so it is popped here, and a self-closed
            // record also ends here.
            if (m_scanner.IsEmptyElement()) {
                const bool recordEnds = m_insideRecord && m_path == m_recordPath;
                Pop();
                if (recordEnds) {
                    m_insideRecord = false;
                    if (firstRecordRead())
                        return m_active;
                }
            }
            break;
        }
        case TXmlScanner::TPart::EndTag: {
            const bool recordEnds = m_insideRecord && m_path == m_recordPath;
            Pop();
            if (recordEnds) {
                m_insideRecord = false;
                if (firstRecordRead())
                    return m_active;
            }
            break;
        }
        case TXmlScanner::TPart::Text:
            if ((m_pathStarts.size() == 2 || m_pathStarts.size() == 3) && !TakeHeaderText(m_scanner.Text())) {
                Close();
                return false;
            }
            // Text directly inside a child of the record is kept under that child's name, which is
            // the last path segment without its backslash: "...\DS\NAME\" gives "NAME".
            if (m_insideRecord && static_cast<int>(m_pathStarts.size()) == m_recordDepth + 1)
                values.emplace_back(m_path.mid(m_pathStarts.back(), m_path.size() - m_pathStarts.back() - 1),
                                    m_scanner.Text());
            break;
        case TXmlScanner::TPart::End:
            // The whole file was read without finding a record.
            m_scanner.Close();
            // The whole file was read, so the document names are complete. A file whose records
            // all lacked children also ends here, inactive and without an error.
            m_documentNamesKnown = true;
            m_endOfData = true;
            return false;
        case TXmlScanner::TPart::Error:
            ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
            // The header read before the fault survives the Close.
            const TSXmlDloHeader header = m_header;
            Close();
            m_header = header;
            return false;
        }
    }
}

void TSXmlDloReader::First()
{
    if (!m_active)
        return;
    // The table keeps its fields and is left with one blank row, which ShowRecord edits for every
    // record.
    m_data->EmptyDataSet();
    m_data->Append();
    m_data->Post();
    // The document path, record path and record depth found by Open are kept, so ReadRecord finds
    // the records from the file's start, and Next raises the count to 1 when the first record is
    // read.
    m_currentRecord = 0;
    m_endOfData = false;
    m_insideRecord = false;
    m_openDepth = 0;
    m_path.clear();
    m_pathStarts.clear();
    if (!m_scanner.Open(m_fileName)) {
        ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
        m_endOfData = true;
        return;
    }
    Next();
}

void TSXmlDloReader::Next()
{
    if (!m_active || m_endOfData)
        return;
    // The number does not move when the document ends, so it stays at the count of records read.
    if (ReadRecord())
        ++m_currentRecord;
}

void TSXmlDloReader::ShowRecord(const QString &attributes)
{
    // Each column is set once: the record's value or null.
    m_row.fill(QVariant(), m_data->FieldCount());
    for (const auto &[column, value] : m_values)
        m_row[column] = value;
    // Empty attributes leave TAG_ATTR_ null instead of an empty text.
    if (!attributes.isEmpty())
        m_row[m_data->FieldCount() - 1] = ColumnValue(attributes);
    // The whole row goes into the table's single row in one edit.
    m_data->Edit();
    for (int i = 0; i < m_row.size(); ++i)
        m_data->SetCurrentValue(i, m_row[i]);
    m_data->Post();
}

int TSXmlDloReader::ColumnOf(const QString &element)
{
    // Misses are cached as -1 as well, so each distinct element name is looked up in the table
    // once until Close clears the cache.
    auto found = m_columns.constFind(element);
    if (found == m_columns.constEnd()) {
        const TField *field = m_data->FindField(element);
        // An element of the attributes' name is no column of the record's.
        found = m_columns.insert(element, field && field->FieldName() != kTagAttrColumn ? field->Index() : -1);
    }
    return *found;
}

void TSXmlDloReader::UnknownElement(int record, const QString &element)
{
    // The record number is one-based: Open reports record 1, and ReadRecord reports the current
    // number plus one.
    Errors().Add(QStringLiteral("Ошибка чтения файла обмена:\r\n%1\r\nВ записи %2 документа %3 есть "
                                "элемент %4, которого нет в первой записи.")
                     .arg(m_fileName)
                     .arg(record)
                     .arg(m_documentName, element));
    // m_active stays true; only the reading stops.
    m_endOfData = true;
}

bool TSXmlDloReader::DocumentEnded()
{
    m_endOfData = true;
    // Next counted every record read, so the current number is the document's record count.
    m_recordCount = m_currentRecord;
    m_recordCountKnown = true;
    // The rest of the file is read all the same, building nothing: a file
    // broken after the document must not pass for a whole one.
    for (bool done = false; !done;) {
        switch (m_scanner.Read()) {
        case TXmlScanner::TPart::StartTag:
            if (m_scanner.Depth() == 4 && !m_documentNames.contains(m_scanner.Name()))
                m_documentNames << m_scanner.Name();
            break;
        case TXmlScanner::TPart::End:
            m_documentNamesKnown = true;
            done = true;
            break;
        case TXmlScanner::TPart::Error:
            ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
            done = true;
            break;
        case TXmlScanner::TPart::EndTag:
        case TXmlScanner::TPart::Text:
            break;
        }
    }
    m_scanner.Close();
    // Returns false so that Next does not count the end of the document as a record.
    return false;
}

bool TSXmlDloReader::ReadRecord()
{
    // Only the elements down to the record's depth are followed by their
    // path; below it, the depth and the name of the open child are enough.
    const int recordDepth = m_recordDepth;
    QString attributes;
    m_values.clear();
    // Leaves an element at or above the record's depth: true when that
    // ended the record (then shown), false when it ended the document.
    const auto leave = [&]() -> std::optional<bool> {
        const bool recordEnds = m_path == m_recordPath;
        const bool documentEnds = m_path == m_documentPath;
        Pop();
        if (recordEnds) {
            m_insideRecord = false;
            ShowRecord(attributes);
            return true;
        }
        if (documentEnds)
            return DocumentEnded();
        return std::nullopt;
    };
    for (;;) {
        switch (m_scanner.Read()) {
        case TXmlScanner::TPart::StartTag: {
            const int depth = m_scanner.Depth();
            // A self-closed element is already closed, so its parent is the innermost open
            // element.
            m_openDepth = m_scanner.IsEmptyElement() ? depth - 1 : depth;
            // Elements below the record's depth are not pushed; only the name of the record's
            // direct child is kept, for the text that follows it.
            if (depth > recordDepth) {
                if (depth == recordDepth + 1)
                    m_child = m_scanner.Name();
                break;
            }
            Push(m_scanner.Name());
            // An element above the record's depth means the reading has left any record.
            if (depth < recordDepth)
                m_insideRecord = false;
            // At the record's depth only the record path starts a record. A sibling with another
            // name is followed, but its children's text is not taken.
            if (depth == recordDepth && m_path == m_recordPath) {
                attributes = m_scanner.Attributes();
                m_insideRecord = true;
            }
            if (m_scanner.IsEmptyElement())
                if (const std::optional<bool> ended = leave())
                    return *ended;
            break;
        }
        case TXmlScanner::TPart::Text: {
            // Text counts only directly inside a record child. Text of deeper elements is skipped,
            // and once a grandchild's end tag restores the depth, the child's own text is taken
            // again. Example: with the record at depth 5, <NAME> at depth 6 with text "x" gives
            // NAME's column "x".
            if (!m_insideRecord || m_openDepth != recordDepth + 1)
                break;
            const int column = ColumnOf(m_child);
            if (column < 0) {
                UnknownElement(m_currentRecord + 1, m_child);
                return false;
            }
            m_values.emplace_back(column, ColumnValue(m_scanner.Text()));
            break;
        }
        case TXmlScanner::TPart::EndTag: {
            const int depth = m_scanner.Depth();
            // The scanner gives the depth of the closing element, so its parent is the innermost
            // element afterwards.
            m_openDepth = depth - 1;
            // Deeper elements were never pushed, so their end tags must not pop.
            if (depth > recordDepth)
                break;
            if (const std::optional<bool> ended = leave())
                return *ended;
            break;
        }
        case TXmlScanner::TPart::End:
            return DocumentEnded();
        case TXmlScanner::TPart::Error:
            ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
            // Data() keeps the last record shown and m_active stays true.
            m_endOfData = true;
            return false;
        }
    }
}

int TSXmlDloReader::RecordCount() const
{
    // An inactive reader has no record path, so it has nothing to count.
    if (!m_active)
        return 0;
    if (!m_recordCountKnown)
        CountWholeFile();
    return m_recordCount;
}

const QStringList &TSXmlDloReader::DocumentNames() const
{
    if (!m_documentNamesKnown)
        CountWholeFile();
    return m_documentNames;
}

void TSXmlDloReader::CountWholeFile() const
{
    // A scan of its own, so that the reading in progress stays where it is.
    // A fault of the file ends the count where it is met; the reading
    // reports the fault when it gets there.
    TXmlScanner scanner;
    QString path;
    std::vector<qsizetype> starts;
    int records = 0;
    QStringList names;
    // A file that does not open yields no records and no names, and both results are still marked
    // known.
    for (bool done = !scanner.Open(m_fileName); !done;) {
        switch (scanner.Read()) {
        case TXmlScanner::TPart::StartTag:
            starts.push_back(path.size());
            path += scanner.Name();
            path += QLatin1Char('\\');
            if (!m_recordPath.isEmpty() && path == m_recordPath)
                ++records;
            if (scanner.Depth() == 4 && !names.contains(scanner.Name()))
                names << scanner.Name();
            if (!scanner.IsEmptyElement())
                break;
            // A self-closed element is popped at once, just as its end tag would pop it.
            [[fallthrough]];
        case TXmlScanner::TPart::EndTag:
            if (!starts.empty()) {
                path.truncate(starts.back());
                starts.pop_back();
            }
            break;
        case TXmlScanner::TPart::Text:
            break;
        case TXmlScanner::TPart::End:
        case TXmlScanner::TPart::Error:
            done = true;
            break;
        }
    }
    // DocumentEnded may already have set the count, and a scan started for the names leaves that
    // count alone.
    if (!m_recordCountKnown) {
        m_recordCount = records;
        m_recordCountKnown = true;
    }
    // The names are replaced by this scan's list, in the order met.
    m_documentNames = names;
    m_documentNamesKnown = true;
}
