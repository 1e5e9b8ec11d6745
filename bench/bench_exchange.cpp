// The exchange writer and reader on a document of 10 000 and 100 000
// address records, against baselines of the same run: writing is compared
// with python writing the same bytes, the checksum with python's SHA-1 of
// the file, reading every record with xmllint's streaming parse of it. The
// rows come from a generator, never from memory, so the peak resident set
// shows what the writer and reader hold: it must not grow with the rows.

#include "database/DataSetUnit.h"
#include "exchange/XmlDlo.h"
#include "exchange/XmlDloReader.h"
#include "exchange/XmlDloWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Address rows made up as they are fetched.
class TGeneratedAddresses : public TDataSet {
public:
    // Declares the eight result columns and then calls OpenFirst, both before any row is asked
    // for; FetchNextRow must fill its values in this same column order.
    explicit TGeneratedAddresses(int rows) : m_rows(rows)
    {
        BeginResult({{QStringLiteral("TAG_"), TFieldType::String, 2},
                     {QStringLiteral("TAG_ATTR_"), TFieldType::String, 8},
                     {QStringLiteral("GUID"), TFieldType::String, 38},
                     {QStringLiteral("CID"), TFieldType::String, 11},
                     {QStringLiteral("SID"), TFieldType::String, 4},
                     {QStringLiteral("HS"), TFieldType::Float, 0},
                     {QStringLiteral("INDHS"), TFieldType::String, 3},
                     {QStringLiteral("DO_LPU"), TFieldType::DateTime, 0}});
        OpenFirst();
    }
    QString ClassName() const override { return QStringLiteral("TGeneratedAddresses"); }

protected:
    // Builds each row from its index alone, so no earlier row is kept. It returns false once
    // m_rows rows have been given. For example, n = 12345 gives GUID suffix 000000000145 (12345 %
    // 200), CID 37000001002 (12345 / 5000 % 100 = 2), SID 0246, HS 45, an empty INDHS because
    // 12345 % 7 = 4, and hour 09.
    bool FetchNextRow(QVector<QVariant> &row) override
    {
        if (m_next >= m_rows)
            return false;
        const int n = m_next++;
        // The INDHS value is non-empty only on every seventh row, so both the empty and the filled
        // case are written.
        row = {QStringLiteral("DA"),
               QStringLiteral("op=\"I\""),
               QStringLiteral("{0A1B2C3D-0000-4000-8000-%1}").arg(n % 200, 12, 10, QLatin1Char('0')),
               QStringLiteral("370000010%1").arg(n / 5000 % 100, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1").arg(n / 50 % 10000, 4, 10, QLatin1Char('0')),
               double(n % 50),
               n % 7 == 0 ? QStringLiteral("А") : QString(),
               QDateTime(QDate(2024, 3, 5), QTime(n % 24, 0))};
        return true;
    }

private:
    int m_rows;
    // This is the index of the next row to make. It only grows, so a second pass over the same
    // object yields no rows.
    int m_next = 0;
};

// On Linux, ru_maxrss is the process's high-water mark in kilobytes. It never falls, so the second
// Measure call reports a peak that already includes the first.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Converts nanoseconds to milliseconds, e.g. 2 500 000 ns gives 2.5 ms.
double Ms(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The time includes starting the program, since the timer starts before start().
// waitForFinished(-1) waits with no timeout.
double RunMs(const QString &program, const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, args);
    process.waitForFinished(-1);
    return Ms(timer);
}

void Measure(const QString &folder, int rows)
{
    const QString path = folder + QStringLiteral("/appl_%1.xml").arg(rows);
    const long peakBefore = PeakKilobytes();
    QElapsedTimer timer;
    timer.start();
    {
        // The writer lives in its own scope, so destroying it is counted in writeMs. The header is
        // written before the document, and the documents are closed before the stream.
        TSXmlDloWriter writer(path);
        writer.Header.PROTOCOL = QStringLiteral("SECTORS_REESTR");
        writer.Header.FORMAT_GUID = XmlDlo::GetFormatGuid(writer.Header.PROTOCOL);
        writer.WriteHeader();
        TGeneratedAddresses data(rows);
        XmlDlo::WriteDocument(writer, data, QStringLiteral("DA_DOC"));
        writer.CloseDocuments();
        writer.CloseStream();
    }
    const double writeMs = Ms(timer);
    timer.restart();
    // The checksum string SealFile returns is printed at the end as chsm.
    const QString chsm = XmlDlo::SealFile(path);
    const double sealMs = Ms(timer);
    timer.restart();
    TSXmlDloReader reader;
    reader.SetFileName(path);
    reader.SetDocumentName(QStringLiteral("DA_DOC"));
    reader.SetRecordName(QStringLiteral("DA"));
    int read = 0;
    // The count stays 0 if Open fails; otherwise every record up to EndOfData is counted.
    if (reader.Open())
        for (; !reader.EndOfData(); reader.Next())
            ++read;
    const double readMs = Ms(timer);
    // This is taken before the baselines run. They are separate processes, so they cannot raise
    // this process's peak anyway.
    const long peakAfter = PeakKilobytes();

    // Python writes to path plus ".py", leaving the measured file for the SHA-1 and xmllint runs.
    // Its argv[1] is that path and argv[2] the row count.
    const double pyWriteMs =
        RunMs(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys\nwith open(sys.argv[1],'wb') as f:\n for i in range(int(sys.argv[2])):\n"
                              "  f.write(b'\\r\\n        <DA op=\"I\">\\r\\n          <GUID>{0A1B2C3D-0000-4000-8000-"
                              "%012d}</GUID>\\r\\n          <CID>37000001000</CID>\\r\\n          <SID>0001</SID>"
                              "\\r\\n          <HS>1</HS>\\r\\n          <INDHS></INDHS>\\r\\n          <DO_LPU>"
                              "2024-03-05T01:00:00</DO_LPU>\\r\\n        </DA>' % (i % 200))\n"),
               path + QStringLiteral(".py"), QString::number(rows)});
    const double pySha1Ms = RunMs(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import hashlib,sys;hashlib.sha1(open(sys.argv[1],'rb').read())"), path});
    const double lintMs =
        RunMs(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--stream"), path});
    // The size is shown in MiB (bytes / 1048576).
    std::printf("%7d rows  %6.1f MB  write %7.1f ms (python writing the bytes %7.1f ms)  checksum and seal %6.1f ms "
                "(python sha1 %6.1f ms)  read %d records %7.1f ms (xmllint --stream %7.1f ms)  peak resident %ld KB "
                "before, %ld KB after  chsm %s\n",
                rows, QFileInfo(path).size() / 1048576.0, writeMs, pyWriteMs, sealMs, pySha1Ms, read, readMs, lintMs,
                peakBefore, peakAfter, qPrintable(chsm));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Both sizes share one temporary folder; their file names differ by the row count, and
    // QTemporaryDir removes the folder when main returns.
    QTemporaryDir dir;
    Measure(dir.path(), 10000);
    Measure(dir.path(), 100000);
    return 0;
}
