#pragma once

#include "database/DataSetUnit.h"
#include "database/dbf/DbfHeaderUnit.h"

#include <QString>
#include <memory>
#include <vector>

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
};
