#pragma once

#include "foundation/DateTimeUnit.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TDataSet;
class TSXmlDloWriter;

// The exchange format's shared operations: the protocol table, the date
// texts, the checksum and sealing of a finished file, and its validation
// against the XSD schema of its protocol.
namespace XmlDlo {

// The byte offset and length of the root start tag: the declaration and
// CR LF come first, and sealing rewrites the tag in place.
constexpr qint64 kRootTagOffset = 47;
constexpr qint64 kRootTagLength = 54;

// The document with every row of dataSet (no gauge). Always true: write
// failures are kept by the writer and reported by FinishFile.
bool WriteDocument(TSXmlDloWriter &writer, TDataSet &dataSet, const QString &documentName);

// Closes the documents and the file, seals it with its checksum (kept in
// writer.Header.chsm) and validates it against its protocol's schema. A
// file that does not pass shows "В XML-файле обнаружены несоответствия
// XSD-схеме!" and stays on disk. False with the reason in writer.Errors()
// on any failure.
bool FinishFile(TSXmlDloWriter &writer, const QString &fileName);
// The finding that message opens with: the file is whole but does not
// match its schema.
QString SchemaMismatch();
// A file's location as the findings name it ("url: file:///...").
QString FileUrl(const QString &path);

// The protocol table: false, and both empty, for a name it does not hold
// (names compare exactly). The schema lies in the program's Templates folder.
bool GetProtocolInfo(const QString &protocol, QString &formatGuid, QString &schemaPath);
QString GetFormatGuid(const QString &protocol);
QString GetSchemaFile(const QString &protocol);
// The folder the schemas are looked for in: the program folder's Templates
// (TemplatesFolder: the installed one before that folder is made).
QString SchemaFolder();

// True when the file parses and matches the schema. Otherwise errorText
// holds the reason, its line and position, the text of that line and the
// file's location; a schema that cannot be loaded is named there as well.
bool ValidateBySchema(const QString &xmlPath, const QString &schemaPath, QString &errorText);

// A schema's verdict on a file with its parts apart, for whoever words the
// finding itself: valid; or the schema could not be loaded (the reason); or
// the file's first offence with its line and position.
struct TSchemaVerdict {
    bool valid = false;
    bool schemaLoaded = false;
    QString reason;
    int line = 0;
    int column = 0;
};
TSchemaVerdict CheckBySchema(const QString &xmlPath, const QString &schemaPath);

// The checksum written into the root start tag over the placeholder; the
// file's length does not change. Empty, with the reason in error, on failure.
QString SealFile(const QString &fileName, QString *error = nullptr);
// SHA-1 of the digest input, as 40 upper-case hexadecimal digits; made via
// a scratch file next to the file (its name + "_tmp"), deleted afterwards.
QString FileChecksum(const QString &fileName, QString *error = nullptr);
// The bytes the checksum covers: those above 32 between the end of the root
// start tag and the root end tag, so white space and the chsm value never
// change it.
bool BuildDigestInput(const QString &fileName, const QString &outputName, QString *error = nullptr);

// "YYYY-MM-DDTHH:NN:SS" and "YYYY-MM-DD", whatever the user's locale says.
QString DateTimeToXml(TDateTime value);
QString DateToXml(TDateTime value);
QString DateTimeToXml(const QDateTime &value);
QString DateToXml(const QDate &value);
// A column's date: the date alone at exactly midnight, else the date-time.
QString ColumnDateText(const QDateTime &value);
// The text of an empty date column: "2222-01-01" for the names of end
// dates, "1900-01-01" for every other.
QString EmptyDateText(const QString &columnName);

// "yyyy-mm-dd hh:nn:ss" with the first "T" read as the blank, or a date
// alone; throw EConvertError for anything else.
TDateTime XmlToDateTime(const QString &text);
TDateTime XmlToDate(const QString &text);
// The same without throwing: false for text that does not read.
bool TryXmlToDateTime(const QString &text, QDateTime &value);
bool TryXmlToDate(const QString &text, QDate &value);

} // namespace XmlDlo
