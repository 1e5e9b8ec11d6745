#pragma once

#include "exchange/XmlDloTypes.h"
#include "exchange/sXmlWriter.h"

#include <QString>

class TDataSet;
class IInfoView;

// Writes one exchange file: the header, then documents whose records are the
// rows of query results, one leaf per column. Rows are written as the
// dataset is walked; nothing but the current row is held.
//
// Calling order: create; set Header; WriteHeader; XmlDlo::WriteDocument per
// document; XmlDlo::FinishFile (closes, seals, validates); destroy.
class TSXmlDloWriter : public TSXmlWriter {
public:
    explicit TSXmlDloWriter(const QString &fileName);

    TSXmlDloHeader Header;
    QString CurrentDocument;
    int RecordCount = 0;

    // The declaration, the root with its checksum placeholder, the header
    // elements, and DATAMAIN and DOCUMENTS opened.
    void WriteHeader();
    // A non-empty name becomes the current document; its start tag.
    void BeginDocument(const QString &documentName = QString());
    void EndDocument();
    // The current row as a record: TAG_ names the record element and
    // TAG_ATTR_ its attributes; every other column is a leaf.
    void WriteRecord(const TDataSet &dataSet);
    // The document with every row of dataSet from the first on; the count is
    // shown on gauge after each row when show is set.
    void WriteRecords(TDataSet &dataSet, const QString &documentName, IInfoView *gauge = nullptr, bool show = false);
    // The end tags of DOCUMENTS, DATAMAIN and MAIN.
    void CloseDocuments();

    // The start tag of the root with chsm as its attribute: 54 bytes for a
    // 40-character checksum.
    static QString RootTag(const QString &chsm);
};
