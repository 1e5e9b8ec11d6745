/*
 * Runs a private Firebird server for tests. Start builds a root folder in a temporary directory
 * from links and copies of the installed engine, and writes a firebird.conf for a free loopback
 * port. It then has isql make a security database with SYSDBA and the run's random password, and
 * launches the server with FIREBIRD, FIREBIRD_LOCK and FIREBIRD_TMP pointing into that root.
 * Finally it polls the service manager until a login works. After that, databases are copied into
 * the data folder, attached over the network or named in a settings file, all with the same host,
 * port and password.
 */
#include "support/TestFirebirdServerUnit.h"

#include "database/firebird/FirebirdServicesUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The installed engine from which MakeRoot links plugins and messages and copies the character-set
// module.
const QString kEngineRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

// A port nobody listens on now: the kernel's choice for a socket bound to
// port 0, closed again. Another process could take it in between; on a
// test machine that is rare enough.
int FreePort()
{
    // Every failure gives 0, which MakeRoot reports as no free port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    // Binding to port 0 lets the kernel choose; getsockname reads the choice back in network byte
    // order, hence ntohs.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Append keeps what the file already holds, as WriteSettings needs; otherwise the file is
// truncated. A short write counts as failure.
bool WriteFile(const QString &path, const QByteArray &bytes, bool append = false)
{
    QFile file(path);
    if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

QString ReadFile(const QString &path)
{
    QFile file(path);
    // A missing file and an empty file both give empty text.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace

// QUuid::Id128 gives 32 hex digits without braces or dashes; the first 16 become the password.
TTestFirebirdServer::TTestFirebirdServer()
{
    // Letters and digits only: it goes into SQL and a settings file as it is.
    m_password = QUuid::createUuid().toString(QUuid::Id128).left(16);
}

TTestFirebirdServer::~TTestFirebirdServer()
{
    // Runs before the members are destroyed, so the server is killed while its root folder still
    // exists.
    Stop();
}

QString TTestFirebirdServer::Root() const
{
    return m_dir.path() + QStringLiteral("/root");
}

QString TTestFirebirdServer::DataFolder() const
{
    return m_dir.path() + QStringLiteral("/data");
}

QString TTestFirebirdServer::ConnectionString(const QString &serverPath) const
{
    return Host() + QLatin1Char('/') + QString::number(m_port) + QLatin1Char(':') + serverPath;
}

QString TTestFirebirdServer::ServiceManager() const
{
    return ConnectionString(QStringLiteral("service_mgr"));
}

bool TTestFirebirdServer::MakeRoot()
{
    if (!m_dir.isValid()) {
        Error = QStringLiteral("No temporary folder for the server");
        return false;
    }
    const QString root = Root();
    // The lock and tmp folders are where FIREBIRD_LOCK and FIREBIRD_TMP point; the data folder
    // holds the databases the server serves.
    if (!QDir().mkpath(root + QStringLiteral("/lock")) || !QDir().mkpath(root + QStringLiteral("/tmp")) ||
        !QDir().mkpath(DataFolder())) {
        Error = QStringLiteral("Cannot make the server's folders in ") + m_dir.path();
        return false;
    }
    // Linked rather than copied: these files are used as the installed engine has them.
    for (const char *name : {"plugins", "firebird.msg"})
        if (!QFile::link(kEngineRoot + QLatin1Char('/') + QLatin1String(name),
                         root + QLatin1Char('/') + QLatin1String(name))) {
            Error = QStringLiteral("Cannot link ") + kEngineRoot + QLatin1Char('/') + QLatin1String(name);
            return false;
        }
    // The character sets' module is refused through a link (the engine then
    // knows no WIN1251): it is copied.
    if (!QDir().mkpath(root + QStringLiteral("/intl")))
        return false;
    for (const char *name : {"intl/fbintl.conf", "intl/libfbintl.so"})
        if (!QFile::copy(kEngineRoot + QLatin1Char('/') + QLatin1String(name),
                         root + QLatin1Char('/') + QLatin1String(name))) {
            Error = QStringLiteral("Cannot copy ") + kEngineRoot + QLatin1Char('/') + QLatin1String(name);
            return false;
        }
    m_port = FreePort();
    if (m_port == 0) {
        Error = QStringLiteral("No free port on the loopback interface");
        return false;
    }
    // The server listens on loopback only and finds its security database in this root; Srp
    // handles both logins and users, matching the user that MakeSecurityDatabase creates.
    const QByteArray conf = QStringLiteral("RemoteBindAddress = 127.0.0.1\n"
                                           "RemoteServicePort = %1\n"
                                           "SecurityDatabase = %2/security3.fdb\n"
                                           "ServerMode = Super\n"
                                           "AuthServer = Srp\n"
                                           "UserManager = Srp\n"
                                           "WireCrypt = Enabled\n"
                                           "DatabaseAccess = Full\n")
                                .arg(m_port)
                                .arg(root)
                                .toUtf8();
    if (!WriteFile(root + QStringLiteral("/firebird.conf"), conf)) {
        Error = QStringLiteral("Cannot write the server's firebird.conf");
        return false;
    }
    return true;
}

bool TTestFirebirdServer::MakeSecurityDatabase()
{
    // The embedded engine of isql, under the test server's configuration,
    // makes the security database and its SYSDBA; the server then checks
    // logins against it.
    const QString root = Root();
    const QByteArray script = QStringLiteral("create database '%1/security3.fdb';\n"
                                             "create user SYSDBA password '%2' using plugin Srp;\n"
                                             "commit;\n")
                                  .arg(root, m_password)
                                  .toUtf8();
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), root);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/tmp"));
    isql.setProcessEnvironment(environment);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The script is fed on standard input; isql reads firebird.conf through FIREBIRD, which points
    // at the new root.
    isql.start(QStringLiteral(QV_FIREBIRD_ISQL), {QStringLiteral("-q"), QStringLiteral("-user"), User()});
    if (!isql.waitForStarted(10000)) {
        Error = QStringLiteral("Cannot start ") + QStringLiteral(QV_FIREBIRD_ISQL) +
                QStringLiteral(" (firebird3.0-utils; run setup.sh)");
        return false;
    }
    isql.write(script);
    isql.closeWriteChannel();
    // Success needs a clean exit and the file on disk; otherwise isql's merged output goes into
    // Error.
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 ||
        !QFile::exists(root + QStringLiteral("/security3.fdb"))) {
        Error = QStringLiteral("The security database was not made:\n") + QString::fromLocal8Bit(isql.readAll());
        return false;
    }
    return true;
}

