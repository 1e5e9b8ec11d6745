// Where an installed program keeps its data, and how that folder is made
// and filled from the installed read-only files, on real folders. The
// stamp the folder keeps is checked by sha1sum against the installed files.

#include "foundation/ProgramFolderSetupUnit.h"
#include "foundation/ProgramFolderUnit.h"
#include "support/FullDiskUnit.h"
#include "support/TestChildUnit.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly) &&
           f.write(bytes) == bytes.size();
}

// Bytes that look like no text: a copy that changed one would show.
QByteArray Binary(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

// Every file below folder, by its relative path, with its bytes.
QMap<QString, QByteArray> Files(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadBytes(path));
    }
    return files;
}

const QString kSchema = QStringLiteral("Templates/kestro_sectors.xsd");
const QString kForm = QStringLiteral("Templates/RList.json");
const QString kEmpty = QStringLiteral("quorvanel_emp.new");
const QString kScript = QStringLiteral("update_qv.sql");
const QString kDatabase = QStringLiteral("quorvanel.gdb");
const QString kStamp = TProgramFolderSetup::StampName();

// An installation's read-only files and a user's home, side by side.
class TInstallation {
public:
    TInstallation()
    {
        Put(kSchema, "<xs:schema/>\n");
        Put(kForm, "{\"sheets\": []}\n");
        Put(kEmpty, Binary(70000, 1));
    }
    QString Installed() const { return m_root.filePath(QStringLiteral("usr/share/quorvanel")) + QLatin1Char('/'); }
    QString Folder() const { return m_root.filePath(QStringLiteral("home/Quorvanel")) + QLatin1Char('/'); }
    TProgramPlace Place() const { return {Folder(), Installed()}; }
    void Put(const QString &relative, const QByteArray &bytes) { QVERIFY(WriteBytes(Installed() + relative, bytes)); }
    QString Mine(const QString &relative) const { return Folder() + relative; }

    // One start of the program as far as its folder goes.
    bool Start(QString *error = nullptr)
    {
        TProgramFolderSetup setup(Place());
        const bool done = setup.MakeFolder() && setup.CopyInstalledFiles();
        if (error)
            *error = setup.Error();
        return done;
    }
    // What the start-up does next: the empty database becomes the database.
    bool StartUpTakesTheEmptyDatabase() { return QFile::rename(Mine(kEmpty), Mine(kDatabase)); }

private:
    QTemporaryDir m_root;
};

