#pragma once

#include "database/memory/MemTableUnit.h"
#include "exchange/XmlDloTypes.h"
#include "exchange/XmlScannerUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Reads one document of an exchange file record by record, and the file's
// header. Opening scans the file once for the header, the record's columns
// (the children of its first record) and the number of records; First and
// Next then scan again and present one record at a time in Data(), a
// one-row table of text columns named like the elements plus TAG_ATTR_ (the
// record element's attributes). Only the current record is held.
//
//     reader.SetFileName(path); reader.SetDocumentName("DS_DOC"); reader.SetRecordName("DS");
//     if (reader.Open())
//         for (int i = 0; i < reader.RecordCount(); ++i) { use reader.Data(); reader.Next(); }
//
// A file that cannot be read or is not well-formed XML, declares a document
// type, or nests deeper than 99 levels leaves the reader inactive with the
// reason in Errors(). A missing document, or one without records, leaves it
// inactive without an error (the header is still read).
class TSXmlDloReader : public TClassBaseOne {
public:
    // Values longer than this are cut: the columns of the table are this wide.
    static constexpr int kColumnSize = 1024;

    TSXmlDloReader();
    ~TSXmlDloReader() override;

    // Each closes the reader first.
    void SetFileName(const QString &fileName);
    void SetDocumentName(const QString &documentName);
    void SetRecordName(const QString &recordName);
    const QString &FileName() const { return m_fileName; }
    const QString &DocumentName() const { return m_documentName; }
    const QString &RecordName() const { return m_recordName; }

    // The opening scan; true when the document was found with a record, and
    // then the first record is in Data().
    bool Open();
    void Close();
    void SetActive(bool value);
    bool Active() const { return m_active; }

    // Back to the first record.
    void First();
    // The following record; after the last one EndOfData() is set. A record
    // with an element the first record did not have ends the reading with a
    // line in Errors().
    void Next();
    bool EndOfData() const { return m_endOfData; }

    const TSXmlDloHeader &Header() const { return m_header; }
    int RecordCount() const { return m_recordCount; }
    int CurrentRecordNumber() const { return m_currentRecord; }
    // The distinct documents of the file (the elements four levels deep).
    const QStringList &DocumentNames() const { return m_documentNames; }
    // Columns are looked up ignoring case.
    TMemTable &Data() { return *m_data; }

private:
    void Push(const QString &name);
    void Pop();
    void CreateTable(const std::vector<QString> &columns);
    bool TakeHeaderText(const QString &text);
    void ScanFailed(const QString &lead);

    QString m_fileName;
    QString m_documentName;
    QString m_recordName;
    bool m_active = false;
    bool m_endOfData = true;
    TSXmlDloHeader m_header;
    int m_recordCount = 0;
    int m_currentRecord = 0;
    int m_recordDepth = 0;
    bool m_insideRecord = false;
    // The open elements: their names joined, each with a backslash after it
    // ("MAIN\DATAMAIN\"), and where each name begins in that text.
    QString m_path;
    std::vector<qsizetype> m_pathStarts;
    QString m_documentPath;
    QString m_recordPath;
    QStringList m_documentNames;
    std::unique_ptr<TMemTable> m_data;
    TXmlScanner m_scanner;
};
