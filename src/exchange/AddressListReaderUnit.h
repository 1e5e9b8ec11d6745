#pragma once

#include <QList>
#include <QString>

struct TAddressListRow;

// Reads a list of a sector's addresses from a file a health department
// sends: rows of three columns (settlement, street, houses), the first row
// possibly a header. Text files (.csv, .txt and anything not recognised as
// a workbook) are UTF-8 with or without a byte-order mark, or cp1251, with
// ';', ',' or a tab between the columns, found from the first lines; a
// workbook (.xlsx, or .ods) is read from its first sheet. Rows without any
// text are skipped; every row keeps the number of its line (its row in a
// workbook) for the messages.
//
// The file comes from outside: its size, the sizes of a workbook's parts and
// the XML inside them are bounded (see XmlScannerUnit.h).
class TAddressListReader {
public:
    // Bigger files are refused unread.
    static constexpr qint64 kMaxFileSize = qint64(64) * 1024 * 1024;

    bool Read(const QString &fileName, QList<TAddressListRow> &rows);
    // Why Read failed, in one line.
    const QString &Error() const { return m_error; }
    // What was read: "CSV, UTF-8, ';'" and the like.
    const QString &Format() const { return m_format; }

    // The parts of a text file (exposed for the tests of the rules).
    static QChar SniffSeparator(const QStringList &lines);
    static QString DecodeText(const QByteArray &bytes, QString *encoding = nullptr);

private:
    bool ReadText(const QString &fileName, QList<TAddressListRow> &rows);
    bool ReadXlsx(const QString &fileName, QList<TAddressListRow> &rows);
    bool ReadOds(const QString &fileName, QList<TAddressListRow> &rows);
    bool Fail(const QString &error);

    QString m_error;
    QString m_format;
};
