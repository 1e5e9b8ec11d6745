// Reasons of failed file operations, made to happen for real: the text Qt
// gives, English or in its own Russian translation, becomes the program's
// Russian.

#include "foundation/FileErrorUnit.h"
#include "support/FullDiskUnit.h"
#include "support/UnprivilegedUnit.h"

#include <QDir>
#include <QLibraryInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cerrno>

class TestFileError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void openFailure_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("translated"); // Qt's Russian translation loaded, as the program does
        QTest::addColumn<QString>("expected");
        // Each place is tried with Qt's English text and with its Russian translation. The
        // expected wording is the same both ways, so FileErrors::Text must give the program's
        // Russian whichever language Qt reported in.
        QTest::newRow("missing")                << "missing"    << false << "Нет такого файла или папки";
        QTest::newRow("missing, translated")    << "missing"    << true  << "Нет такого файла или папки";
        QTest::newRow("directory")              << "directory"  << false << "Это папка, а не файл";
        QTest::newRow("directory, translated")  << "directory"  << true  << "Это папка, а не файл";
        QTest::newRow("unreadable")             << "unreadable" << false << "Доступ запрещён";
        QTest::newRow("unreadable, translated") << "unreadable" << true  << "Доступ запрещён";
    }
    // clang-format on
    void openFailure()
    {
        QFETCH(QString, place);
        QFETCH(bool, translated);
        QFETCH(QString, expected);
        // Only the unreadable row depends on permissions. When Needed asks for it, RunThisCase
        // runs the row instead, its log is shown on failure, and this run stops here.
        if (place == QLatin1String("unreadable") && Unprivileged::Needed()) {
            if (const QString why = Unprivileged::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QString log;
            QVERIFY2(Unprivileged::RunThisCase(&log), qPrintable(log));
            return;
        }
        // Declared outside the branch so that the removal after Text can run for every row,
        // translated or not.
        QTranslator translator;
        if (translated) {
            // Looks for Qt's qtbase Russian file in Qt's translations folder. A missing file skips
            // the row instead of failing it.
            if (!translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QSKIP("Qt's Russian translation (qt6-translations-l10n) is not installed");
            QCoreApplication::installTranslator(&translator);
        }
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("file.ini"));
        // The parent folder does not exist, so opening fails as not found.
        if (place == QLatin1String("missing"))
            path = dir.filePath(QStringLiteral("nowhere/file.ini"));
        // The temporary folder itself, so the read opens a directory.
        if (place == QLatin1String("directory"))
            path = dir.path();
        // The file is created and then left with only the owner's write permission, so opening it
        // for reading is refused.
        if (place == QLatin1String("unreadable")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        QFile file(path);
        QVERIFY(!file.open(QIODevice::ReadOnly));
        // Text is taken while the translator is still installed; it is removed straight after, so
        // the next row starts untranslated.
        const QString text = FileErrors::Text(file);
        QCoreApplication::removeTranslator(&translator);
        // On failure the message shows Qt's own text and what it became.
        QVERIFY2(text == expected, qPrintable(file.errorString() + QStringLiteral(" -> ") + text));
    }

    // A write that meets a full disk says so and names the folder, however
    // Qt came to know of it: a failed write, a failed flush of its buffer
    // (where it loses the system's reason), a save file's commit.
    // clang-format off
    void fullDisk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("unbuffered write") << "unbuffered";
        QTest::newRow("buffered, closed") << "buffered";
        QTest::newRow("save file")        << "save file";
    }
    // clang-format on
    void fullDisk()
    {
        QFETCH(QString, how);
        // Mount can fail where a small disk cannot be set up, and then the row is skipped with its
        // reason.
        TFullDisk disk;
        QString why;
        if (!disk.Mount(&why))
            QSKIP(qPrintable(why));
        QVERIFY(disk.Fill());
        const QByteArray bytes(20000, 'x');
        const QString path = disk.File(QStringLiteral("out.txt"));
        // The folder is cleaned, so separators at the end of Path make no difference to the
        // expected text.
        const QString expected =
            QStringLiteral("Диск заполнен: нет свободного места в папке ") + QDir::cleanPath(disk.Path());
        if (how == QLatin1String("save file")) {
            QSaveFile file(path);
            // Opening can already fail on the full disk. Either way, the save file's error must
            // read as a full disk.
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
                QVERIFY(!file.commit());
            }
            QCOMPARE(FileErrors::Text(file), expected);
            return;
        }
        QFile file(path);
        // Unbuffered hands each write straight to the system. Buffered keeps the bytes until close
        // flushes them, which is where the failure shows.
        QVERIFY(file.open(how == QLatin1String("buffered") ? QIODevice::WriteOnly
                                                           : QIODevice::WriteOnly | QIODevice::Unbuffered));
        const qint64 written = file.write(bytes);
        if (how == QLatin1String("buffered"))
            file.close();
        // A buffered write can accept all the bytes and fail only later, so either a short count
        // or an error recorded on the file is enough.
        QVERIFY(written < bytes.size() || file.error() != QFileDevice::NoError);
        QCOMPARE(FileErrors::Text(file), expected);
    }

    void systemText()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        // Given a file, ENOSPC names the folder the file is in; given a folder, as on the next
        // check, it names that folder.
        QCOMPARE(FileErrors::SystemText(ENOSPC, file),
                 QStringLiteral("Диск заполнен: нет свободного места в папке ") + QDir::cleanPath(dir.path()));
        QCOMPARE(FileErrors::SystemText(ENOSPC, dir.path()),
                 QStringLiteral("Диск заполнен: нет свободного места в папке ") + QDir::cleanPath(dir.path()));
        QCOMPARE(FileErrors::SystemText(EACCES, file), QStringLiteral("Доступ запрещён"));
        // A library's words stay when the disk has room.
        QVERIFY(!FileErrors::DiskFull(file));
        QCOMPARE(FileErrors::WriteFailure(file, QStringLiteral("zip error")), QStringLiteral("zip error"));
    }

    void textNobodyKnowsPassesThrough()
    {
        // A device that names no system error keeps its own words.
        QFile file;
        QVERIFY(!file.open(QIODevice::ReadOnly)); // no file name at all
        QCOMPARE(FileErrors::Text(file), file.errorString());
        // Makes sure the comparison above did not pass on two empty strings.
        QVERIFY(!file.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileError)
#include "tst_FileError.moc"
