#include "exchange/XmlDloReader.h"

#include "exchange/Cp1251TextUnit.h"
#include "exchange/XmlDlo.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kTagAttrColumn = QStringLiteral("TAG_ATTR_");
const QString kRootPath = QStringLiteral("MAIN\\");

// The header's text elements by their path; CREATE_TIME is read apart.
// clang-format off
const struct {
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
    return Cp1251Text::Representable(text.left(TSXmlDloReader::kColumnSize));
}

} // namespace

TSXmlDloReader::TSXmlDloReader() : m_data(std::make_unique<TMemTable>())
{
    SetVersion(QStringLiteral("TSXmlDloReader"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
    m_pathStarts.reserve(TXmlScanner::kMaxDepth + 1);
}

TSXmlDloReader::~TSXmlDloReader() = default;

void TSXmlDloReader::SetFileName(const QString &fileName)
{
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

void TSXmlDloReader::Close()
{
    m_scanner.Close();
    m_active = false;
    m_endOfData = true;
    m_recordCount = 0;
    m_currentRecord = 0;
    m_recordDepth = 0;
    m_insideRecord = false;
    m_path.clear();
    m_pathStarts.clear();
    m_documentPath.clear();
    m_recordPath.clear();
    m_documentNames.clear();
    m_data = std::make_unique<TMemTable>();
}

void TSXmlDloReader::Push(const QString &name)
{
    m_pathStarts.push_back(m_path.size());
    m_path += name;
    m_path += QLatin1Char('\\');
}

void TSXmlDloReader::Pop()
{
    if (m_pathStarts.empty())
        return;
    m_path.truncate(m_pathStarts.back());
    m_pathStarts.pop_back();
}

void TSXmlDloReader::CreateTable(const std::vector<QString> &columns)
{
    m_data->Name = QStringLiteral("DS_%1_%2").arg(m_documentName, m_recordName);
    m_data->FieldDefs.clear();
    for (const QString &column : columns)
        m_data->FieldDefs.push_back(TFieldDef{column, TFieldType::String, kColumnSize});
    m_data->FieldDefs.push_back(TFieldDef{kTagAttrColumn, TFieldType::String, kColumnSize});
    m_data->CreateDataSet();
}

void TSXmlDloReader::ScanFailed(const QString &lead)
{
    const TXmlScanner::TError &error = m_scanner.Error();
    QString line = QStringLiteral("%1\r\n%2\r\n%3").arg(lead, m_fileName, error.reason);
    if (error.line > 0)
        line += QStringLiteral("\r\nСтрока: %1, позиция: %2").arg(error.line).arg(error.column);
    Errors().Add(line);
}

bool TSXmlDloReader::TakeHeaderText(const QString &text)
{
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
    for (const auto &entry : kHeaderTexts)
        if (m_path == QLatin1String(entry.path)) {
            m_header.*entry.field = ColumnValue(text);
            break;
        }
    return true;
}

bool TSXmlDloReader::Open()
{
    if (m_active)
        return true;
    Close();
    m_header.Reset();
    if (!m_scanner.Open(m_fileName)) {
        ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
        return false;
    }
    bool documentEntered = false;
    bool structureKnown = false;
    bool tableCreated = false;
    std::vector<QString> columns;
    for (bool done = false; !done;) {
        switch (m_scanner.Read()) {
        case TXmlScanner::TPart::StartTag: {
            const QString name = m_scanner.Name();
            const int depth = m_scanner.Depth();
            Push(name);
            if (m_documentPath.isEmpty() && depth > 1 && name == m_documentName && m_path.startsWith(kRootPath)) {
                documentEntered = true;
                m_documentPath = m_path;
            }
            if (m_recordPath.isEmpty() && documentEntered && name == m_recordName && m_path != m_documentPath &&
                m_path.startsWith(m_documentPath))
                m_recordPath = m_path;
            if (!m_recordPath.isEmpty() && m_path == m_recordPath) {
                ++m_recordCount;
                m_insideRecord = true;
                m_recordDepth = depth;
                if (structureKnown && !tableCreated) {
                    CreateTable(columns);
                    tableCreated = true;
                }
            } else if (!tableCreated && m_insideRecord && depth == m_recordDepth + 1) {
                structureKnown = true;
                if (std::find(columns.begin(), columns.end(), name) == columns.end())
                    columns.push_back(name);
            }
            if (depth == 4 && !m_documentNames.contains(name))
                m_documentNames << name;
            if (depth == 1 && m_path == kRootPath)
                m_header.chsm = m_scanner.Attribute(QStringLiteral("chsm"));
            if (m_scanner.IsEmptyElement()) {
                if (m_path == m_recordPath)
                    m_insideRecord = false;
                Pop();
            }
            break;
        }
        case TXmlScanner::TPart::EndTag:
            // Leaving the record ends its columns: the children of later
            // documents at the same depth are none of its business.
            if (m_path == m_recordPath)
                m_insideRecord = false;
            Pop();
            break;
        case TXmlScanner::TPart::Text:
            if ((m_pathStarts.size() == 2 || m_pathStarts.size() == 3) && !TakeHeaderText(m_scanner.Text())) {
                Close();
                return false;
            }
            break;
        case TXmlScanner::TPart::End:
            done = true;
            break;
        case TXmlScanner::TPart::Error:
            ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
            const TSXmlDloHeader header = m_header;
            Close();
            m_header = header;
            return false;
        }
    }
    if (structureKnown && !tableCreated) {
        CreateTable(columns);
        tableCreated = true;
    }
    m_scanner.Close();
    if (!tableCreated) {
        m_endOfData = true;
        return false;
    }
    m_active = true;
    First();
    return m_active;
}

void TSXmlDloReader::First()
{
    if (!m_data->Active())
        return;
    m_data->EmptyDataSet();
    m_data->Append();
    m_data->Post();
    m_currentRecord = 0;
    m_endOfData = false;
    m_insideRecord = false;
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
    if (!m_active || m_currentRecord > m_recordCount)
        return;
    if (m_currentRecord == m_recordCount)
        m_endOfData = true;
    else
        ++m_currentRecord;
    if (m_endOfData)
        return;
    m_data->Edit();
    for (int i = 0; i < m_data->FieldCount(); ++i)
        m_data->SetCurrentValue(i, QVariant());
    const int recordDepth = m_recordDepth;
    for (bool complete = false; !complete && !m_endOfData;) {
        switch (m_scanner.Read()) {
        case TXmlScanner::TPart::StartTag: {
            const int depth = m_scanner.Depth();
            Push(m_scanner.Name());
            if (depth < recordDepth)
                m_insideRecord = false;
            if (depth == recordDepth && m_path == m_recordPath) {
                const QString attributes = m_scanner.Attributes();
                if (!attributes.isEmpty())
                    m_data->FieldByName(kTagAttrColumn).SetValue(ColumnValue(attributes));
                m_insideRecord = true;
            }
            if (m_scanner.IsEmptyElement()) {
                if (depth <= recordDepth) {
                    complete = m_path == m_recordPath;
                    m_endOfData = !complete && m_path == m_documentPath;
                }
                Pop();
            }
            break;
        }
        case TXmlScanner::TPart::Text: {
            if (!m_insideRecord || static_cast<int>(m_pathStarts.size()) != recordDepth + 1)
                break;
            const QString element = m_path.mid(m_pathStarts.back(), m_path.size() - m_pathStarts.back() - 1);
            TField *field = m_data->FindField(element);
            if (!field || field->FieldName() == kTagAttrColumn) {
                Errors().Add(QStringLiteral("Ошибка чтения файла обмена:\r\n%1\r\nВ записи %2 документа %3 есть "
                                            "элемент %4, которого нет в первой записи.")
                                 .arg(m_fileName)
                                 .arg(m_currentRecord)
                                 .arg(m_documentName, element));
                m_endOfData = true;
                break;
            }
            field->SetValue(ColumnValue(m_scanner.Text()));
            break;
        }
        case TXmlScanner::TPart::EndTag:
            if (static_cast<int>(m_pathStarts.size()) <= recordDepth) {
                complete = m_path == m_recordPath;
                if (!complete && m_path == m_documentPath)
                    m_endOfData = true;
            }
            Pop();
            break;
        case TXmlScanner::TPart::End:
            m_endOfData = true;
            break;
        case TXmlScanner::TPart::Error:
            ScanFailed(QStringLiteral("Ошибка чтения файла обмена:"));
            m_endOfData = true;
            break;
        }
    }
    m_data->Post();
}
