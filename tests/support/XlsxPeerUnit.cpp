/*
 * Runs an openpyxl dump script on a workbook and keeps the JSON object it prints. Every query
 * walks that stored object, so until a Read succeeds, SheetNames, Sheet, Cell, Text and Merged
 * give empty results.
 */
#include "support/XlsxPeerUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

bool TXlsxPeer::Read(const QString &fileName)
{
    QProcess p;
    // The script's path comes from the QV_XLSX_DUMP macro; python3 is started by its absolute
    // path.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QV_XLSX_DUMP), fileName});
    // Two minutes at most; a timeout, a crash or a nonzero exit leaves m_book as it was and puts
    // the script's error output in Error.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        Error =
            QStringLiteral("openpyxl could not read %1: %2").arg(fileName, QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    // Output that is not a JSON object, empty output included, fails with the parser's message.
    if (!doc.isObject()) {
        Error = parse.errorString();
        return false;
    }
    m_book = doc.object();
    return true;
}

QStringList TXlsxPeer::SheetNames() const
{
    QStringList names;
    for (const QJsonValue &s : m_book.value(QStringLiteral("sheets")).toArray())
        names << s.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QJsonObject TXlsxPeer::Sheet(const QString &name) const
{
    // The first sheet with that name wins; with no match the empty object also makes Cell, Text
    // and Merged empty.
    for (const QJsonValue &s : m_book.value(QStringLiteral("sheets")).toArray())
        if (s.toObject().value(QStringLiteral("name")).toString() == name)
            return s.toObject();
    return {};
}

QJsonObject TXlsxPeer::Cell(const QString &sheet, const QString &ref) const
{
    return Sheet(sheet).value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

QString TXlsxPeer::Text(const QString &sheet, const QString &ref) const
{
    const QJsonValue v = Cell(sheet, ref).value(QStringLiteral("v"));
    // Up to 15 significant digits, so 1234.5 reads "1234.5" and 1254.75 reads "1254.75".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QStringList TXlsxPeer::Merged(const QString &sheet) const
{
    QStringList merged;
    for (const QJsonValue &m : Sheet(sheet).value(QStringLiteral("merged")).toArray())
        merged << m.toString();
    return merged;
}

QString TXlsxPeer::Ref(int row, int column)
{
    QString letters;
    // Base 26 with no zero digit: column 28 gives (27 % 26) = 'B', then c = 27 / 26 = 1 gives 'A',
    // so "AB"; column 26 gives 'Z' and then c = 0 stops.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}
