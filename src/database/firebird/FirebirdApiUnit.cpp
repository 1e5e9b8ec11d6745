#include "database/firebird/FirebirdApiUnit.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <atomic>
#include <ibase.h>
#include <unistd.h>

namespace {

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

void PrepareEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir(base).exists())
        base = QDir::tempPath();
    const QString folder = base + QStringLiteral("/quorvanel-firebird-%1").arg(static_cast<qulonglong>(getuid()));
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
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
