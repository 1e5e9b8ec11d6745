#pragma once

// Independent checks of exchange files: xmllint for the schemas and the
// system's python (hashlib) for digests, run as processes of their own; and
// the schemas of the source tree installed into a test's program folder the
// way the program finds them.

#include "support/TestPathsUnit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ExchangePeers {

struct TPeerRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline TPeerRun Run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray())
{
    TPeerRun run;
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(30000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// xmllint's verdict on a file against a schema: exit code 0 when valid.
inline TPeerRun Xmllint(const QString &xmlPath, const QString &schemaPath)
{
    return Run(QStringLiteral("xmllint"), {"--noout", "--nonet", "--schema", schemaPath, xmlPath});
}

// The SHA-1 of a whole file, in upper-case hexadecimal.
inline QString PythonSha1(const QString &path)
{
    const TPeerRun run =
        Run(QStringLiteral("/usr/bin/python3"), {"-c",
                                                 "import hashlib,sys;print(hashlib.sha1(open(sys.argv[1],'rb').read())"
                                                 ".hexdigest().upper())",
                                                 path});
    return QString::fromLatin1(run.out).trimmed();
}

// The checksum of an exchange file computed from its definition: the bytes
// above 32 after the first ">" that follows the first "<MAIN", up to the
// first "</MAIN" after it; SHA-1 in upper-case hexadecimal.
inline QString PythonChecksum(const QString &path)
{
    static const char script[] = "import hashlib,sys\n"
                                 "d=open(sys.argv[1],'rb').read()\n"
                                 "i=d.find(b'<MAIN')\n"
                                 "j=d.find(b'>',i)\n"
                                 "k=d.find(b'</MAIN',j+1)\n"
                                 "w=d[j+1:k if k>=0 else len(d)]\n"
                                 "print(hashlib.sha1(bytes(b for b in w if b>32)).hexdigest().upper())\n";
    const TPeerRun run = Run(QStringLiteral("/usr/bin/python3"), {"-c", script, path});
    return QString::fromLatin1(run.out).trimmed();
}

inline QString SourceSchema(const QString &fileName)
{
    return TestPaths::Templates(fileName);
}

// Copies the schemas into programFolder/Templates, where the program looks.
inline bool InstallSchemas(const QString &programFolder)
{
    const QString templates = programFolder + QStringLiteral("Templates/");
    if (!QDir().mkpath(templates))
        return false;
    for (const char *name : {"kestro_sectors.xsd", "kestro_appl.xsd"})
        if (!QFile::copy(SourceSchema(QLatin1String(name)), templates + QLatin1String(name)))
            return false;
    return true;
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace ExchangePeers
