/*
 * Tests TClassArchiver packing one file into a ZIP and unpacking ZIP and RAR archives into a
 * folder. Python's zipfile and tests/data/make_rar.py build or damage the archives, and the
 * results are judged by listing the target folder and reading its files. Each case starts from an
 * out folder that init empties, inside a temporary directory all cases share. Unpacking is checked
 * for flattened and cp866 names, a strict mode, CRC checks, a size bound counted as written, free
 * space and inputs that are no archive. Packing is checked for exact bytes, no trailing data and
 * an earlier archive kept on failure.
 */
#include "exchange/ClassArchiverUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "support/FullDiskUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestPathsUnit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Archives are made and read back by Python's zipfile, another tool's view
// of the format, never by the code under test.

namespace {

// Runs a Python snippet with args (sys.argv[1:]); its standard output, or
// the failure.
bool Python(const QString &script, const QStringList &args, QString *output)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // Waits up to 60 seconds. A timeout, crash or non-zero exit puts python's standard error into
    // output and returns false.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *output = QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError());
        return false;
    }
    *output = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    return true;
}

// Writes a ZIP from (stored name, size, fill byte) triples; a name given as
// "cp866:..." is stored in the DOS code page without the UTF-8 flag, as old
// Windows archivers did.
const char *kMakeZip = R"(
import sys, zipfile
class Cp866Info(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode('cp866'), self.flag_bits
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    args = sys.argv[2:]
    for i in range(0, len(args), 3):
        name, size, fill = args[i], int(args[i + 1]), args[i + 2]
        info = Cp866Info(name[6:]) if name.startswith('cp866:') else zipfile.ZipInfo(name)
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, fill.encode() * size)
)";

