#pragma once

#include "database/memory/MemTableUnit.h"
#include "exchange/XmlDloTypes.h"
#include "exchange/XmlScannerUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

// Reads one document of an exchange file record by record, and the file's
// header, in one pass over the file: Open reads the header and the
// document's first record (the record's children are the columns) and stops
// there; Next reads on. Each record is presented in Data(), a one-row table
// of text columns named like the elements plus TAG_ATTR_ (the record
// element's attributes). Only the current record is held.
//
//     reader.SetFileName(path); reader.SetDocumentName("DS_DOC"); reader.SetRecordName("DS");
//     if (reader.Open()) {
//         for (; !reader.EndOfData(); reader.Next()) use reader.Data();
//         if (reader.Errors().Count() > 0) the file broke off: keep nothing of it
//     }
//
// A file that cannot be read or is not well-formed XML, declares a document
// type, or nests deeper than 99 levels fails where the reading meets the
// fault: in Open, which leaves the reader inactive, or in Next, which ends
// the reading (EndOfData) with the reason in Errors(). The last Next reads
// the rest of the file too, so a fault anywhere is met before the reading
// ends. A caller that keeps what it read checks Errors() once the reading
// ended, before it commits.
// A missing document, or one without records, leaves the reader inactive
// without an error (the header is still read).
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

    // True when the document was found with a record, and then the first
    // record is in Data().
    bool Open();
    void Close();
    void SetActive(bool value);
    bool Active() const { return m_active; }

    // Back to the first record (the file is read again from its start).
    void First();
    // The following record; after the last one EndOfData() is set and Data()
    // keeps the last record. A record with an element the first record did
    // not have, or a fault of the file, ends the reading with a line in
    // Errors().
    void Next();
    bool EndOfData() const { return m_endOfData; }
    // How far into the file the reading is, for a progress by bytes.
    qint64 BytesRead() const { return m_scanner.BytesRead(); }

    const TSXmlDloHeader &Header() const { return m_header; }
    // The records of the document and the distinct documents of the file
    // (the elements four levels deep) need the whole file: unless the
    // reading has got that far, the first question reads it once on its own.
    int RecordCount() const;
    int CurrentRecordNumber() const { return m_currentRecord; }
    const QStringList &DocumentNames() const;
    // Columns are looked up ignoring case.
    TMemTable &Data() { return *m_data; }

private:
    void Push(const QString &name);
    void Pop();
    void CreateTable(const std::vector<QString> &columns);
    bool TakeHeaderText(const QString &text);
    void ScanFailed(const QString &lead);
    // Reads up to the end of the next record and shows it in Data(); false
    // at the end of the document or on a fault.
    bool ReadRecord();
    void ShowRecord(const QString &attributes);
    int ColumnOf(const QString &element);
    bool DocumentEnded();
    // Ends the reading: the record has an element that is no column.
    void UnknownElement(int record, const QString &element);
    void CountWholeFile() const;

    QString m_fileName;
    QString m_documentName;
    QString m_recordName;
    bool m_active = false;
    bool m_endOfData = true;
    TSXmlDloHeader m_header;
    mutable int m_recordCount = 0;
    mutable bool m_recordCountKnown = false;
    mutable QStringList m_documentNames;
    mutable bool m_documentNamesKnown = false;
    int m_currentRecord = 0;
    int m_recordDepth = 0;
    bool m_insideRecord = false;
    // The open elements: their names joined, each with a backslash after it
    // ("MAIN\DATAMAIN\"), and where each name begins in that text.
    QString m_path;
    std::vector<qsizetype> m_pathStarts;
    QString m_documentPath;
    QString m_recordPath;
    // The values of the record being read by column, shown when it is whole.
    std::vector<std::pair<int, QString>> m_values;
    QVector<QVariant> m_row;
    // The column of each element name met (-1: none), the depth of the
    // innermost open element and the name of the record's open child.
    QHash<QString, int> m_columns;
    int m_openDepth = 0;
    QString m_child;
    std::unique_ptr<TMemTable> m_data;
    TXmlScanner m_scanner;
};
