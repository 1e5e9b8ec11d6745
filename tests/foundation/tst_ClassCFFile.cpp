/*
 * Checks the folder and deletion helpers of TClassCFFile, reading version data from an executable,
 * process running and platform calls in TClassCFWin, and a keyboard layout call, all against real
 * trees built in QTemporaryDir. Error boxes go to a TScriptedUi so tests can count them, and the
 * silent flag must suppress them. A file that cannot be deleted is made with TUndeletable, which
 * only works as root. The read-only folder case is passed to TTestChild with AsOrdinaryUser, since
 * root ignores permission bits. Links that point out of the tree check that deletion and emptying
 * stay inside it.
 */
#include "foundation/CFUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestChildUnit.h"

#include "QuorvanelVersion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// Creates any missing parent folders first, so callers can name deep paths directly, then writes a
// single byte.
void WriteFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Makes one file impossible to delete for the length of a test: immutable,
// which only root can do. A read-only folder no longer serves: its owner's
// clean-up makes it writable first.
class TUndeletable {
public:
    // chattr +i is attempted only when the effective user is root. Otherwise m_ok stays false and
    // the test that uses it is skipped.
    explicit TUndeletable(const QString &file) : m_file(file)
    {
        if (::geteuid() == 0)
            m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_file}) == 0;
    }
    // Clears the immutable flag only when it was set, so QTemporaryDir can remove the file
    // afterwards.
    ~TUndeletable()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
    }
    bool ok() const { return m_ok; }

private:
    QString m_file;
    bool m_ok = false;
};

// Lets everyone read and enter the folder, but gives no one write access.
const QFileDevice::Permissions kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

class TestClassCFFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prepareFolderCreatesParents()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("a/b/в"));
        // The missing parents a and b are created together with the last folder.
        QVERIFY(TClassCFFile::PrepareFolder(folder));
        QVERIFY(QFileInfo(folder).isDir());
        // Already there: fine, contents kept unless emptied.
        WriteFile(folder + QStringLiteral("/keep"));
        QVERIFY(TClassCFFile::PrepareFolder(folder));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/keep")));
        // With the second argument true, the folder's contents are removed but the folder itself
        // stays.
        QVERIFY(TCF::File().PrepareFolder(folder, true));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
        // Success shows no box.
        QVERIFY(ui.Shown.isEmpty());
    }

    // clang-format off
    void prepareFolderCannotCreate_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("with box") << false;
        QTest::newRow("silent") << true;
    }
    // clang-format on
    void prepareFolderCannotCreate()
    {
        QFETCH(bool, silent);
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plain"));
        WriteFile(file);
        const QString folder = file + QStringLiteral("/sub");
        // A folder cannot be created under a regular file, so PrepareFolder returns false.
        QVERIFY(!TClassCFFile::PrepareFolder(folder, false, silent));
        if (silent) {
            QVERIFY(ui.Shown.isEmpty());
        } else {
            QCOMPARE(ui.Shown.size(), 1);
            // The error names the folder after a CR LF, under the title "Ошибка", as an mtError
            // box.
            QCOMPARE(ui.Shown[0].text, QStringLiteral("Не удалось создать папку:\r\n") + folder);
            QCOMPARE(ui.Shown[0].title, QStringLiteral("Ошибка"));
            QCOMPARE(ui.Shown[0].dlgType, mtError);
        }
    }

    void prepareFolderCannotEmpty()
    {
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("work"));
        const QString stuck = folder + QStringLiteral("/inner/stuck.txt");
        WriteFile(stuck);
        WriteFile(folder + QStringLiteral("/loose.txt"));
        // The guard lives until the end of the test, so the immutable flag is cleared only after
        // all the checks.
        TUndeletable guard(stuck);
        if (!guard.ok())
            QSKIP("only root can make a file undeletable here (chattr +i)");

        // Emptying fails because one file cannot be removed, and exactly one box reports it.
        QVERIFY(!TClassCFFile::PrepareFolder(folder, true));
        QCOMPARE(ui.Shown.size(), 1);
        QCOMPARE(ui.Shown[0].text, QStringLiteral("Не удалось удалить папку:\r\n") + folder +
                                       QStringLiteral("\r\nВозможно файлы в ней используются."));
        QCOMPARE(ui.Shown[0].title, QStringLiteral("Ошибка"));
        // What could go, went.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/loose.txt")));
        QVERIFY(QFileInfo::exists(stuck));

        ui.Shown.clear();
        // With the third argument true, the same failure shows no box.
        QVERIFY(!TClassCFFile::PrepareFolder(folder, true, true));
        QVERIFY(ui.Shown.isEmpty());
    }

    void deleteFilesByMask()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("tree"));
        WriteFile(root + QStringLiteral("/a.xls"));
        WriteFile(root + QStringLiteral("/b.zip"));
        WriteFile(root + QStringLiteral("/sub/c.xls"));
        WriteFile(root + QStringLiteral("/sub/.hidden.xls"));
        // The mask removes matching files in subfolders as well, hidden ones included, and keeps
        // files that do not match. With the second argument false, the emptied subfolder stays.
        QVERIFY(TClassCFFile::DeleteFiles(root, false, QStringLiteral("*.xls")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/a.xls")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/sub/c.xls")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/sub/.hidden.xls")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/b.zip")));
        QVERIFY(QFileInfo(root + QStringLiteral("/sub")).isDir());

        // With the folders: those left empty go, the one still holding a file stays.
        QVERIFY(TClassCFFile::DeleteFiles(root, true, QStringLiteral("*.xls")));
        // With folders included, sub is removed because it is now empty, while root stays because
        // it still holds b.zip.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/sub")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/b.zip")));

        // Without a mask every file goes, and with folders included the root itself is removed.
        QVERIFY(TClassCFFile::DeleteFiles(root, true));
        QVERIFY(!QFileInfo::exists(root));
        // A root that no longer exists gives false.
        QVERIFY(!TClassCFFile::DeleteFiles(root));
    }

    // The temporary folder holds what archives and copies left, read-only
    // subfolders among it; its owner empties it all the same. Root would
    // not notice the modes, so the case runs as an ordinary user.
    void prepareFolderEmptiesReadOnlySubfolders()
    {
        TTestChild child;
        QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);
        TScriptedUi ui;
        QTemporaryDir dir;
        const QString tmp = dir.filePath(QStringLiteral("_tmp_"));
        WriteFile(tmp + QStringLiteral("/loose.txt"));
        WriteFile(tmp + QStringLiteral("/unpacked/a.xml"));
        WriteFile(tmp + QStringLiteral("/unpacked/deeper/b.dbf"));
        WriteFile(tmp + QStringLiteral("/closed/c.txt"));
        // Read-only from the deepest up; one folder not even readable.
        QVERIFY(QFile::setPermissions(tmp + QStringLiteral("/unpacked/deeper"), kReadOnlyFolder));
        QVERIFY(QFile::setPermissions(tmp + QStringLiteral("/unpacked"), kReadOnlyFolder));
        // No permissions at all, so closed cannot even be listed.
        QVERIFY(QFile::setPermissions(tmp + QStringLiteral("/closed"), QFileDevice::Permissions()));
        // A read-only folder outside, reached by a link, is not ours to open.
        const QString outside = dir.filePath(QStringLiteral("outside"));
        WriteFile(outside + QStringLiteral("/precious.txt"));
        QVERIFY(QFile::setPermissions(outside, kReadOnlyFolder));
        // The link inside _tmp_ points at the read-only folder outside.
        QVERIFY(QFile::link(outside, tmp + QStringLiteral("/link")));

        // Emptying still succeeds without a box, despite the read-only and unreadable subfolders.
        QVERIFY(TClassCFFile::PrepareFolder(tmp, true));
        QVERIFY(ui.Shown.isEmpty());
        QVERIFY(QFileInfo(tmp).isDir());
        // Hidden and System are included so the check sees that nothing at all remains, not even
        // dot files or the link.
        QVERIFY(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
        // The outside folder still lacks owner write, so the link was not followed to change its
        // mode.
        QCOMPARE(QFileInfo(outside).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());

        // The same through DeleteFiles, with the folder itself.
        WriteFile(tmp + QStringLiteral("/again/d.txt"));
        QVERIFY(QFile::setPermissions(tmp + QStringLiteral("/again"), kReadOnlyFolder));
        // DeleteFiles with folders removes _tmp_ itself, even with a read-only subfolder inside.
        QVERIFY(TClassCFFile::DeleteFiles(tmp, true));
        QVERIFY(!QFileInfo::exists(tmp));
        // Gives the outside folder back write access so QTemporaryDir can remove it.
        QFile::setPermissions(outside, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void deleteFilesNeverFollowsLinks()
    {
        QTemporaryDir dir;
        const QString outside = dir.filePath(QStringLiteral("outside/precious.txt"));
        WriteFile(outside);
        const QString root = dir.filePath(QStringLiteral("tmp"));
        WriteFile(root + QStringLiteral("/x.txt"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), root + QStringLiteral("/link")));
        // The link is removed as a link, and the file it pointed at survives.
        QVERIFY(TClassCFFile::DeleteFiles(root, true));
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFileInfo::exists(outside));

        // A linked folder emptied first is replaced by a real one.
        const QString linked = dir.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), linked));
        // Emptying a path that is a link to a folder leaves a real folder in its place, and the
        // target's file stays.
        QVERIFY(TClassCFFile::PrepareFolder(linked, true, true));
        QVERIFY(QFileInfo(linked).isDir() && !QFileInfo(linked).isSymLink());
        QVERIFY(QFileInfo::exists(outside));
    }

    void versionInfoOfTheProgram()
    {
        // Reads the test program's own executable. The expected values come from the macros in
        // QuorvanelVersion.h.
        const TFileVersionInfo own = TClassCFFile::ReadVersionInfo(QCoreApplication::applicationFilePath());
        QCOMPARE(own.ProductName, QStringLiteral("Кварсель"));
        QCOMPARE(own.InternalName, QStringLiteral("Quorvanel"));
        QCOMPARE(own.FileVersion, QStringLiteral(QV_FILE_VERSION));
        // The file version has four parts, so three dots.
        QCOMPARE(own.FileVersion.count(QLatin1Char('.')), 3);
        QCOMPARE(own.Comments, QStringLiteral(QV_BUILD_DATE));
        // Comments holds the build date in dd.MM.yyyy form.
        QVERIFY(QDate::fromString(own.Comments, QStringLiteral("dd.MM.yyyy")).isValid());
        QCOMPARE(own.FileKind, QStringLiteral("Application"));

        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("some.dll"));
        WriteFile(other);
        // A file without version data gives empty fields, and so does a missing path.
        const TFileVersionInfo none = TClassCFFile::ReadVersionInfo(other);
        QVERIFY(none.ProductName.isEmpty());
        QVERIFY(none.FileVersion.isEmpty());
        QVERIFY(none.FileType.isEmpty());
        QVERIFY(TClassCFFile::ReadVersionInfo(dir.filePath(QStringLiteral("missing"))).InternalName.isEmpty());
    }

    void runAndWait()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("имя с пробелом.txt"));
        int code = -5;
        // A single command line with a quoted path containing a space creates the file. The exit
        // code comes back through the pointer.
        QVERIFY(TClassCFWin::RunAndWait(QStringLiteral("touch \"") + marker + QLatin1Char('"'), &code));
        QCOMPARE(code, 0);
        QVERIFY(QFileInfo::exists(marker));
        // The overload taking a program and an argument list waits for the process to end and
        // reports its exit code, 3 here.
        QVERIFY(TClassCFWin::RunAndWait(QStringLiteral("sh"),
                                        {QStringLiteral("-c"), QStringLiteral("sleep 0.2; exit 3")}, &code));
        QCOMPARE(code, 3);
        // A process that runs and fails still started.
        QVERIFY(TClassCFWin::RunAndWait(QStringLiteral("false")));
        // A program that does not exist, or an empty command, gives false.
        QVERIFY(!TClassCFWin::RunAndWait(dir.filePath(QStringLiteral("no-such-program"))));
        QVERIFY(!TClassCFWin::RunAndWait(QString()));
    }

    void platformStandIns()
    {
        // On this platform, reading the registry and asking for a COM server path both give empty
        // text, RegisterModules reports success, and RegisterCommandLine still builds the command
        // text. With false, that text carries /s, /u and the quoted path.
        QCOMPARE(TClassCFWin::ReadRegistryText(QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("x"), QString()),
                 QString());
        QCOMPARE(TClassCFWin::ComServerPath(QStringLiteral("Borland.Midas_DSBase")), QString());
        QVERIFY(TClassCFWin::RegisterModules({QStringLiteral("midas.dll")}, true));
        QCOMPARE(TClassCFWin::RegisterCommandLine(QStringLiteral("C:\\p\\midas.dll"), false),
                 QStringLiteral("regsvr32.exe /s /u \"C:\\p\\midas.dll\""));
        // Switching to the Russian layout reports success.
        QVERIFY(TClassCFString::SwitchToRussianLayout());
    }
};

QTEST_GUILESS_MAIN(TestClassCFFile)
#include "tst_ClassCFFile.moc"