// The path goes first, then the triples: {"LPU.DBF", "10", "a"} gives an entry LPU.DBF of ten 'a'
// bytes. On failure, error holds python's message.
bool MakeZip(const QString &path, const QStringList &triples, QString *error)
{
    return Python(QString::fromUtf8(kMakeZip), QStringList{path} + triples, error);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which no nonempty expectation matches.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here returns from this helper only; the case is marked failed but its caller goes
// on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList FilesIn(const QString &folder)
{
    // Hidden, system and folder entries are listed too, so a stray dot-file, temporary file or
    // created folder shows in a comparison. Sorting makes the order independent of the file
    // system.
    QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

class TestClassArchiver : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_out; // the target folder of unpacking, empty for each case

private Q_SLOTS:
    // m_dir lasts for all cases and only out is emptied, so files that earlier cases wrote
    // elsewhere in m_dir remain.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_out = m_dir.filePath(QStringLiteral("out"));
        QDir(m_out).removeRecursively();
        QVERIFY(QDir().mkpath(m_out));
    }

    // clang-format off
    void packFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("exchange file")  << "SECTORS_001_20190906.xml" << 300000;
        // The Cyrillic name must be stored so that python reads it back unchanged.
        QTest::newRow("Cyrillic name")  << "участки 001.xml"          << 1000;
        // An empty file still gives one entry of length 0 with the SHA-1 of no bytes.
        QTest::newRow("empty file")     << "empty.xml"                << 0;
    }
    // clang-format on

    void packFile()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        // Varied bytes, so that a wrong length or a lost block shows.
        QByteArray content;
        for (int i = 0; i < size; ++i)
            content.append(char('a' + (i * 7 + i / 13) % 26));
        const QString folder = m_dir.filePath(QStringLiteral("src"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + name;
        WriteAll(file, content);
        const QString zip = m_dir.filePath(QStringLiteral("packed.zip"));
        // packed.zip is left from the previous data row, since m_dir is shared, so it is removed
        // first.
        QFile::remove(zip);

        TClassArchiver archiver;
        // PackFile takes the source path, then the archive path.
        QVERIFY2(archiver.PackFile(file, zip), qPrintable(archiver.Errors().GetText()));

        QString out;
        // testzip returns None only when every entry's CRC matches. The script then prints name,
        // length and SHA-1, one line per entry.
        QVERIFY2(Python(QStringLiteral("import sys, zipfile, hashlib\n"
                                       "z = zipfile.ZipFile(sys.argv[1])\n"
                                       "assert z.testzip() is None\n"
                                       "for i in z.infolist():\n"
                                       "    print(i.filename, len(z.read(i)), hashlib.sha1(z.read(i)).hexdigest())\n"),
                        {zip}, &out),
                 qPrintable(out));
        // The single expected line carries the bare file name, without its src folder, so exactly
        // one entry under that name must come out.
        const QString expected =
            name + QLatin1Char(' ') + QString::number(size) + QLatin1Char(' ') +
            QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
        QCOMPARE(out, expected);
        // The archive ends at its end record: the fund's software reads a
        // plain ZIP, with no padding after it.
        QVERIFY2(Python(QStringLiteral("import sys, struct\n"
                                       "d = open(sys.argv[1], 'rb').read()\n"
                                       "i = d.rfind(b'PK\\x05\\x06')\n"
                                       "comment = struct.unpack_from('<H', d, i + 20)[0]\n"
                                       "print(len(d), i + 22 + comment)\n"),
                        {zip}, &out),
                 qPrintable(out));
        // The script finds the last end-of-central-directory record; its 22 fixed bytes plus the
        // comment length read at offset 20 give where the archive should end. A 1000-byte file
        // whose record starts at 978 with no comment prints 1000 1000.
        const QStringList sizes = out.split(QLatin1Char(' '));
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(sizes[0], sizes[1]);
        // Nothing is left beside it under a temporary name.
        QCOMPARE(FilesIn(m_dir.path()).filter(QStringLiteral("packed")), QStringList{QStringLiteral("packed.zip")});
    }

    void packFileFailureKeepsEarlierArchive()
    {
        // TFullDisk gives a separate disk that the test can fill; the case is skipped where it
        // cannot be mounted.
        TFullDisk disk;
        QString reason;
        if (!disk.Mount(&reason, 256))
            QSKIP(qPrintable(reason));
        const QString zip = disk.File(QStringLiteral("out.zip"));
        const QByteArray earlier = "an earlier archive of the same name";
        WriteAll(zip, earlier);
        // Random bytes do not compress: the new archive cannot fit.
        const QString file = m_dir.filePath(QStringLiteral("big.xml"));
        QFile random(QStringLiteral("/dev/urandom"));
        QVERIFY(random.open(QIODevice::ReadOnly));
        // 200 KB of random bytes serve as the source.
        WriteAll(file, random.read(200 * 1024));
        QVERIFY(disk.Fill(16 * 1024));

        TClassArchiver archiver;
        QVERIFY(!archiver.PackFile(file, zip));
        QVERIFY(archiver.Errors().GetText().contains(QStringLiteral("Не удалось упаковать файл")));
        // The reason is the full disk, with the folder to make room in.
        QVERIFY2(archiver.Errors().GetText().contains(QStringLiteral("Диск заполнен: нет свободного места в папке ") +
                                                      QDir::cleanPath(disk.Path())),
                 qPrintable(archiver.Errors().GetText()));
        // The earlier archive of the same name is still there byte for byte.
        QCOMPARE(ReadAll(zip), earlier);
        // Only the disk's own .fill and out.zip remain, with no partly written or temporary
        // archive beside them.
        QCOMPARE(FilesIn(disk.Path()), (QStringList{QStringLiteral(".fill"), QStringLiteral("out.zip")}));

        // A missing source fails as well, again without touching the existing archive.
        QVERIFY(!archiver.PackFile(m_dir.filePath(QStringLiteral("missing.xml")), zip));
        QCOMPARE(ReadAll(zip), earlier);
    }

    // clang-format off
    void unpack_data()
    {
        QTest::addColumn<QStringList>("entries");  // stored name, size, fill byte
        QTest::addColumn<QStringList>("expected"); // names in the target folder
        QTest::newRow("two files")      << QStringList{"LPU.DBF", "10", "a", "CITY.DBF", "20", "b"}
                                        << QStringList{"CITY.DBF", "LPU.DBF"};
        // ../x.xml lands as x.xml inside the target, not in m_dir above it.
        QTest::newRow("climbing name")  << QStringList{"../x.xml", "5", "x"}
                                        << QStringList{"x.xml"};
        QTest::newRow("deep climbing")  << QStringList{"a/../../../x.xml", "5", "x"}
                                        << QStringList{"x.xml"};
        // An absolute name is cut to its file name in the target; /tmp is checked to stay clean.
        QTest::newRow("absolute name")  << QStringList{"/tmp/qv-absolute-entry.xml", "5", "y"}
                                        << QStringList{"qv-absolute-entry.xml"};
        // refs/2019/STREET.DBF is flattened, and the folder entry refs/ writes nothing.
        QTest::newRow("folders")        << QStringList{"refs/2019/STREET.DBF", "7", "s", "refs/", "0", "-"}
                                        << QStringList{"STREET.DBF"};
        QTest::newRow("Cyrillic UTF-8") << QStringList{"справочник улиц.dbf", "3", "c"}
                                        << QStringList{"справочник улиц.dbf"};
        // A name stored in cp866 without the UTF-8 flag must come out decoded.
        QTest::newRow("Cyrillic cp866") << QStringList{"cp866:Улицы.DBF", "3", "c"}
                                        << QStringList{"Улицы.DBF"};
        // An empty archive unpacks successfully into nothing.
        QTest::newRow("empty archive")  << QStringList{}
                                        << QStringList{};
    }
    // clang-format on

    void unpack()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        const QString zip = m_dir.filePath(QStringLiteral("in.zip"));
        QString error;
        QVERIFY2(MakeZip(zip, entries, &error), qPrintable(error));
        const QString outside = QStringLiteral("/tmp/qv-absolute-entry.xml");
        // A file left at the outside path by an earlier run is removed, so its absence at the end
        // of the case means something.
        QFile::remove(outside);

        TClassArchiver archiver;
        // Without RefuseUnsafeEntries, every entry is written under its bare name.
        QVERIFY2(archiver.UnpackAll(zip, m_out), qPrintable(archiver.Errors().GetText()));
        QCOMPARE(FilesIn(m_out), expected);
        QStringList extracted = archiver.Extracted();
        // Extracted follows archive order, which need not be sorted, so it is sorted before
        // comparing.
        extracted.sort();
        QCOMPARE(extracted, expected);
        // Each file holds its entry's bytes; nothing landed beside the folder.
        for (int i = 0; i < entries.size(); i += 3) {
            // BareName of the stored name with the cp866: prefix dropped: a/../../../x.xml gives
            // x.xml, and the folder entry refs/ gives an empty name and is skipped.
            const QString bare = TClassArchiver::BareName(entries[i].mid(entries[i].startsWith("cp866:") ? 6 : 0));
            if (bare.isEmpty())
                continue;
            // Each file must hold the fill byte repeated size times: 10 and a give ten 'a' bytes.
            QCOMPARE(ReadAll(m_out + QLatin1Char('/') + bare),
                     QByteArray(entries[i + 1].toInt(), entries[i + 2][0].toLatin1()));
        }
        // Neither m_dir, the parent of out, nor /tmp received a climbing or absolute entry.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x.xml"))));
        QVERIFY(!QFileInfo::exists(outside));
    }

    // clang-format off
    void strictRefusesEntriesWithPaths_data()
    {
        QTest::addColumn<QStringList>("entries"); // stored name, size, fill byte
        QTest::addColumn<QString>("refusal");     // empty: unpacked
        // Message for an entry with any path part; the next one is for a name that occurs twice.
        const QString path = "в архиве есть запись, которая не является простым файлом без пути";
        const QString twice = "в архиве две записи с одним именем";
        QTest::newRow("one plain file")  << QStringList{"sectuni_005_240305.xml", "5", "x"}            << "";
        QTest::newRow("two plain files") << QStringList{"a.xml", "3", "a", "b.xml", "3", "b"}          << "";
        // ok.xml comes first and is written before ../x.xml is met, so this row checks that it is
        // removed again.
        QTest::newRow("climbing name")   << QStringList{"ok.xml", "3", "o", "../x.xml", "5", "x"}      << path;
        QTest::newRow("absolute name")   << QStringList{"/tmp/qv-absolute-entry.xml", "5", "y"}        << path;
        QTest::newRow("folder part")     << QStringList{"refs/x.xml", "5", "s"}                         << path;
        QTest::newRow("a folder entry")  << QStringList{"refs/", "0", "-"}                              << path;
        // A backslash or drive prefix counts as a path, although on Linux both are plain file-name
        // characters.
        QTest::newRow("backslash path")  << QStringList{"a\\x.xml", "5", "b"}                          << path;
        QTest::newRow("drive name")      << QStringList{"C:x.xml", "5", "d"}                            << path;
        QTest::newRow("one name twice")  << QStringList{"x.xml", "3", "o", "x.xml", "5", "x"}          << twice;
        // X.XML repeats x.xml once letter case is ignored.
        QTest::newRow("twice but case")  << QStringList{"x.xml", "3", "o", "X.XML", "5", "x"}          << twice;
    }
    // clang-format on

    // The merges' archives hold one plain file: with RefuseUnsafeEntries a
    // path of any kind, or a name that comes twice (whatever its letter
    // case: the file is looked for that way), refuses the whole archive,
    // and what was written before the bad entry goes again.
    void strictRefusesEntriesWithPaths()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, refusal);
        const QString zip = m_dir.filePath(QStringLiteral("strict.zip"));
        QString error;
        QVERIFY2(MakeZip(zip, entries, &error), qPrintable(error));
        QFile::remove(QStringLiteral("/tmp/qv-absolute-entry.xml"));
        TClassArchiver archiver;
        archiver.RefuseUnsafeEntries = true;
        // UnpackAll succeeds exactly when no refusal is expected.
        QCOMPARE(archiver.UnpackAll(zip, m_out), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QVERIFY2(archiver.Errors().GetText().contains(refusal), qPrintable(archiver.Errors().GetText()));
            QCOMPARE(FilesIn(m_out), QStringList{});
        } else {
            QStringList names;
            for (int i = 0; i < entries.size(); i += 3)
                names << entries[i];
            // Names are compared in the order given, which the passing data rows already list
            // sorted.
            QCOMPARE(FilesIn(m_out), names);
        }
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x.xml"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/qv-absolute-entry.xml")));
    }

    void unpackRar()
    {
        // Made by tests/data/make_rar.py: a folder, a climbing name and a
        // cp866 name, stored.
        TClassArchiver archiver;
        // A stored RAR from the data folder. Its folder, climbing and cp866 entries all come out
        // flat, under decoded names.
        QVERIFY2(archiver.UnpackAll(TestPaths::Data("references.rar"), m_out), qPrintable(archiver.Errors().GetText()));
        QCOMPARE(FilesIn(m_out), (QStringList{"CITY.TXT", "up.txt", "справка.txt"}));
        QCOMPARE(ReadAll(m_out + QStringLiteral("/CITY.TXT")), QByteArray("city rows\r\n"));
        QCOMPARE(ReadAll(m_out + QStringLiteral("/up.txt")), QByteArray("climbed\r\n"));
        // Contents are compared raw: the entry's bytes must be written without recoding.
        QCOMPARE(ReadAll(m_out + QStringLiteral("/справка.txt")), QByteArray("\xAF\xAE-\xE0\xE3\xE1\xE1\xAA\xA8\r\n"));
    }

    // clang-format off
    void checksumsChecked_data()
    {
        QTest::addColumn<QString>("kind");    // rar4, rar5 (tests/data/make_rar.py) or zip (python's zipfile)
        QTest::addColumn<int>("wrongEntry");  // the entry whose data CRC is not its bytes'; -1 none
        QTest::newRow("RAR 4 sound")              << "rar4" << -1;
        QTest::newRow("RAR 4, first entry wrong") << "rar4" << 0;
        QTest::newRow("RAR 4, last entry wrong")  << "rar4" << 2;
        QTest::newRow("RAR 5 sound")              << "rar5" << -1;
        QTest::newRow("RAR 5, an entry wrong")    << "rar5" << 1;
        QTest::newRow("ZIP sound")                << "zip"  << -1;
        QTest::newRow("ZIP, an entry wrong")      << "zip"  << 1;
    }
    // clang-format on

    // An entry whose bytes do not give the CRC its archive stores for them
    // was damaged on its way: the archive is refused, whichever its kind,
    // and nothing of it stays in the folder.
    void checksumsChecked()
    {
        QFETCH(QString, kind);
        QFETCH(int, wrongEntry);
        // Both RAR kinds use a .rar name; zip uses .zip.
        const QString archive = m_dir.filePath(kind == "zip" ? QStringLiteral("sums.zip") : QStringLiteral("sums.rar"));
        QString error;
        if (kind == "zip") {
            // Writes three entries, one of them under refs/. For entry n it then flips bits in the
            // first CRC byte at offset 14 of the local header and offset 16 of the central record,
            // the CRC-32 fields of the ZIP format. Both headers then agree on a CRC that the data
            // does not give.
            QVERIFY2(Python(QStringLiteral("import sys, zipfile\n"
                                           "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                           "z.writestr('refs/CITY.TXT', b'city rows\\r\\n')\n"
                                           "z.writestr('up.txt', b'climbed\\r\\n')\n"
                                           "z.writestr('справка.txt', 'по-русски\\r\\n'.encode('cp866'))\n"
                                           "z.close()\n"
                                           "n = int(sys.argv[2])\n"
                                           "if n >= 0:\n"
                                           "    b = bytearray(open(sys.argv[1], 'rb').read())\n"
                                           "    local = zipfile.ZipFile(sys.argv[1]).infolist()[n].header_offset\n"
                                           "    b[local + 14] ^= 0x5A\n"
                                           "    central = -1\n"
                                           "    for i in range(n + 1):\n"
                                           "        central = b.find(b'PK\\x01\\x02', central + 1)\n"
                                           "    b[central + 16] ^= 0x5A\n"
                                           "    open(sys.argv[1], 'wb').write(b)\n"),
                            {archive, QString::number(wrongEntry)}, &error),
                     qPrintable(error));
        } else {
            // make_rar.py gets --rar5 for the RAR 5 format, and --wrong-crc with the index of the
            // entry to damage.
            QStringList args{TestPaths::Data(QStringLiteral("make_rar.py")), archive};
            if (kind == "rar5")
                args << QStringLiteral("--rar5");
            if (wrongEntry >= 0)
                args << QStringLiteral("--wrong-crc") << QString::number(wrongEntry);
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"), args);
            QVERIFY(python.waitForFinished(60000));
            QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        }

        TClassArchiver archiver;
        // The same call serves every kind.
        const bool unpacked = archiver.UnpackAll(archive, m_out);
        if (wrongEntry < 0) {
            QVERIFY2(unpacked, qPrintable(archiver.Errors().GetText()));
            // refs/CITY.TXT comes out flat as CITY.TXT.
            QCOMPARE(FilesIn(m_out), (QStringList{"CITY.TXT", "up.txt", "справка.txt"}));
            QCOMPARE(ReadAll(m_out + QStringLiteral("/CITY.TXT")), QByteArray("city rows\r\n"));
            QCOMPARE(ReadAll(m_out + QStringLiteral("/справка.txt")),
                     QByteArray("\xAF\xAE-\xE0\xE3\xE1\xE1\xAA\xA8\r\n"));
            return;
        }
        QVERIFY(!unpacked);
        const QString text = archiver.Errors().GetText();
        // The message starts with a could-not-unpack line that names the archive, and it mentions
        // CRC.
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось распаковать архив ") + archive), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("CRC")), qPrintable(text));
        // Nothing is left and Extracted is empty, even when the damaged entry is the last one and
        // two good ones were written before it.
        QCOMPARE(FilesIn(m_out), QStringList{});
        QVERIFY(archiver.Extracted().isEmpty());
    }

    void bombIsRefused()
    {
        // 8 MB of one byte pack into a few kilobytes; the bound is 1 MB.
        const QString zip = m_dir.filePath(QStringLiteral("bomb.zip"));
        QString error;
        // first.txt's 1000 bytes are written before bomb.xml's 8,000,000 '0' characters are
        // reached.
        QVERIFY2(MakeZip(zip, {"first.txt", "1000", "a", "bomb.xml", "8000000", "0"}, &error), qPrintable(error));
        // The archive itself stays under 64 KB, so only the unpacked size can break the bound.
        QVERIFY(QFileInfo(zip).size() < 64 * 1024);

        TClassArchiver archiver;
        // SizeLimit is in bytes; 1024 * 1024 shows in the message as 1048576.
        archiver.SizeLimit = 1024 * 1024;
        QVERIFY(!archiver.UnpackAll(zip, m_out));
        QVERIFY2(archiver.Errors().GetText().contains(QStringLiteral("больше допустимого объёма (1048576 байт)")),
                 qPrintable(archiver.Errors().GetText()));
        // What was written before the refusal is gone again.
        QCOMPARE(FilesIn(m_out), QStringList{});
        QVERIFY(archiver.Extracted().isEmpty());

        // The same archive under the default bound unpacks.
        archiver.SizeLimit = TClassArchiver::kDefaultSizeLimit;
        // The default bound admits these 8,001,000 bytes, so the refusal came from the 1 MB limit
        // alone.
        QVERIFY2(archiver.UnpackAll(zip, m_out), qPrintable(archiver.Errors().GetText()));
        // The whole entry is written.
        QCOMPARE(QFileInfo(m_out + QStringLiteral("/bomb.xml")).size(), 8000000);
    }

    void lyingHeaderIsCountedAsWritten()
    {
        // The central directory claims 10 bytes for a 3 MB entry: the bound
        // must hold by the bytes written, not by the header.
        const QString zip = m_dir.filePath(QStringLiteral("liar.zip"));
        QString error;
        QVERIFY2(MakeZip(zip, {"liar.xml", "3000000", "0"}, &error), qPrintable(error));
        // Sets the uncompressed size to 10 in the first local header (offset 22) and the first
        // central record (offset 24). The compressed data of 3,000,000 bytes is left as it is.
        QVERIFY2(Python(QStringLiteral("import sys, struct\n"
                                       "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                                       "for sig, off in ((b'PK\\x03\\x04', 22), (b'PK\\x01\\x02', 24)):\n"
                                       "    i = b.find(sig)\n"
                                       "    struct.pack_into('<I', b, i + off, 10)\n"
                                       "open(sys.argv[1], 'wb').write(b)\n"),
                        {zip}, &error),
                 qPrintable(error));
        TClassArchiver archiver;
        // 3,000,000 written bytes exceed this 1,048,576-byte bound, even though the headers claim
        // 10.
        archiver.SizeLimit = 1024 * 1024;
        QVERIFY(!archiver.UnpackAll(zip, m_out));
        QVERIFY2(archiver.Errors().GetText().contains(QStringLiteral("больше допустимого объёма")),
                 qPrintable(archiver.Errors().GetText()));
        // Nothing of liar.xml remains.
        QCOMPARE(FilesIn(m_out), QStringList{});
    }

    void freeSpaceBoundsUnpacking()
    {
        TFullDisk disk;
        QString reason;
        if (!disk.Mount(&reason, 128))
            QSKIP(qPrintable(reason));
        const QString zip = m_dir.filePath(QStringLiteral("wide.zip"));
        QString error;
        // One entry of 1,000,000 bytes is to be unpacked straight onto the test disk.
        QVERIFY2(MakeZip(zip, {"wide.xml", "1000000", "w"}, &error), qPrintable(error));
        TClassArchiver archiver;
        // Unpacking must be refused for lack of free space and leave the disk empty.
        QVERIFY(!archiver.UnpackAll(zip, disk.Path()));
        QVERIFY2(archiver.Errors().GetText().contains(QStringLiteral("свободного места")),
                 qPrintable(archiver.Errors().GetText()));
        QCOMPARE(FilesIn(disk.Path()), QStringList{});
    }

    // clang-format off
    void notAnArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text")      << QByteArray("LPU.DBF is not here\n");
        // The first ten bytes of a ZIP local header, after which the file ends.
        QTest::newRow("truncated") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
        // A zero-length file.
        QTest::newRow("empty")     << QByteArray();
    }
    // clang-format on

    void notAnArchive()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("broken.zip"));
        WriteAll(path, bytes);
        TClassArchiver archiver;
        QVERIFY(!archiver.UnpackAll(path, m_out));
        // The refusal names the path of the broken file.
        QVERIFY(archiver.Errors().GetText().startsWith(QStringLiteral("Не удалось распаковать архив ") + path));
        QCOMPARE(FilesIn(m_out), QStringList{});
        // A path with no file behind it also fails.
        QVERIFY(!archiver.UnpackAll(m_dir.filePath(QStringLiteral("absent.zip")), m_out));
    }

    void settingsCheckAsksTheArchiver()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        const TClassArchiver archiver; // installs its check
        // The settings' Check7z must give the archiver's own Usable result, and with the nomessage
        // argument nothing may be shown on the scripted UI.
        QCOMPARE(settings->PrivFunc->Check7z(QStringLiteral("nomessage")), TClassArchiver::Usable());
        // The archiver must be usable where the tests run.
        QVERIFY(TClassArchiver::Usable());
        QVERIFY(ui.Shown.isEmpty());
    }
};

// Runs the test class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestClassArchiver)
#include "tst_ClassArchiver.moc"