bool TTestFirebirdServer::Start()
{
    Error.clear();
    const QString program = QStringLiteral(QV_FIREBIRD_SERVER);
    // Checked before any folder is made, so a missing binary fails with a hint and builds nothing.
    if (program.isEmpty() || !QFile::exists(program)) {
        Error = QStringLiteral("The Firebird server program was not found (QV_FIREBIRD_SERVER=\"") + program +
                QStringLiteral("\"): setup.sh unpacks firebird3.0-server into the build folder (fbserver/)");
        return false;
    }
    if (!MakeRoot() || !MakeSecurityDatabase())
        return false;
    const QString root = Root();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), root);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/tmp"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The server's working directory is its own root.
    m_process.setWorkingDirectory(root);
    m_process.start(program, {});
    if (!m_process.waitForStarted(10000)) {
        Error = QStringLiteral("Cannot start ") + program + QStringLiteral(": ") + m_process.errorString();
        return false;
    }
    // The server is killed before Log runs, so the message carries both the log file and the
    // process's remaining output.
    if (!WaitUntilReady()) {
        Stop();
        Error += QStringLiteral("\nServer log:\n") + Log();
        return false;
    }
    return true;
}

bool TTestFirebirdServer::WaitUntilReady()
{
    // The run's SYSDBA logs in to the service manager on the chosen port.
    const FirebirdServices::TLogin login{User(), m_password, ServiceManager()};
    QDeadlineTimer deadline(30000);
    QString reason;
    while (!deadline.hasExpired()) {
        // Checked each round, so a server that exits, for example over a taken port, fails at once
        // instead of after 30 s.
        if (m_process.state() != QProcess::Running) {
            Error = QStringLiteral("The server ended at once (exit code %1)").arg(m_process.exitCode());
            return false;
        }
        if (FirebirdServices::Available(login, &reason))
            return true;
        // Polls every 100 ms, about 300 tries; `reason` keeps the last failure for the timeout
        // message.
        QThread::msleep(100);
    }
    Error = QStringLiteral("The server took no login within 30 s: ") + reason;
    return false;
}

bool TTestFirebirdServer::Running() const
{
    return m_process.state() == QProcess::Running;
}

void TTestFirebirdServer::Stop()
{
    // Does nothing for a server never started or already ended; otherwise QProcess::kill sends
    // SIGKILL and the wait reaps the process.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

QString TTestFirebirdServer::Log() const
{
    QString text = ReadFile(Root() + QStringLiteral("/firebird.log"));
    // The process's output stays readable after it ended.
    auto &process = const_cast<QProcess &>(m_process);
    text += QString::fromLocal8Bit(process.readAll());
    return text;
}

QString TTestFirebirdServer::PlaceEmptyDatabase(const QString &name)
{
    return PlaceDatabase(TTestDatabase::TemplatePath(), name);
}

QString TTestFirebirdServer::PlaceDatabase(const QString &file, const QString &name)
{
    // Any file of that name is replaced, and the copy is made owner read-write so the server can
    // write to it.
    const QString path = DataFolder() + QLatin1Char('/') + name;
    QFile::remove(path);
    if (!QFile::copy(file, path)) {
        Error = QStringLiteral("Cannot copy ") + file + QStringLiteral(" to ") + path;
        return QString();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// The section uses CRLF line ends and is appended to QuorvanelSet.ini, so whatever the file held
// before stays in front of it.
bool TTestFirebirdServer::WriteSettings(const QString &programFolder, const QString &serverPath,
                                        const QStringList &moreLines) const
{
    // The settings file is cp1251; everything here is ASCII.
    QString section = QStringLiteral("[DATABASE]\r\nSERVER=%1\r\nPORT=%2\r\nPATH=%3\r\nPASSWORD=%4\r\n")
                          .arg(Host())
                          .arg(m_port)
                          .arg(serverPath, m_password);
    for (const QString &line : moreLines)
        section += line + QStringLiteral("\r\n");
    QString file = programFolder;
    if (!file.endsWith(QLatin1Char('/')))
        file += QLatin1Char('/');
    return WriteFile(file + QStringLiteral("QuorvanelSet.ini"), section.toLatin1(), true);
}

// Unlike TTestDatabase's Attach, this catches any std::exception; on success the caller owns the
// open database.
std::unique_ptr<TIBDatabase> TTestFirebirdServer::Attach(const QString &serverPath)
{
    auto database = std::make_unique<TIBDatabase>();
    database->DatabaseName = ConnectionString(serverPath);
    database->Params = TIBDatabase::StandardParams(m_password);
    try {
        database->Open();
    } catch (const std::exception &e) {
        Error = ExceptionText(e);
        return nullptr;
    }
    return database;
}
