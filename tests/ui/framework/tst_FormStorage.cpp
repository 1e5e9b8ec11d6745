// The placement file of the windows: what a window leaves there, what it
// reads back (also from a file the toolkit's own settings class wrote), and
// that a save which cannot be written leaves the old file as it was.

#include "support/FullDiskUnit.h"
#include "support/UnprivilegedUnit.h"
#include "ui/framework/forms/FormStorageUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty content.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window with a check box whose state is kept beside the placement.
class TPlacedWindow : public QWidget {
public:
    explicit TPlacedWindow(const QString &iniFile)
    {
        auto *layout = new QVBoxLayout(this);
        Check = new QCheckBox(QStringLiteral("Флаг"), this);
        // The object name is the key prefix under which the check box state is stored, as
        // CBFlag.checked.
        Check->setObjectName(QStringLiteral("CBFlag"));
        layout->addWidget(Check);
        Storage.Active = true;
        Storage.IniFileName = iniFile;
        // Registers the check box's "checked" property to be saved and restored next to the
        // window's geometry.
        Storage.AddStoredValue(Check, "checked");
    }
    QCheckBox *Check;
    TFormStorage Storage;
};

// Section and keys as Python's ini reader sees them: "section.key=value" lines.
QStringList ReadByPython(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, sys\n"
                                 "p = configparser.ConfigParser(interpolation=None)\n"
                                 "p.optionxform = str\n"
                                 "p.read(sys.argv[1], encoding='cp1251')\n"
                                 "for s in p.sections():\n"
                                 "    for k, v in p.items(s):\n"
                                 "        print(s + '.' + k + '=' + v)\n"),
                  path});
    // On failure the error text becomes the only line returned, so the comparison that fails also
    // shows why Python failed.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python3 failed: ") + QString::fromLocal8Bit(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestFormStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedAndReadBack()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("quorvanel.ini"));
        const QRect placed(130, 140, 420, 260);
        {
            TPlacedWindow window(ini);
            window.setGeometry(placed);
            window.Check->setChecked(true);
            QString error;
            // The inner scope destroys the window before the file is read, so reading does not
            // rely on anything the window still holds.
            QVERIFY2(window.Storage.Save(&window, QStringLiteral("TFormPlaced"), &error), qPrintable(error));
        }
        // configparser with optionxform=str keeps the keys' case and interpolation=None reads '%'
        // literally, so this checks that the file is a plain cp1251 ini with keys exactly as
        // written.
        QCOMPARE(
            ReadByPython(ini),
            QStringList({QStringLiteral("TFormPlaced.Left=130"), QStringLiteral("TFormPlaced.Top=140"),
                         QStringLiteral("TFormPlaced.Width=420"), QStringLiteral("TFormPlaced.Height=260"),
                         QStringLiteral("TFormPlaced.State=0"), QStringLiteral("TFormPlaced.CBFlag.checked=true")}));
        TPlacedWindow again(ini);
        QVERIFY(again.Storage.Restore(&again, QStringLiteral("TFormPlaced")));
        QCOMPARE(again.geometry(), placed);
        QVERIFY(again.Check->isChecked());
        // Another window's section is nowhere yet.
        TPlacedWindow other(ini);
        // Restore returns false when the named section is not in the file.
        QVERIFY(!other.Storage.Restore(&other, QStringLiteral("TFormOther")));
    }

    void readsTheFileEarlierVersionsWrote()
    {
        // Earlier versions kept the placement through QSettings.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("quorvanel.ini"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("TFormPlaced"));
            settings.setValue(QStringLiteral("Left"), 30);
            settings.setValue(QStringLiteral("Top"), 40);
            settings.setValue(QStringLiteral("Width"), 500);
            settings.setValue(QStringLiteral("Height"), 300);
            settings.setValue(QStringLiteral("State"), 0);
            settings.setValue(QStringLiteral("CBFlag.checked"), true);
            settings.endGroup();
            // sync flushes the settings to disk before the window reads the same file.
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        TPlacedWindow window(ini);
        QVERIFY(window.Storage.Restore(&window, QStringLiteral("TFormPlaced")));
        QCOMPARE(window.geometry(), QRect(30, 40, 500, 300));
        QVERIFY(window.Check->isChecked());
    }

    // clang-format off
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk")        << "full disk"        << "Диск заполнен: нет свободного места в папке %1";
        QTest::newRow("almost full disk") << "almost full disk" << "Диск заполнен: нет свободного места в папке %1";
        QTest::newRow("directory")        << "directory"        << "Это папка, а не файл";
        QTest::newRow("read-only folder") << "read-only folder" << "Доступ запрещён";
    }
    // clang-format on
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        // This case goes through Unprivileged::RunThisCase when Unprivileged::Needed says so, and
        // its log is shown on failure. It is skipped when Unprivileged::Unavailable gives a
        // reason.
        if (place == QLatin1String("read-only folder") && Unprivileged::Needed()) {
            if (const QString why = Unprivileged::Unavailable(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QString log;
            QVERIFY2(Unprivileged::RunThisCase(&log), qPrintable(log));
            return;
        }
        QTemporaryDir dir;
        TFullDisk disk;
        QString folder = dir.path() + QLatin1Char('/');
        const bool full = place.endsWith(QLatin1String("full disk"));
        if (full) {
            QString why;
            if (!disk.Mount(&why))
                QSKIP(qPrintable(why));
            folder = disk.Path();
        }
        const QString ini = folder + QStringLiteral("quorvanel.ini");
        // Many windows were placed before: more than an almost full disk
        // has room for.
        QByteArray before = "[TFormMain]\r\nLeft=10\r\nTop=20\r\nWidth=800\r\nHeight=600\r\nState=2\r\n";
        // Each list section is about 53 bytes, so a hundred of them make a file of over 5 KB. That
        // is more than the 4096 bytes the almost-full row leaves free.
        for (int i = 0; i < 100; ++i)
            before += "[TFormList" + QByteArray::number(i) + "]\r\nLeft=1\r\nTop=2\r\nWidth=300\r\nHeight=200\r\n";
        if (place == QLatin1String("directory")) {
            // A folder created at the ini path makes the save meet a directory where the file
            // should be.
            QVERIFY(QDir().mkpath(ini));
        } else {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(before), before.size());
        }
        if (full)
            QVERIFY(disk.Fill(place == QLatin1String("full disk") ? 0 : 4096));
        if (place == QLatin1String("read-only folder"))
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        TPlacedWindow window(ini);
        window.setGeometry(QRect(100, 100, 300, 200));
        QString error;
        const bool saved = window.Storage.Save(&window, QStringLiteral("TFormPlaced"), &error);
        // Write permission is restored before any check can fail, so the temporary folder can
        // still be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!saved);
        QCOMPARE(error, QStringLiteral("Не удалось сохранить положение окна в файле:\r\n") + ini +
                            QStringLiteral("\r\n") + (full ? reason.arg(QDir::cleanPath(folder)) : reason));
        if (place == QLatin1String("directory"))
            QVERIFY(QFileInfo(ini).isDir());
        else
            QCOMPARE(ReadBytes(ini), before);
        // The window placed before is still where it was.
        if (place != QLatin1String("directory")) {
            TPlacedWindow main(ini);
            QVERIFY(main.Storage.Restore(&main, QStringLiteral("TFormMain")));
            // The old TFormMain section has State=2, which restores as a maximized window.
            QVERIFY(main.windowState().testFlag(Qt::WindowMaximized));
        }
    }
};

QTEST_MAIN(TestFormStorage)
#include "tst_FormStorage.moc"