// sha1sum checks the stamp against the installed files it names.
QString StampCheck(const TInstallation &installation)
{
    QProcess sha1sum;
    sha1sum.setWorkingDirectory(installation.Installed());
    sha1sum.setProcessChannelMode(QProcess::MergedChannels);
    sha1sum.start(QStringLiteral("sha1sum"),
                  {QStringLiteral("--check"), QStringLiteral("--strict"), installation.Mine(kStamp)});
    if (!sha1sum.waitForFinished(30000) || sha1sum.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("sha1sum did not run");
    const QString output = QString::fromLocal8Bit(sha1sum.readAll());
    return sha1sum.exitCode() == 0 ? QString() : output;
}

QStringList StampedNames(const TInstallation &installation)
{
    QStringList names;
    for (const QByteArray &line : ReadBytes(installation.Mine(kStamp)).split('\n'))
        if (!line.isEmpty())
            names << QString::fromUtf8(line.mid(line.indexOf("  ") + 2));
    return names;
}

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void chooseProgramPlace_data()
    {
        QTest::addColumn<QString>("layout");     // what lies where the executable is
        QTest::addColumn<bool>("home");          // QUORVANEL_HOME set
        QTest::addColumn<bool>("readOnly");      // the executable's folder, for an ordinary user
        QTest::addColumn<QString>("folder");     // executable, home, user
        QTest::addColumn<QString>("installed");  // none, share, executable
        QTest::newRow("self-contained folder")              << "folder"          << false << false << "executable" << "none";
        QTest::newRow("self-contained folder, home set")    << "folder"          << true  << false << "home"       << "none";
        QTest::newRow("package, bin writable as for root")  << "package"         << false << false << "user"       << "share";
        QTest::newRow("package")                            << "package"         << false << true  << "user"       << "share";
        QTest::newRow("package, home set")                  << "package"         << true  << true  << "home"       << "share";
        QTest::newRow("bin without a share")                << "bin"             << false << false << "executable" << "none";
        QTest::newRow("share without the empty database")   << "incomplete"      << false << false << "executable" << "none";
        QTest::newRow("read-only self-contained folder")    << "folder"          << false << true  << "user"       << "executable";
        QTest::newRow("read-only folder, home set")         << "folder"          << true  << true  << "home"       << "executable";
        QTest::newRow("read-only folder with a database")   << "database"        << false << true  << "executable" << "none";
        QTest::newRow("read-only folder of nothing")        << "bare"            << false << true  << "executable" << "none";
    }
    // clang-format on
    void chooseProgramPlace()
    {
        QFETCH(QString, layout);
        QFETCH(bool, home);
        QFETCH(bool, readOnly);
        QFETCH(QString, folder);
        QFETCH(QString, installed);
        // Root writes anywhere: a folder closed to writing means something
        // only to an ordinary user.
        TTestChild child;
        if (readOnly)
            QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString prefix = root.path() + QStringLiteral("/usr/");
        const bool inBin = layout == QLatin1String("package") || layout == QLatin1String("bin") ||
                           layout == QLatin1String("incomplete");
        const QString executable = inBin ? prefix + QStringLiteral("bin") : root.filePath(QStringLiteral("opt/qv"));
        const QString share = prefix + QStringLiteral("share/quorvanel");
        QVERIFY(QDir().mkpath(executable));
        QVERIFY(WriteBytes(executable + QStringLiteral("/quorvanel"), "program"));
        if (layout == QLatin1String("package") || layout == QLatin1String("incomplete"))
            QVERIFY(WriteBytes(share + QLatin1Char('/') + kSchema, "<xs:schema/>"));
        if (layout == QLatin1String("package"))
            QVERIFY(WriteBytes(share + QLatin1Char('/') + kEmpty, "db"));
        if (layout == QLatin1String("folder") || layout == QLatin1String("database")) {
            QVERIFY(WriteBytes(executable + QLatin1Char('/') + kSchema, "<xs:schema/>"));
            QVERIFY(WriteBytes(executable + QLatin1Char('/') + kEmpty, "db"));
        }
        if (layout == QLatin1String("database"))
            QVERIFY(WriteBytes(executable + QLatin1Char('/') + kDatabase, "data"));
        if (readOnly)
            QVERIFY(QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                          QFileDevice::ReadOther | QFileDevice::ExeOther));

        const QString homeFolder = root.filePath(QStringLiteral("elsewhere/qv"));
        const QString userHome = root.filePath(QStringLiteral("home/user"));
        const TProgramPlace place = ChooseProgramPlace(executable, home ? homeFolder : QString(), userHome);
        QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        const QString expectedFolder = folder == QLatin1String("executable") ? executable
                                       : folder == QLatin1String("home")     ? homeFolder
                                                                             : userHome + QStringLiteral("/Quorvanel");
        const QString expectedInstalled = installed == QLatin1String("share")        ? share + QLatin1Char('/')
                                          : installed == QLatin1String("executable") ? executable + QLatin1Char('/')
                                                                                     : QString();
        QCOMPARE(place.folder, expectedFolder + QLatin1Char('/'));
        QCOMPARE(place.installed, expectedInstalled);
    }

    // The first start makes the folder for its user alone and takes the
    // templates and the empty database; the stamp names exactly what it
    // took, with sums sha1sum agrees with.
    void firstStart()
    {
        TInstallation installation;
        QVERIFY(installation.Start());
        QCOMPARE(QFile::permissions(installation.Folder()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                                QFileDevice::WriteUser | QFileDevice::ExeUser);
        QMap<QString, QByteArray> expected = Files(installation.Installed());
        expected.insert(kStamp, ReadBytes(installation.Mine(kStamp)));
        QCOMPARE(Files(installation.Folder()), expected);
        QCOMPARE(StampCheck(installation), QString());
        QCOMPARE(StampedNames(installation), (QStringList{kForm, kSchema, kEmpty}));
    }

    // The same package again: what the user did in the folder stays. A
    // template the user adapted is kept, one removed comes back, and the
    // empty database the start-up took is not brought again.
    void againWithTheSamePackage()
    {
        TInstallation installation;
        QVERIFY(installation.Start());
        QVERIFY(installation.StartUpTakesTheEmptyDatabase());
        QVERIFY(WriteBytes(installation.Mine(kForm), "{\"sheets\": [\"adapted\"]}\n"));
        QVERIFY(QFile::remove(installation.Mine(kSchema)));
        const QByteArray stamp = ReadBytes(installation.Mine(kStamp));

        QVERIFY(installation.Start());
        QCOMPARE(ReadBytes(installation.Mine(kForm)), QByteArray("{\"sheets\": [\"adapted\"]}\n"));
        QCOMPARE(ReadBytes(installation.Mine(kSchema)), QByteArray("<xs:schema/>\n"));
        QVERIFY(!QFile::exists(installation.Mine(kEmpty)));
        QCOMPARE(ReadBytes(installation.Mine(kDatabase)), Binary(70000, 1));
        QCOMPARE(ReadBytes(installation.Mine(kStamp)), stamp);
    }

    // clang-format off
    void newPackage_data()
    {
        QTest::addColumn<QString>("database");   // the database file the folder holds, if any
        QTest::addColumn<bool>("emptyTaken");
        QTest::newRow("database in place")             << "quorvanel.gdb"      << false;
        QTest::newRow("database under its update name") << "quorvanel_updt.gdb" << false;
        QTest::newRow("no database")                    << ""                   << true;
    }
    // clang-format on
    // A newer package replaces the templates it changed, even adapted ones,
    // keeps the user's adaptation of one it did not change, and never
    // touches the user's data; its empty database comes only where there
    // is no database.
    void newPackage()
    {
        QFETCH(QString, database);
        QFETCH(bool, emptyTaken);
        TInstallation installation;
        QVERIFY(installation.Start());
        QVERIFY(installation.StartUpTakesTheEmptyDatabase());
        if (database != kDatabase)
            QVERIFY(database.isEmpty() ? QFile::remove(installation.Mine(kDatabase))
                                       : QFile::rename(installation.Mine(kDatabase), installation.Mine(database)));
        QVERIFY(WriteBytes(installation.Mine(kSchema), "<xs:schema adapted=\"1\"/>\n"));
        QVERIFY(WriteBytes(installation.Mine(kForm), "{\"adapted\": true}\n"));
        const QMap<QString, QByteArray> data{{QStringLiteral("QuorvanelSet.ini"), "[LOCAL]\r\nVer=1.9.0.6\r\n"},
                                             {QStringLiteral("BackUp/quorvanel.gbk"), Binary(5000, 7)},
                                             {QStringLiteral("Reports/r2.xlsx"), Binary(3000, 9)},
                                             {QStringLiteral("_tmp_/part.xml"), "<MAIN/>"}};
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            QVERIFY(WriteBytes(installation.Mine(it.key()), it.value()));
        const QMap<QString, QByteArray> before = Files(installation.Folder());

        installation.Put(kForm, "{\"sheets\": [\"new\"]}\n");
        installation.Put(kEmpty, Binary(80000, 2));
        installation.Put(QStringLiteral("Templates/kestro_appl.xsd"), "<xs:schema appl=\"1\"/>\n");
        QVERIFY(installation.Start());

        QMap<QString, QByteArray> expected = before;
        expected.insert(kForm, "{\"sheets\": [\"new\"]}\n");
        expected.insert(QStringLiteral("Templates/kestro_appl.xsd"), "<xs:schema appl=\"1\"/>\n");
        if (emptyTaken)
            expected.insert(kEmpty, Binary(80000, 2));
        expected.insert(kStamp, ReadBytes(installation.Mine(kStamp)));
        QCOMPARE(Files(installation.Folder()), expected);
        QCOMPARE(StampCheck(installation), QString());
    }

    // An update script comes once with the package that brings it, also to
    // a new folder (the script is cumulative: its lines at or below the
    // database's version do not run). Once the start-up ran and deleted it,
    // it does not come back; a newer one comes.
    void updateScript()
    {
        TInstallation installation;
        installation.Put(kScript, "<V>1.9.0.7</V><T>SQL</T><A>select 1 from rdb$database</A>\r\n");
        QVERIFY(installation.Start());
        QCOMPARE(ReadBytes(installation.Mine(kScript)),
                 QByteArray("<V>1.9.0.7</V><T>SQL</T><A>select 1 from rdb$database</A>\r\n"));
        QVERIFY(installation.StartUpTakesTheEmptyDatabase());
        QVERIFY(QFile::remove(installation.Mine(kScript)));

        QVERIFY(installation.Start());
        QVERIFY(!QFile::exists(installation.Mine(kScript)));

        installation.Put(kScript, "<V>1.9.0.8</V><T>SQL</T><A>select 2 from rdb$database</A>\r\n");
        QVERIFY(installation.Start());
        QCOMPARE(ReadBytes(installation.Mine(kScript)),
                 QByteArray("<V>1.9.0.8</V><T>SQL</T><A>select 2 from rdb$database</A>\r\n"));
        QCOMPARE(StampCheck(installation), QString());
    }

    // A self-contained folder holds its own files: nothing is made or copied.
    void selfContainedFolderIsLeftAlone()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("missing")) + QLatin1Char('/');
        TProgramFolderSetup setup({folder, QString()});
        QVERIFY(setup.MakeFolder());
        QVERIFY(setup.CopyInstalledFiles());
        QVERIFY(!QFileInfo::exists(folder));
    }

    // clang-format off
    void failures_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");   // after the lead line, %1 the folder
        QTest::newRow("folder is a file")      << "file"      << "%1:\r\nЧасть пути не является папкой";
        QTest::newRow("read-only templates")   << "read-only" << "Не удалось записать файл %1/Templates/RList.json:\r\nДоступ запрещён";
        QTest::newRow("full disk")             << "full disk" << "Не удалось записать файл %1/quorvanel_emp.new:\r\nДиск заполнен: нет свободного места в папке %1";
    }
    // clang-format on
    // A folder that cannot be made or filled says why, and leaves neither a
    // part of a file nor a stamp: the next start tries again.
    void failures()
    {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        TTestChild child;
        if (place == QLatin1String("read-only"))
            QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);

        TInstallation installation;
        TFullDisk disk;
        TProgramPlace where = installation.Place();
        if (place == QLatin1String("file")) {
            QVERIFY(WriteBytes(QDir::cleanPath(where.folder), "not a folder"));
        } else if (place == QLatin1String("read-only")) {
            QVERIFY(installation.Start());
            installation.Put(kForm, "{\"sheets\": [\"new\"]}\n");
            QVERIFY(QFile::remove(installation.Mine(kStamp)));
            QVERIFY(QFile::setPermissions(installation.Mine(QStringLiteral("Templates")),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QString why;
            if (!disk.Mount(&why, 256))
                QSKIP(qPrintable(why));
            where.folder = disk.File(QStringLiteral("Quorvanel/"));
            QVERIFY(disk.Fill(40960));
        }
        const QString folder = QDir::cleanPath(where.folder);

        TProgramFolderSetup setup(where);
        const bool done = setup.MakeFolder() && setup.CopyInstalledFiles();
        QFile::setPermissions(installation.Mine(QStringLiteral("Templates")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!done);
        QCOMPARE(setup.Error(), QStringLiteral("Не удалось подготовить папку программы ") + folder +
                                    QStringLiteral(".\r\n") + reason.arg(folder));
        if (place != QLatin1String("file")) {
            QVERIFY(!QFileInfo::exists(where.folder + kStamp));
            // Only whole files: those of the first start, or the templates
            // that went through before the disk was full; no part of one.
            const QStringList left =
                place == QLatin1String("read-only") ? QStringList{kForm, kSchema, kEmpty} : QStringList{kForm, kSchema};
            QCOMPARE(Files(where.folder).keys(), left);
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_ProgramFolder.moc"
