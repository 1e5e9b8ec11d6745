// Reasons of failed file operations, made to happen for real: the text Qt
// gives, English or in its own Russian translation, becomes the program's
// Russian.

#include "foundation/FileErrorUnit.h"
#include "support/UnprivilegedUnit.h"

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

class TestFileError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void openFailure_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("translated"); // Qt's Russian translation loaded, as the program does
        QTest::addColumn<QString>("expected");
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
        if (place == QLatin1String("unreadable") && Unprivileged::Needed()) {
            if (const QString why = Unprivileged::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QString log;
            QVERIFY2(Unprivileged::RunThisCase(&log), qPrintable(log));
            return;
        }
        QTranslator translator;
        if (translated) {
            if (!translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QSKIP("Qt's Russian translation (qt6-translations-l10n) is not installed");
            QCoreApplication::installTranslator(&translator);
        }
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("file.ini"));
        if (place == QLatin1String("missing"))
            path = dir.filePath(QStringLiteral("nowhere/file.ini"));
        if (place == QLatin1String("directory"))
            path = dir.path();
        if (place == QLatin1String("unreadable")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        QFile file(path);
        QVERIFY(!file.open(QIODevice::ReadOnly));
        const QString text = FileErrors::Text(file);
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(text == expected, qPrintable(file.errorString() + QStringLiteral(" -> ") + text));
    }

    void textNobodyKnowsPassesThrough()
    {
        // A device that names no system error keeps its own words.
        QFile file;
        QVERIFY(!file.open(QIODevice::ReadOnly)); // no file name at all
        QCOMPARE(FileErrors::Text(file), file.errorString());
        QVERIFY(!file.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileError)
#include "tst_FileError.moc"
