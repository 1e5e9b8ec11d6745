#include "database/firebird/FirebirdApiUnit.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ibase.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_environmentError;

// Why folder cannot hold this user's lock files; empty when it can. The
// engine writes its lock files there and follows whatever it finds: a link
// planted by another user would make it write into that user's files, and a
// folder of another user would block every start.
QString LockFolderProblem(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("не удалось создать папку: ") + QString::fromLocal8Bit(std::strerror(errno));
    struct stat entry = {};
    if (::lstat(path.constData(), &entry) != 0)
        return QStringLiteral("папка недоступна: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(entry.st_mode))
        return QStringLiteral("на месте папки находится ссылка или файл");
    if (entry.st_uid != ::geteuid())
        return QStringLiteral("папка принадлежит другому пользователю");
    if ((entry.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("папка открыта для других пользователей");
    return QString();
}

std::atomic<FirebirdApi::TSignalShutdownHandler> g_signalShutdown{nullptr};

int ShutdownCallback(const int reason, const int, void *)
{
    if (reason == fb_shutrsn_signal)
        if (const FirebirdApi::TSignalShutdownHandler handler = g_signalShutdown)
            handler();
    return 0;
}

QString StatusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof(buffer), &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

bool Failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] > 0;
}

QByteArray Dpb(const QString &user, const QString &password, bool forceWrite)
{
    const QByteArray u = user.toUtf8().left(255);
    const QByteArray p = password.toUtf8().left(255);
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    if (forceWrite)
        dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(1));
    return dpb;
}

} // namespace

namespace FirebirdApi {

QString LockFolder(QString *error)
{
    // The user's own places first: nobody else can plant anything there.
    QString folder;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        folder = runtime + QStringLiteral("/quorvanel-firebird");
    else if (QFileInfo(QDir::homePath()).isDir() && !cache.isEmpty() && QDir().mkpath(cache))
        folder = cache + QStringLiteral("/quorvanel-firebird");
    else
        folder = QDir::tempPath() + QStringLiteral("/quorvanel-firebird-%1").arg(static_cast<qulonglong>(::geteuid()));
    const QString problem = LockFolderProblem(folder);
    if (problem.isEmpty())
        return folder;
    if (error)
        *error = QStringLiteral("Папка блокировок сервера базы данных\r\n") + folder + QStringLiteral("\r\n") +
                 QStringLiteral("не может быть использована: ") + problem + QStringLiteral(".\r\n") +
                 QStringLiteral("Удалите её или укажите другую папку в переменной окружения FIREBIRD_LOCK.");
    return QString();
}

void PrepareEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The engine reads file names in the character set of the locale, and
    // a name it cannot convert is no name at all (under LC_ALL=C a Cyrillic
    // folder cannot be opened). File names here are UTF-8 whatever the
    // locale says, and the program's texts are Unicode: only the character
    // type goes over to UTF-8.
    const char *codeset = ::nl_langinfo(CODESET);
    if (!codeset || (qstricmp(codeset, "UTF-8") != 0 && qstricmp(codeset, "utf8") != 0))
        if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
            std::setlocale(LC_CTYPE, "C.utf8");

    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = LockFolder(&g_environmentError);
    if (!folder.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

QString EnvironmentError()
{
    return g_environmentError;
}

bool CreateDatabase(const QString &path, const QString &user, const QString &password, QString *error)
{
    PrepareEnvironment();
    QString quotedPath = path;
    quotedPath.replace(QLatin1Char('\''), QLatin1String("''"));
    QString quotedUser = user;
    quotedUser.replace(QLatin1Char('\''), QLatin1String("''"));
    QString quotedPassword = password;
    quotedPassword.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray sql = (QStringLiteral("CREATE DATABASE '") + quotedPath + QStringLiteral("' USER '") + quotedUser +
                            QStringLiteral("' PASSWORD '") + quotedPassword +
                            QStringLiteral("' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251"))
                               .toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    return EnsureForcedWrites(path, user, password, error);
}

bool EnsureForcedWrites(const QString &path, const QString &user, const QString &password, QString *error)
{
    PrepareEnvironment();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    const QByteArray dpb = Dpb(user, password, true);
    const QByteArray file = QFile::encodeName(path);
    isc_attach_database(status, 0, file.constData(), &db, static_cast<short>(dpb.size()), dpb.constData());
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

int ClientMajorVersion()
{
    PrepareEnvironment();
    return isc_get_client_major_version();
}

QString ClientVersion()
{
    PrepareEnvironment();
    return QStringLiteral("%1.%2").arg(isc_get_client_major_version()).arg(isc_get_client_minor_version());
}

void Shutdown()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

void OnSignalShutdown(TSignalShutdownHandler handler)
{
    static std::atomic<bool> registered{false};
    g_signalShutdown = handler;
    if (registered.exchange(true))
        return;
    ISC_STATUS_ARRAY status = {};
    fb_shutdown_callback(status, ShutdownCallback, fb_shut_finish, nullptr);
}

} // namespace FirebirdApi
