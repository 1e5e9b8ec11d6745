#pragma once

#include "database/DataSetUnit.h"
#include "database/dbf/DbfHeaderUnit.h"

#include <QString>
#include <memory>
#include <vector>

class QFile;
class TDbfFile;

// A dBASE table as a dataset: the records in file order, deleted ones left
// out. Text is read in the DOS code page (866) when OemTranslate is on and
// in the Windows one (1251) otherwise; numbers come as numbers, dates as
// dates (a blank one as NULL), logical fields as true/false (NULL when
// undecided), so that their text begins with T or F.
class TApolloDataSet : public TDataSet {
public:
    TApolloDataSet();
    ~TApolloDataSet() override;

    QString ClassName() const override { return QStringLiteral("TApolloDataSet"); }

    // Folder of the table.
    QString DatabaseName;
    // File name of the table; ".dbf" is looked for when it has no extension.
    QString TableName;
    // Kept for the connection to copy; a filter expression is not evaluated,
    // so opening with one switched on is refused rather than ignored.
    QString Filter;
    bool Filtered = false;
    bool FastRead = false;
    bool ReadOnly = false;
    bool OemTranslate = false;

    // The file the table opens.
    QString FilePath() const;

    // Throws EDatabaseError with a message for the user when the file is
    // missing, is not a sound DBF table or cannot be opened.
    void Open() override;
    void Close() override;

    // Adds a blank record at the end of the file and makes it current.
    void Append();
    // Marks the current record deleted; the next one becomes current.
    void Delete();
    // Writes the value into the current record of the file at once.
    void SetCurrentValue(int column, const QVariant &value) override;

    const TDbfHeader &Header() const { return m_header; }

    // Reading a big table once from its first record, without a row per
    // record: the file is read in large blocks and each record that is not
    // deleted comes as its raw bytes (valid until the next call; byte 0 is
    // the deleted mark), so that a caller looks at the bytes it selects by
    // and decodes only the fields of the records it keeps (DecodeValue).
    // False at the end; throws EDatabaseError when the file cannot be read.
    bool NextRawRecord(const char *&record);
    // The value of a column of a raw record, as the rows have it.
    QVariant DecodeValue(int column, const char *record) const;

protected:
    bool FetchNextRow(QVector<QVariant> &row) override;
    void RowsDropped(int count) override;

private:
    QVariant DecodeField(const TDbfFieldInfo &field, const char *bytes) const;
    QByteArray EncodeField(const TDbfFieldInfo &field, const QVariant &value) const;
    QString DecodeText(const QByteArray &bytes) const;
    void RequireWritable() const;

    std::unique_ptr<TDbfFile> m_file;
    bool m_writable = false;
    TDbfHeader m_header;
    int m_nextRecord = 0;
    // File record number of each buffered row.
    std::vector<int> m_recordNumbers;
    // The sequential reading of NextRawRecord.
    std::unique_ptr<QFile> m_rawFile;
    QByteArray m_rawBlock;
    qsizetype m_rawOffset = 0;
    qint64 m_rawLeft = 0;
};
