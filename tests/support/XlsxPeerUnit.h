#pragma once

#include <QJsonObject>
#include <QString>

// A workbook as an independent reader (openpyxl, through
// tests/support/xlsx_dump.py) sees it. Never read with the code under test.
class TXlsxPeer {
public:
    // Reads the file; false with the reason in Error.
    bool Read(const QString &fileName);
    QString Error;

    QStringList SheetNames() const;
    QJsonObject Sheet(const QString &name) const;
    // The cell of a sheet ("A1"): {"v", "t", "fmt", "bold", "border", ...};
    // empty when the reader has nothing there.
    QJsonObject Cell(const QString &sheet, const QString &ref) const;
    // Its value as text ("" for none).
    QString Text(const QString &sheet, const QString &ref) const;
    QStringList Merged(const QString &sheet) const;

    // "A1" from 1-based row and column.
    static QString Ref(int row, int column);

private:
    QJsonObject m_book;
};
