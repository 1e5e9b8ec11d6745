// The Debian package as a user's machine gets it: built by CPack from this
// build into a folder of the test's own, its contents read by dpkg-deb, its
// menu entry checked by desktop-file-validate, its AppStream data by
// appstreamcli, its icons by python and its manual pages by man; then the
// installed layout, unpacked and closed to writing, started as an ordinary
// user: the batch program loads the demo references into ~/Quorvanel and
// the desktop program comes up to its main window on an X server of the
// test's own.

#include "QuorvanelVersion.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "foundation/IniDocumentUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/ProcessRunUnit.h"
#include "support/TestChildUnit.h"
#include "support/TestPathsUnit.h"

#include <QDirIterator>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry below folder with its size and modification time: what a
// program that wrote into the installed layout would change.
QStringList Listing(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QDir(folder).relativeFilePath(info.filePath()) + QLatin1Char(' ') + QString::number(info.size()) +
                       QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

void SetTreeWritable(const QString &root, bool writable)
{
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const auto closed = open & ~QFileDevice::Permissions(QFileDevice::WriteOwner);
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList folders{root};
    while (it.hasNext())
        folders << it.next();
    for (const QString &folder : std::as_const(folders))
        QFile::setPermissions(folder, writable ? open : closed);
}

const QString kAppId = QStringLiteral(QV_APP_ID);

// The package names a Depends field lists, alternatives and versions aside.
QStringList DependedOn(const QString &field)
{
    QStringList names;
    for (const QString &clause : field.split(QLatin1Char(',')))
        for (const QString &alternative : clause.split(QLatin1Char('|')))
            names << alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
    return names;
}

// The package that installed path on this machine. The loader may name a
// library by /lib, which links to /usr/lib, while the package names the
// other.
QString OwnerOf(const QString &path)
{
    QStringList names{path};
    if (path.startsWith(QLatin1String("/lib")))
        names << QStringLiteral("/usr") + path;
    else if (path.startsWith(QLatin1String("/usr/lib")))
        names << path.mid(4);
    for (const QString &name : std::as_const(names)) {
        const TProcessRun run = RunProcess(QStringLiteral("dpkg"), {QStringLiteral("-S"), name});
        if (run.status == 0)
            return run.out.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
    }
    return QString();
}

// An X server of the test's own; the display it took.
class TXServer {
public:
    ~TXServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString Start()
    {
        // -displayfd: the server picks a free display and says which once it
        // accepts clients.
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-ac")});
        if (!m_process.waitForStarted(10000))
            return QString();
        QByteArray said;
        QElapsedTimer timer;
        timer.start();
        while (!said.contains('\n') && timer.elapsed() < 30000 && m_process.waitForReadyRead(30000))
            said += m_process.readAllStandardOutput();
        const QByteArray number = said.trimmed();
        return number.isEmpty() ? QString() : QLatin1Char(':') + QString::fromLatin1(number);
    }

private:
    QProcess m_process;
};

// xwininfo's words on display, in UTF-8 (only under a UTF-8 locale).
QString XWinInfo(const QString &display, const QStringList &args)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return RunProcess(QStringLiteral("xwininfo"), QStringList{QStringLiteral("-display"), display} + args, environment)
        .out;
}

