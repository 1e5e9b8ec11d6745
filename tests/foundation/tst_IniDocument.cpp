/*
 * Checks TIniDocument. Parse takes raw bytes; Value, Contains, Sections and Keys read sections and
 * keys without regard to case; SetValue and Remove edit; ToBytes gives the bytes back; Load and
 * Save work on files. The tests expect an untouched file to come back byte for byte and edits to
 * leave every other line alone. The file's encoding must be kept: UTF-8 when it has a byte-order
 * mark, cp1251 otherwise. A failed Save must leave the old file and no temporary file behind.
 */
#include "foundation/CodecUnit.h"
#include "foundation/IniDocumentUnit.h"
#include "support/FullDiskUnit.h"
#include "support/UnprivilegedUnit.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A missing or unreadable file reads as empty bytes, so a failed save can be compared against an
// absent file as well.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestIniDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void readsOddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // An empty expected value means the key must be missing, because readsOddFiles also checks
        // Contains against whether the value is empty.
        QTest::newRow("crlf") << QByteArray("[LOCAL]\r\nVER=1.9.0.6\r\n") << "LOCAL" << "VER" << "1.9.0.6";
        QTest::newRow("lf") << QByteArray("[LOCAL]\nVER=1.9\n") << "LOCAL" << "VER" << "1.9";
        QTest::newRow("cr only") << QByteArray("[LOCAL]\rVER=2\r") << "LOCAL" << "VER" << "2";
        QTest::newRow("no final line break") << QByteArray("[LOCAL]\r\nVER=3") << "LOCAL" << "VER" << "3";
        QTest::newRow("lookup without case") << QByteArray("[Forms]\r\nFormMain=<LPU>5</LPU>\r\n") << "FORMS"
                                             << "formmain" << "<LPU>5</LPU>";
        // Blanks are trimmed around the section name, the key and the value: "  VER =  7 " gives
        // 7.
        QTest::newRow("blanks around names and value") << QByteArray("  [ LOCAL ] \r\n  VER =  7 \r\n") << "LOCAL"
                                                       << "VER" << "7";
        // Only the first equals sign splits, so "K=x=y" gives the value "x=y".
        QTest::newRow("value with equals sign") << QByteArray("[A]\nK=x=y\n") << "A" << "K" << "x=y";
        QTest::newRow("duplicate key: first wins") << QByteArray("[A]\nK=1\nK=2\n") << "A" << "K" << "1";
        QTest::newRow("duplicate section: first wins") << QByteArray("[A]\nK=1\n[A]\nK=2\n") << "A" << "K" << "1";
        QTest::newRow("key of another section") << QByteArray("[A]\nK=1\n[B]\n") << "B" << "K" << "";
        // Keys that appear before any section header belong to no section.
        QTest::newRow("keys before any section are nowhere") << QByteArray("K=1\n[A]\n") << "A" << "K" << "";
        QTest::newRow("no sections at all") << QByteArray("K=1\nstray text\n") << "LOCAL" << "K" << "";
        // An unclosed "[A", a line with no key, and lines starting with ";" or "#" are all passed
        // over; only the last "K=9" counts.
        QTest::newRow("junk lines around") << QByteArray("garbage\n[A\n=novalue\n[A]\n;K=0\n#K=0\nnonsense\nK=9\n")
                                           << "A" << "K" << "9";
        // Without a byte-order mark the file is read as cp1251, and lookups still ignore case.
        QTest::newRow("cp1251 text") << QByteArray("[\xCE\xD2\xD7\xC5\xD2]\r\nD=\xCF\xE0\xEF\xEA\xE0\r\n") << "отчет"
                                     << "d" << "Папка";
        // The byte-order mark marks the file as UTF-8 and does not become part of the first
        // section's name.
        QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF[A]\r\nK=\xD0\x9F\xD0\xB0\r\n") << "A"
                                                    << "K" << "Па";
        // The length is given because the literal starts with a zero byte, at which a plain
        // C-string constructor would stop. 18 covers the whole literal.
        QTest::newRow("binary junk") << QByteArray("\x00\x98\xFF\n[A]\n\x01\x02=\x03\nK=ok\n", 18) << "A" << "K"
                                     << "ok";
        QTest::newRow("empty file") << QByteArray() << "A" << "K" << "";
    }
    // clang-format on
    void readsOddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TIniDocument ini;
        ini.Parse(bytes);
        QCOMPARE(ini.Value(section, key), expected);
        QCOMPARE(ini.Contains(section, key), !expected.isEmpty());
    }

    // clang-format off
    void untouchedFileIsWrittenBackAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Comments, blanks around names, empty lines and junk lines must all come back unchanged.
        QTest::newRow("crlf") << QByteArray("; comment\r\n[A]\r\n  K = 1 \r\n\r\njunk line\r\n");
        QTest::newRow("lf") << QByteArray("[A]\nK=1\n\n");
        // Bytes that cp1251 gives no character must also come back as they were.
        QTest::newRow("undefined cp1251 byte") << QByteArray("[A]\nK=\x98\xFF\n");
    }
    // clang-format on
    void untouchedFileIsWrittenBackAsItWas()
    {
        QFETCH(QByteArray, bytes);
        TIniDocument ini;
        ini.Parse(bytes);
        QCOMPARE(ini.ToBytes(), bytes);
    }

    void changesKeepEverythingElse()
    {
        const QByteArray before = "; кто-то писал руками\n[A]\nK=1\nstray\n\n; tail of A\n[B]\nX=2\nX=3\n";
        TIniDocument ini;
        // Turned into cp1251 as a hand-written file would be; FromCp1251 reverses it for the
        // comparison.
        ini.Parse(Codec::ToCp1251(QString::fromUtf8(before)));
        // The lowercase section name finds [A]. K is replaced in place, and the header keeps its
        // own spelling.
        ini.SetValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("10"));
        // The new key lands after the last line of A that is not blank or a comment, here "stray".
        // The blank line and the comment before [B] stay in front of [B].
        ini.SetValue(QStringLiteral("A"), QStringLiteral("NEW"), QStringLiteral("н"));
        // Both X lines go, because Remove drops every line of that key and ignores case. The [B]
        // header stays.
        ini.Remove(QStringLiteral("B"), QStringLiteral("x"));
        // A missing section is added at the end with its key. The new lines use the file's own
        // "\n" line ending.
        ini.SetValue(QStringLiteral("C"), QStringLiteral("Z"), QStringLiteral("z"));
        const QByteArray expected = "; кто-то писал руками\n[A]\nK=10\nstray\nNEW=н\n\n; tail of A\n[B]\n[C]\nZ=z\n";
        QCOMPARE(QString::fromUtf8(QByteArray(Codec::FromCp1251(ini.ToBytes()).toUtf8())), QString::fromUtf8(expected));
        // Sections and keys are listed in file order, spelled as written.
        QCOMPARE(ini.Sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(ini.Keys(QStringLiteral("A")), (QStringList{QStringLiteral("K"), QStringLiteral("NEW")}));
    }

    void utf8FileKeepsItsEncoding()
    {
        // Someone chose UTF-8 to hold a folder cp1251 has no letters for.
        const QByteArray before = "\xEF\xBB\xBF[A]\r\nDIR=/data/\xE6\x8A\xA5\xE5\x91\x8A\r\nK=\xD0\x9F\r\n";
        TIniDocument ini;
        ini.Parse(before);
        QVERIFY(ini.IsUtf8());
        QCOMPARE(ini.Value(QStringLiteral("A"), QStringLiteral("DIR")), QStringLiteral("/data/报告"));
        // A UTF-8 file can hold any text. The cp1251 file below cannot hold text outside cp1251.
        QVERIFY(ini.CanStore(QStringLiteral("报告")));
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("ж"));
        ini.SetValue(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("新"));
        // The mark stays, the untouched line keeps its bytes, new text is UTF-8.
        QCOMPARE(
            ini.ToBytes(),
            QByteArray("\xEF\xBB\xBF[A]\r\nDIR=/data/\xE6\x8A\xA5\xE5\x91\x8A\r\nK=\xD0\xB6\r\nL=\xE6\x96\xB0\r\n"));

        // A cp1251 file cannot hold such text and says so.
        TIniDocument cp1251;
        cp1251.Parse("[A]\r\nK=\xCF\r\n");
        QVERIFY(!cp1251.IsUtf8());
        QVERIFY(cp1251.CanStore(QStringLiteral("Ёлка №5")));
        QVERIFY(!cp1251.CanStore(QStringLiteral("报告")));
    }

    void lineBreaksInAValueCannotMakeNewLines()
    {
        TIniDocument ini;
        // Each line break in a value becomes one space. "x\r\n[B]\nY=1" is stored as "x [B] Y=1",
        // so no [B] section can appear.
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("x\r\n[B]\nY=1"));
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("A")});
        // Parsing what was written shows that no extra line reached the bytes.
        ini.Parse(ini.ToBytes());
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("A")});
        QCOMPARE(ini.Value(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("x [B] Y=1"));
    }

    void saveReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.ini"));
        TIniDocument ini;
        // A missing file loads as an empty document and still reports success.
        QVERIFY(ini.Load(path)); // missing: empty
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("old"));
        QVERIFY(ini.Save(path));

        // A reader that opened the file before the save still sees the old
        // file whole: the new one was renamed over it, not written into it.
        QFile reader(path);
        // The reader is opened before the second save replaces the file.
        QVERIFY(reader.open(QIODevice::ReadOnly));
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new"));
        QVERIFY(ini.Save(path));
        // A new document is written with "\r\n" line endings.
        QCOMPARE(reader.readAll(), QByteArray("[A]\r\nK=old\r\n"));
        // Only set.ini is left, so no temporary file remained after either save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set.ini")});

        TIniDocument again;
        QVERIFY(again.Load(path));
        QCOMPARE(again.Value(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("new"));
    }

    // clang-format off
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder")   << "missing folder"   << "Нет такого файла или папки";
        QTest::newRow("directory")        << "directory"        << "Это папка, а не файл";
        // A full disk names the folder the user must make room in.
        QTest::newRow("full disk")        << "full disk"        << "Диск заполнен: нет свободного места в папке %1";
        QTest::newRow("almost full disk") << "almost full disk" << "Диск заполнен: нет свободного места в папке %1";
        QTest::newRow("read-only folder") << "read-only folder" << "Доступ запрещён";
        QTest::newRow("read-only file")   << "read-only file"   << "Файл доступен только для чтения";
    }
    // clang-format on
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        // The read-only rows depend on permissions, so they may have to run through Unprivileged,
        // as in the file-error tests.
        const bool asUser = place.startsWith(QLatin1String("read-only"));
        if (asUser && Unprivileged::Needed()) {
            if (const QString why = Unprivileged::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QString log;
            QVERIFY2(Unprivileged::RunThisCase(&log), qPrintable(log));
            return;
        }
        QTemporaryDir dir;
        TFullDisk disk;
        QString folder = dir.path();
        // Both disk rows end in "full disk" and need the small mounted disk.
        const bool full = place.endsWith(QLatin1String("full disk"));
        if (full) {
            QString why;
            if (!disk.Mount(&why))
                QSKIP(qPrintable(why));
            folder = disk.Path();
        }
        const QString path = QDir(folder).filePath(
            place == QLatin1String("missing folder") ? QStringLiteral("no/set.ini") : QStringLiteral("set.ini"));
        TIniDocument ini;
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("old"));
        // For the directory row a folder takes the file's place. Every row except the missing
        // folder first saves the old value, so there is a file that must survive.
        if (place == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        else if (place != QLatin1String("missing folder"))
            QVERIFY(ini.Save(path));
        // Empty for the missing folder and the directory, and still compared after the failed
        // save.
        const QByteArray before = ReadBytes(path);
        // Almost full: the new file, larger than the space left, would be
        // cut short halfway.
        if (full)
            QVERIFY(disk.Fill(place == QLatin1String("full disk") ? 0 : 4096));
        if (place == QLatin1String("read-only folder"))
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (place == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // Taken before the failing save, so any file it leaves behind would show in the comparison
        // below.
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new"));
        // 6000 characters of padding make the new file larger than the old one, so on the almost
        // full disk it cannot be written whole.
        ini.SetValue(QStringLiteral("A"), QStringLiteral("PAD"), QString(6000, QLatin1Char('x')));
        QString error;
        QVERIFY(!ini.Save(path, &error));
        // Only the disk rows carry a folder in the reason, and it is the cleaned path of the disk
        // folder.
        QCOMPARE(error, full ? reason.arg(QDir::cleanPath(folder)) : reason);
        QCOMPARE(ReadBytes(path), before);
        // No temporary file left behind either.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        // Gives the owner write access back so the temporary folder can be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_IniDocument.moc"
