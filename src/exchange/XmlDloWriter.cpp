/*
 * Writes an exchange file. WriteHeader opens the root, writes the header and opens DATAMAIN and
 * DOCUMENTS. Each document then holds one element per data-set row, whose children carry the
 * columns' values as text. The TAG_ and TAG_ATTR_ columns, when present, name the record element
 * and give its attributes instead of becoming leaves. CloseDocuments closes what WriteHeader
 * opened. Header.chsm must keep its placeholder length so the root tag keeps the offset and length
 * that sealing rewrites.
 */
#include "exchange/XmlDloWriter.h"

#include "database/DataSetUnit.h"
#include "exchange/XmlDlo.h"
#include "foundation/UiSeamUnit.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace {

const QString kTagColumn = QStringLiteral("TAG_");
const QString kTagAttrColumn = QStringLiteral("TAG_ATTR_");

// Only trailing blanks are removed: "DS   " gives "DS", while tabs and leading blanks stay.
QString TrimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

bool IsDateKind(TFieldType type)
{
    return type == TFieldType::Date || type == TFieldType::DateTime;
}

// A column's value as the record leaf holds it.
QString ColumnText(const TField &field, const QVariant &value)
{
    // A null date column still gets a date text, so a date leaf is never empty; any other null
    // column gives an empty leaf.
    if (value.isNull() || !value.isValid())
        return IsDateKind(field.DataType()) ? XmlDlo::EmptyDateText(field.FieldName()) : QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return XmlDlo::DateToXml(value.toDate());
    case QMetaType::QDateTime:
        return XmlDlo::ColumnDateText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits: 0.1 is written as "0.1", not as its longer binary expansion.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    default:
        break;
    }
    // A date column that came as text (an in-memory table) keeps the rules.
    if (IsDateKind(field.DataType())) {
        // The value passes through the day-count form, and a value at exactly midnight is written
        // as the date alone.
        const TDateTime days = DateTimeConv::FromVariant(value);
        return XmlDlo::ColumnDateText(DateTimeConv::ToQDateTime(days));
    }
    return VariantText(value);
}

} // namespace

// Initial supplies the 40-character placeholder, so the root tag has its sealed length from the
// start.
TSXmlDloWriter::TSXmlDloWriter(const QString &fileName) : TSXmlWriter(fileName), Header(TSXmlDloHeader::Initial())
{
    SetVersion(QStringLiteral("TSXmlDloWriter"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
}

// With 40 placeholder characters the tag text is 52 characters long, and 54 with its angle
// brackets, which matches XmlDlo::kRootTagLength.
QString TSXmlDloWriter::RootTag(const QString &chsm)
{
    return QStringLiteral("MAIN chsm=\"%1\"").arg(chsm);
}

void TSXmlDloWriter::WriteHeader()
{
    // The declaration is 45 characters, so with the CR LF after it the root tag starts at
    // kRootTagOffset, 47.
    WriteRaw(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
    OpenTag(RootTag(Header.chsm));
    WriteElement(QStringLiteral("FORMAT_GUID"), Header.FORMAT_GUID);
    WriteElement(QStringLiteral("PROTOCOL"), Header.PROTOCOL);
    WriteElement(QStringLiteral("VER"), Header.VER);
    WriteElement(QStringLiteral("CREATE_BY"), Header.CREATE_BY);
    WriteElement(QStringLiteral("CREATE_TIME"), XmlDlo::DateTimeToXml(Header.CREATE_TIME));
    WriteElement(QStringLiteral("TITLE"), Header.TITLE);
    WriteElement(QStringLiteral("ECP"), Header.ECP);
    WriteElement(QStringLiteral("CLEAN"), Header.CLEAN, false, false);
    OpenTag(QStringLiteral("SENDINFO"));
    WriteElement(QStringLiteral("HOST_GUID"), Header.HOST_GUID);
    WriteElement(QStringLiteral("SEND_GUID"), Header.SEND_GUID);
    WriteElement(QStringLiteral("TARGET_HOST_GUID"), Header.TARGET_HOST_GUID, false, false);
    WriteElement(QStringLiteral("PREV_SEND_GUID"), Header.PREV_SEND_GUID, false, false);
    WriteElement(QStringLiteral("FILE_NUMBER"), Header.FILE_NUMBER, false, false);
    WriteElement(QStringLiteral("PREV_FILE_NUMBER"), Header.PREV_FILE_NUMBER, false, false);
    WriteElement(QStringLiteral("NEXT_FILE_NUMBER"), Header.NEXT_FILE_NUMBER, false, false);
    WriteElement(QStringLiteral("PACKAGE_NUMBER"), Header.PACKAGE_NUMBER, false, false);
    CloseTag(QStringLiteral("SENDINFO"), true);
    // DATAMAIN and DOCUMENTS stay open for the documents, and CloseDocuments closes them.
    OpenTag(QStringLiteral("DATAMAIN"));
    OpenTag(QStringLiteral("DOCUMENTS"));
}

void TSXmlDloWriter::BeginDocument(const QString &documentName)
{
    // An empty name reuses the current document name; EndDocument closes whatever CurrentDocument
    // holds at that point.
    if (!documentName.isEmpty())
        CurrentDocument = documentName;
    OpenTag(CurrentDocument);
}

void TSXmlDloWriter::EndDocument()
{
    CloseTag(CurrentDocument, true);
}

void TSXmlDloWriter::WriteRecord(const TDataSet &dataSet)
{
    const TField *tag = dataSet.FindField(kTagColumn);
    const TField *tagAttr = dataSet.FindField(kTagAttrColumn);
    // The two come from literals of the statement, which the engine types as
    // CHAR and the driver pads to the byte length of the connection's
    // character set: the padding is no part of a name or an attribute.
    const QString record = tag ? TrimmedRight(tag->AsString()) : QString();
    if (tag) {
        const QString attributes = tagAttr ? TrimmedRight(tagAttr->AsString()) : QString();
        // Attributes go inside the start tag after a space: record "DS" with ID="5" opens "DS
        // ID="5"", and the end tag uses the name alone.
        OpenTag(attributes.isEmpty() ? record : record + QLatin1Char(' ') + attributes);
    }
    // Without a TAG_ column, the values are written straight into the document with no record
    // element around them.
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField &field = dataSet.Fields(i);
        if (&field == tag || &field == tagAttr)
            continue;
        WriteElement(field.FieldName(), ColumnText(field, field.Value()));
    }
    if (tag)
        CloseTag(record, true);
}

void TSXmlDloWriter::WriteRecords(TDataSet &dataSet, const QString &documentName, IInfoView *gauge, bool show)
{
    BeginDocument(documentName);
    // RecordCount counts only the rows written to this document.
    RecordCount = 0;
    if (dataSet.Active()) {
        // One pass from the first row to the last: a query's rows are not
        // kept behind the one being written.
        dataSet.SetForwardOnly(true);
        dataSet.First();
        // Writing stops at the first failure, but the document is still closed afterwards.
        while (!dataSet.Eof() && !Failed()) {
            WriteRecord(dataSet);
            ++RecordCount;
            if (show && gauge)
                gauge->IncProgress(1);
            dataSet.Next();
        }
    }
    EndDocument();
}

void TSXmlDloWriter::CloseDocuments()
{
    // The tags are closed in the reverse of the order WriteHeader opened them.
    CloseTag(QStringLiteral("DOCUMENTS"), true);
    CloseTag(QStringLiteral("DATAMAIN"), true);
    CloseTag(QStringLiteral("MAIN"), true);
}
