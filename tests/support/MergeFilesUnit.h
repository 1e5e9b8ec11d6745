#pragma once

// Merge files built in a test from the exchange format's rules, never by
// the program's writer: the XML bytes in cp1251 with CR LF, the header in
// its order, documents of records with one leaf per column; the checksum
// computed by python's hashlib over the digest window and written over the
// placeholder; the archive packed by python's zipfile under whatever entry
// names the test asks for.

#include "foundation/CodecUnit.h"
#include "support/ExchangePeersUnit.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace MergeFiles {

using TLeaves = QList<QPair<QString, QString>>;

struct TDocument {
    QString name;   // DS_DOC
    QString record; // DS
    QList<TLeaves> records;
};

struct THeader {
    QString formatGuid;
    QString protocol;
    QString ver;
    QString ecp;
    QString hostGuid = QStringLiteral("005 1023700000001");
    QString createTime = QStringLiteral("2024-03-05T10:20:30");
};

inline THeader SectorsHeader(const QString &ecp = QStringLiteral("SectUni_005_240305.zip"))
{
    return {QStringLiteral("{55183CB8-6582-498C-925A-A6162F89048A}"), QStringLiteral("SECTORS_REESTR"),
            QStringLiteral("9.0"), ecp};
}

inline THeader ApplHeader(const QString &ecp = QStringLiteral("ApplUni_005_240305.zip"))
{
    return {QStringLiteral("{E906EC3A-8760-4017-AEF0-7A170C90C208}"), QStringLiteral("APPL_REESTR"),
            QStringLiteral("2.0"), ecp};
}

inline QString Escaped(QString text)
{
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    text.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return text;
}

// The file's text with the placeholder checksum; prolog goes between the
// declaration and the root (a DOCTYPE of a hostile file).
inline QString Text(const THeader &header, const QList<TDocument> &documents, const QString &prolog = QString())
{
    const QString nl = QStringLiteral("\r\n");
    auto leaf = [&](int depth, const QString &name, const QString &value) {
        return nl + QString(depth * 2, QLatin1Char(' ')) + QLatin1Char('<') + name + QLatin1Char('>') + Escaped(value) +
               QStringLiteral("</") + name + QLatin1Char('>');
    };
    auto open = [&](int depth, const QString &tag) {
        return nl + QString(depth * 2, QLatin1Char(' ')) + QLatin1Char('<') + tag + QLatin1Char('>');
    };
    auto close = [&](int depth, const QString &name) {
        return nl + QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("</") + name + QLatin1Char('>');
    };
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>") + prolog;
    t += open(0, QStringLiteral("MAIN chsm=\"") + QString(40, QLatin1Char('#')) + QLatin1Char('"'));
    t += leaf(1, QStringLiteral("FORMAT_GUID"), header.formatGuid);
    t += leaf(1, QStringLiteral("PROTOCOL"), header.protocol);
    t += leaf(1, QStringLiteral("VER"), header.ver);
    t += leaf(1, QStringLiteral("CREATE_BY"), QStringLiteral("Quorvanel 1.9.0.6"));
    t += leaf(1, QStringLiteral("CREATE_TIME"), header.createTime);
    t += leaf(1, QStringLiteral("TITLE"), QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000AAAA}"));
    t += leaf(1, QStringLiteral("ECP"), header.ecp);
    t += leaf(1, QStringLiteral("CLEAN"), QStringLiteral("0"));
    t += open(1, QStringLiteral("SENDINFO"));
    t += leaf(2, QStringLiteral("HOST_GUID"), header.hostGuid);
    t += leaf(2, QStringLiteral("SEND_GUID"), QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000BBBB}"));
    t += leaf(2, QStringLiteral("PACKAGE_NUMBER"), QStringLiteral("1"));
    t += close(1, QStringLiteral("SENDINFO"));
    t += open(1, QStringLiteral("DATAMAIN"));
    t += open(2, QStringLiteral("DOCUMENTS"));
    for (const TDocument &document : documents) {
        t += open(3, document.name);
        for (const TLeaves &record : document.records) {
            t += open(4, document.record + QStringLiteral(" op=\"I\""));
            for (const auto &pair : record)
                t += leaf(5, pair.first, pair.second);
            t += close(4, document.record);
        }
        t += close(3, document.name);
    }
    t += close(2, QStringLiteral("DOCUMENTS"));
    t += close(1, QStringLiteral("DATAMAIN"));
    t += close(0, QStringLiteral("MAIN"));
    return t;
}

// Writes the file in cp1251 and seals it with the checksum python computes.
inline bool WriteSealed(const QString &path, const QString &text)
{
    if (!ExchangePeers::WriteAll(path, Codec::ToCp1251(text)))
        return false;
    const QString sum = ExchangePeers::PythonChecksum(path);
    if (sum.size() != 40)
        return false;
    QByteArray bytes = ExchangePeers::ReadAll(path);
    const qsizetype at = bytes.indexOf(QByteArray(40, '#'));
    if (at < 0)
        return false;
    bytes.replace(at, 40, sum.toLatin1());
    return ExchangePeers::WriteAll(path, bytes);
}

// A ZIP written by python's zipfile: each (entry name, file) pair stored
// under exactly that name ("../x.xml" and "/tmp/x" included).
inline bool Zip(const QString &archive, const QList<QPair<QString, QString>> &entries)
{
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                    "a = sys.argv[2:]\n"
                                    "for i in range(0, len(a), 2):\n"
                                    "    z.writestr(zipfile.ZipInfo(a[i]), open(a[i + 1], 'rb').read(),"
                                    " zipfile.ZIP_DEFLATED)\n"
                                    "z.close()\n"),
                     archive};
    for (const auto &entry : entries)
        args << entry.first << entry.second;
    return ExchangePeers::Run(QStringLiteral("/usr/bin/python3"), args).exitCode == 0;
}

// A ZIP of one entry of size bytes of zeros: a few kilobytes that unpack
// to whatever size asks for.
inline bool ZipOfZeros(const QString &archive, const QString &entry, qint64 size)
{
    return ExchangePeers::Run(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                              "with z.open(sys.argv[2], 'w', force_zip64=True) as f:\n"
                                              "    block = bytes(1 << 20)\n"
                                              "    for i in range(int(sys.argv[3]) >> 20):\n"
                                              "        f.write(block)\n"
                                              "z.close()\n"),
                               archive, entry, QString::number(size)})
               .exitCode == 0;
}

} // namespace MergeFiles