// Whether a window whose title begins with caption is shown on display.
bool WindowShown(const QString &display, const QString &caption)
{
    const QString tree = XWinInfo(display, {QStringLiteral("-root"), QStringLiteral("-tree")});
    const QRegularExpression window(QStringLiteral("^\\s*(0x[0-9a-f]+) \"") + QRegularExpression::escape(caption),
                                    QRegularExpression::MultilineOption);
    const QString id = window.match(tree).captured(1);
    return !id.isEmpty() &&
           XWinInfo(display, {QStringLiteral("-id"), id}).contains(QStringLiteral("Map State: IsViewable"));
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString m_deb;
    QString m_root; // the package unpacked, closed to writing

    QString Installed(const QString &relative) const { return m_root + QStringLiteral("/usr/") + relative; }

    // The environment of an ordinary user of the installed program: its own
    // home, no program folder named, no display unless given.
    QProcessEnvironment UserEnvironment(const QString &home, const QString &display = QString()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QUORVANEL_HOME", "FIREBIRD_LOCK", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_RUNTIME_DIR", "LD_LIBRARY_PATH"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        return environment;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TTestChild::InChild()) {
            // The parent built and unpacked the package.
            m_root = qEnvironmentVariable("QV_TEST_PACKAGE_ROOT");
            QVERIFY(QFileInfo(m_root).isDir());
            return;
        }
        QVERIFY(m_work.isValid());
        // An ordinary user must reach the unpacked layout.
        QVERIFY(QFile::setPermissions(m_work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOther));
        const QString out = m_work.filePath(QStringLiteral("out"));
        const TProcessRun cpack =
            RunProcess(QStringLiteral(QV_CPACK),
                       {QStringLiteral("--config"), QStringLiteral(QV_CPACK_CONFIG), QStringLiteral("-B"), out});
        QVERIFY2(cpack.status == 0, qPrintable(cpack.Both()));
        m_deb = out + QLatin1Char('/') + QStringLiteral(QV_PACKAGE_FILE_NAME);
        QVERIFY2(QFileInfo(m_deb).isFile(), qPrintable(cpack.Both()));
        m_root = m_work.filePath(QStringLiteral("root"));
        const TProcessRun unpack = RunProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(unpack.status == 0, qPrintable(unpack.Both()));
        SetTreeWritable(m_root, false);
    }

    void cleanupTestCase()
    {
        if (!TTestChild::InChild() && !m_root.isEmpty())
            SetTreeWritable(m_root, true);
    }

    // Exactly the installed layout, owned by root, executables runnable by
    // all and every other file readable by all; nothing of the program
    // folder's own layout, the tests or the benchmarks.
    void contents()
    {
        const TProcessRun list = RunProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
        QVERIFY2(list.status == 0, qPrintable(list.Both()));
        QStringList files;
        for (const QString &line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            QVERIFY2(fields.size() >= 6, qPrintable(line));
            QCOMPARE(fields.at(1), QStringLiteral("root/root"));
            if (!fields.at(0).startsWith(QLatin1Char('d')))
                files << fields.at(0) + QLatin1Char(' ') + fields.at(5);
            else
                QCOMPARE(fields.at(0), QStringLiteral("drwxr-xr-x"));
        }
        files.sort();

        const QString data = QStringLiteral("-rw-r--r-- ./usr/");
        QStringList expected{QStringLiteral("-rwxr-xr-x ./usr/bin/quorvanel"),
                             QStringLiteral("-rwxr-xr-x ./usr/bin/quorvanel-batch"),
                             data + QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
                             data + QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"),
                             data + QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId +
                                 QStringLiteral(".svg"),
                             data + QStringLiteral("share/man/man1/quorvanel.1.gz"),
                             data + QStringLiteral("share/man/man1/quorvanel-batch.1.gz"),
                             data + QStringLiteral("share/quorvanel/quorvanel_emp.new"),
                             data + QStringLiteral("share/quorvanel/references.zip")};
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            expected << data + QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId +
                            QStringLiteral(".png");
        for (const QString &name : QDir(TestPaths::Templates()).entryList(QDir::Files))
            expected << data + QStringLiteral("share/quorvanel/Templates/") + name;
        expected.sort();
        QCOMPARE(files, expected);

        // The read-only files are the build's, byte for byte.
        QCOMPARE(ReadBytes(Installed(QStringLiteral("share/quorvanel/quorvanel_emp.new"))),
                 ReadBytes(QStringLiteral(QV_EMPTY_DATABASE)));
        QCOMPARE(ReadBytes(Installed(QStringLiteral("share/quorvanel/references.zip"))),
                 ReadBytes(TestPaths::Demo(QStringLiteral("references.zip"))));
        for (const QString &name : QDir(TestPaths::Templates()).entryList(QDir::Files))
            QCOMPARE(ReadBytes(Installed(QStringLiteral("share/quorvanel/Templates/") + name)),
                     ReadBytes(TestPaths::Templates(name)));
    }

    // The package's own fields, and dependencies that pull in everything
    // the program needs on a clean system: every library the executables
    // link (as this machine resolves them), and what the program loads by
    // itself, which no linker sees.
    void control()
    {
        const TProcessRun fields =
            RunProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, QStringLiteral("Package"),
                                                    QStringLiteral("Version"), QStringLiteral("Architecture")});
        QVERIFY2(fields.status == 0, qPrintable(fields.Both()));
        const QString architecture =
            RunProcess(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
        QCOMPARE(fields.out.trimmed().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Package: quorvanel"), QStringLiteral("Version: " QV_FILE_VERSION),
                              QStringLiteral("Architecture: ") + architecture}));
        const QStringList depends = DependedOn(
            RunProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, QStringLiteral("Depends")}).out);

        // The libraries each executable names itself (those they pull in
        // come with the packages of these), where the loader finds them.
        QStringList needed;
        for (const QString &program : {QStringLiteral("bin/quorvanel"), QStringLiteral("bin/quorvanel-batch")}) {
            const TProcessRun readelf =
                RunProcess(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), Installed(program)});
            const TProcessRun ldd = RunProcess(QStringLiteral("ldd"), {Installed(program)});
            QVERIFY2(readelf.status == 0 && ldd.status == 0, qPrintable(readelf.Both() + ldd.Both()));
            const QString resolvedLines = QString(ldd.out).remove(QLatin1Char('\t'));
            static const QRegularExpression named(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
            for (auto match = named.globalMatch(readelf.out); match.hasNext();) {
                const QString library = match.next().captured(1);
                // "name => path", or the loader itself by its path.
                const QString name = QRegularExpression::escape(library);
                const QRegularExpression resolved(QStringLiteral("^(?:") + name +
                                                      QStringLiteral(" => (/\\S+)|(/\\S*/") + name +
                                                      QStringLiteral(")) "),
                                                  QRegularExpression::MultilineOption);
                const QRegularExpressionMatch found = resolved.match(resolvedLines);
                const QString path = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
                QVERIFY2(!path.isEmpty(), qPrintable(library + QStringLiteral(" is not found by the loader")));
                needed << path;
            }
        }
        QVERIFY(needed.size() >= 10);
        // Loaded at run time: Firebird's engine (a plugin of its client
        // library), Qt's Firebird driver, Qt's Russian texts.
        QString engine;
        for (QDirIterator it(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/firebird"),
                             {QStringLiteral("libEngine12.so")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            engine = it.next();
        QVERIFY2(!engine.isEmpty(), "the embedded Firebird engine is not installed here");
        needed << engine
               << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/libqsqlibase.so")
               << QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        needed.removeDuplicates();
        for (const QString &file : std::as_const(needed)) {
            const QString owner = OwnerOf(file);
            QVERIFY2(!owner.isEmpty(), qPrintable(QStringLiteral("no package owns ") + file));
            QVERIFY2(depends.contains(owner),
                     qPrintable(file + QStringLiteral(" comes with ") + owner +
                                QStringLiteral(", which Depends lacks: ") + depends.join(QLatin1Char(' '))));
        }
    }

    // The menu entry passes desktop-file-validate (its hints aside), names
    // the program in Russian and English, sits in Office/MedicalSoftware,
    // starts the installed program and shows the installed icon.
    void desktopEntry()
    {
        const QString entry = Installed(QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"));
        const TProcessRun validate = RunProcess(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY2(validate.status == 0, qPrintable(validate.Both()));
        for (const QString &line : (validate.out + validate.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.contains(QStringLiteral(": hint: ")), qPrintable(line));

        QMap<QString, QString> keys;
        for (const QString &line : QString::fromUtf8(ReadBytes(entry)).split(QLatin1Char('\n')))
            if (line.contains(QLatin1Char('=')))
                keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Quorvanel"));
        QCOMPARE(keys.value(QStringLiteral("Name[ru]")), QStringLiteral("Кварсель"));
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Office;MedicalSoftware;"));
        QVERIFY(QFileInfo(Installed(QStringLiteral("bin/") + keys.value(QStringLiteral("Exec")))).isExecutable());
        QCOMPARE(keys.value(QStringLiteral("Icon")), kAppId);
        QVERIFY(QFileInfo::exists(
            Installed(QStringLiteral("share/icons/hicolor/scalable/apps/") + kAppId + QStringLiteral(".svg"))));
    }

    // The AppStream data passes appstreamcli, alone and with the tree it
    // describes (its launchable, the menu entry).
    void appStream()
    {
        const QString metainfo =
            Installed(QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"));
        const TProcessRun alone = RunProcess(QStringLiteral("appstreamcli"),
                                             {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        QVERIFY2(alone.status == 0, qPrintable(alone.Both()));
        const TProcessRun tree = RunProcess(QStringLiteral("appstreamcli"),
                                            {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_root});
        QVERIFY2(tree.status == 0, qPrintable(tree.Both()));
    }

    // Each PNG has the size its folder names, by python's reading of its
    // header; the SVG is well-formed XML.
    void icons()
    {
        const QString hicolor = Installed(QStringLiteral("share/icons/hicolor/"));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString png = hicolor + QStringLiteral("%1x%1/apps/").arg(size) + kAppId + QStringLiteral(".png");
            const TProcessRun python =
                RunProcess(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral("-c"),
                            QStringLiteral("import struct, sys\n"
                                           "d = open(sys.argv[1], 'rb').read(24)\n"
                                           "assert d[:8] == b'\\x89PNG\\r\\n\\x1a\\n' and d[12:16] == b'IHDR'\n"
                                           "print('%dx%d' % struct.unpack('>II', d[16:24]))\n"),
                            png});
            QVERIFY2(python.status == 0, qPrintable(python.Both()));
            QCOMPARE(python.out.trimmed(), QStringLiteral("%1x%1").arg(size));
        }
        const TProcessRun xmllint = RunProcess(
            QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                                        hicolor + QStringLiteral("scalable/apps/") + kAppId + QStringLiteral(".svg")});
        QVERIFY2(xmllint.status == 0, qPrintable(xmllint.Both()));
    }

    // Both manual pages format without a warning from man; the batch
    // program's page carries the usage text of every command as the
    // installed program prints it.
    void manPages()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
        environment.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
        QString batchPage;
        for (const QString &page : {QStringLiteral("quorvanel"), QStringLiteral("quorvanel-batch")}) {
            const TProcessRun man = RunProcess(
                QStringLiteral("man"),
                {QStringLiteral("--warnings"), QStringLiteral("--encoding=UTF-8"), QStringLiteral("--local-file"),
                 Installed(QStringLiteral("share/man/man1/") + page + QStringLiteral(".1.gz"))},
                environment);
            QVERIFY2(man.status == 0 && man.err.isEmpty(), qPrintable(man.Both()));
            QVERIFY2(man.out.contains(QStringLiteral("THE PROGRAM FOLDER")), qPrintable(man.out));
            if (page == QLatin1String("quorvanel-batch"))
                batchPage = man.out;
        }
        // groff's dashes and minus signs as typed, blanks as one.
        batchPage.replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
        batchPage = batchPage.simplified();

        const QString program = Installed(QStringLiteral("bin/quorvanel-batch"));
        const TProcessRun usage = RunProcess(program, {QStringLiteral("--help")});
        QCOMPARE(usage.status, 0);
        QStringList texts{usage.out};
        static const QRegularExpression command(QStringLiteral("^  quorvanel-batch ([a-z-]+)"),
                                                QRegularExpression::MultilineOption);
        int commands = 0;
        for (auto match = command.globalMatch(usage.out); match.hasNext(); ++commands) {
            const TProcessRun help = RunProcess(program, {match.next().captured(1), QStringLiteral("--help")});
            QCOMPARE(help.status, 0);
            texts << help.out;
        }
        QVERIFY(commands >= 9);
        for (const QString &text : std::as_const(texts))
            for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                QVERIFY2(batchPage.contains(line.simplified()), qPrintable(line));
    }

    // The installed layout, which its user may not write, as an ordinary
    // user starts it: the batch program makes ~/Quorvanel from the installed
    // files and loads the demo references into it; the desktop program then
    // comes up on it to its main window and ends in order on SIGTERM.
    // Nothing is written into the installed layout.
    void installedLayoutAsOrdinaryUser()
    {
        // The X server is this process's, also for a child run as an
        // ordinary user (-ac lets it in).
        TXServer server;
        QString display = qEnvironmentVariable("QV_TEST_DISPLAY");
        if (!TTestChild::InChild()) {
            display = server.Start();
            QVERIFY2(!display.isEmpty(), "Xvfb did not start");
        }
        TTestChild child;
        child.Set(QStringLiteral("QV_TEST_PACKAGE_ROOT"), m_root);
        child.Set(QStringLiteral("QV_TEST_DISPLAY"), display);
        QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);

        QVERIFY(!QFileInfo(Installed(QStringLiteral("bin"))).isWritable());
        const QStringList layoutBefore = Listing(m_root);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.filePath(QStringLiteral("Quorvanel")) + QLatin1Char('/');

        const TProcessRun load =
            RunProcess(Installed(QStringLiteral("bin/quorvanel-batch")),
                       {QStringLiteral("load-references"), Installed(QStringLiteral("share/quorvanel/references.zip"))},
                       UserEnvironment(home.path()), home.path());
        QVERIFY2(load.status == 0, qPrintable(load.Both()));
        QCOMPARE(load.out.split(QLatin1Char('\n')).filter(QStringLiteral(": Загружено успешно - ")).size(), 3);

        QCOMPARE(QFile::permissions(folder) &
                     (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        QVERIFY(QFileInfo(folder + QStringLiteral("quorvanel.gdb")).isFile());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("quorvanel_emp.new")));
        QVERIFY(QFileInfo(folder + QStringLiteral("QuorvanelSet.ini")).isFile());
        for (const QString &name : QDir(Installed(QStringLiteral("share/quorvanel/Templates"))).entryList(QDir::Files))
            QCOMPARE(ReadBytes(folder + QStringLiteral("Templates/") + name),
                     ReadBytes(Installed(QStringLiteral("share/quorvanel/Templates/")) + name));
        const TProcessRun sums = RunProcess(
            QStringLiteral("sha1sum"),
            {QStringLiteral("--check"), QStringLiteral("--strict"), folder + QStringLiteral("installed.sha1")}, {},
            Installed(QStringLiteral("share/quorvanel")));
        QVERIFY2(sums.status == 0, qPrintable(sums.Both()));
        {
            TIBDatabase database;
            database.DatabaseName = folder + QStringLiteral("quorvanel.gdb");
            database.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
            database.Open();
            auto connection = TClassConnectionBase::CreateFor(&database);
            for (const char *table : {"lpu", "city", "street"})
                QVERIFY2(connection->GetValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt() >
                             0,
                         table);
            connection.reset();
            database.Close();
        }

        // The one-time notice waits in the start-up log for a person to read
        // it at the desktop's first start; this user has read it, so the log
        // has nothing to say and the main window comes up by itself.
        {
            TIniDocument read;
            QVERIFY(read.Load(folder + QStringLiteral("QuorvanelSet.ini")));
            read.SetValue(QStringLiteral("Notice"), QStringLiteral("v1_2_0_1"), QStringLiteral("1"));
            QVERIFY(read.Save(folder + QStringLiteral("QuorvanelSet.ini")));
        }
        QProcess desktop;
        desktop.setProcessEnvironment(UserEnvironment(home.path(), display));
        desktop.setWorkingDirectory(home.path());
        desktop.setProcessChannelMode(QProcess::MergedChannels);
        desktop.start(Installed(QStringLiteral("bin/quorvanel")), QStringList());
        QVERIFY(desktop.waitForStarted(30000));
        const QString caption = QStringLiteral("Кварсель. v" QV_FILE_VERSION " от ");
        bool shown = false;
        QElapsedTimer timer;
        timer.start();
        while (!shown && desktop.state() == QProcess::Running && timer.elapsed() < 120000) {
            QTest::qWait(250);
            shown = WindowShown(display, caption);
        }
        QVERIFY2(shown, qPrintable(XWinInfo(display, {QStringLiteral("-root"), QStringLiteral("-tree")}) +
                                   QStringLiteral("\nprogram:\n") + QString::fromUtf8(desktop.readAll())));
        ::kill(static_cast<pid_t>(desktop.processId()), SIGTERM);
        QVERIFY(desktop.waitForFinished(60000));
        QCOMPARE(desktop.exitCode(), 128 + SIGTERM);

        // Both runs counted in the user's settings: the desktop's start-up
        // worked on the folder the batch program made. (What the window
        // keeps at its end is not asked for: after a signal the engine now
        // and then leaves the program to end at once.)
        TIniDocument settings;
        QVERIFY(settings.Load(folder + QStringLiteral("QuorvanelSet.ini")));
        QCOMPARE(settings.Value(QStringLiteral("LOCAL"), QStringLiteral("LaunchCounter")), QStringLiteral("2"));
        QCOMPARE(Listing(m_root), layoutBefore);
    }

    // A command that needs no program folder (the check of an exchange
    // file) makes none, and finds the schemas among the installed files:
    // its verdict on a file is xmllint's.
    void checkWithoutAProgramFolder()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString xml = home.filePath(QStringLiteral("SectUni_005_240305.xml"));
        QVERIFY(MergeFiles::WriteSealed(xml, MergeFiles::Text(MergeFiles::SectorsHeader(), {})));
        const bool valid =
            ExchangePeers::Xmllint(xml, Installed(QStringLiteral("share/quorvanel/Templates/kestro_sectors.xsd")))
                .exitCode == 0;
        const TProcessRun check = RunProcess(Installed(QStringLiteral("bin/quorvanel-batch")),
                                             {QStringLiteral("check"), xml}, UserEnvironment(home.path()));
        QVERIFY2(check.status == (valid ? 0 : 1), qPrintable(check.Both()));
        QVERIFY2(check.out.contains(valid ? QStringLiteral("ошибок не обнаружено")
                                          : QStringLiteral("Не пройдена проверка по XSD-схеме")),
                 qPrintable(check.Both()));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Quorvanel"))));
    }

    // A home where no folder can be made: the program says why and ends
    // with the status of a failed start, touching nothing.
    void userFolderCannotBeMade()
    {
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString home = place.filePath(QStringLiteral("home"));
        QFile file(home);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const TProcessRun run = RunProcess(Installed(QStringLiteral("bin/quorvanel-batch")),
                                           {QStringLiteral("clean-up")}, UserEnvironment(home));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Не удалось подготовить папку программы ") + home +
                                  QStringLiteral("/Quorvanel.")),
                 qPrintable(run.Both()));
        QCOMPARE(QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"home"});
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_Package.moc"
