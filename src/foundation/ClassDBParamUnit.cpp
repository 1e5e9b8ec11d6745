/*
 * Database location parameters drawn from the Database section of the main settings. User and
 * password fall back to built-in defaults, while server, port and path are trimmed and stay empty
 * when unset. ConnectionString and ServiceManager build host[/port]:target text from those three,
 * and ServerSettingsProblem checks them. A null Settings pointer makes every setting read as
 * empty.
 */
#include "foundation/ClassDBParamUnit.h"

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"

#include <QSysInfo>

TClassDBParam::TClassDBParam(TClassMainSettings *settings) : Settings(settings)
{
    SetVersion(QStringLiteral("TClassDBParam"), QStringLiteral("1.0.0.1"), QStringLiteral("14.05.2009"));
    ComputerName = ReadComputerName();
}

QString TClassDBParam::ReadComputerName()
{
    // Host names longer than 255 characters are cut to 255, the bound the ComputerName field
    // keeps.
    return QSysInfo::machineHostName().left(255);
}

QString TClassDBParam::UserName() const
{
    const QString stored =
        Settings ? Settings->ReadParam(QStringLiteral("Database"), QStringLiteral("User")) : QString();
    // An empty stored value, whether absent or written blank, means the default, and a null
    // Settings does the same.
    return stored.isEmpty() ? DatabaseDefaults::UserName() : stored;
}

QString TClassDBParam::Password() const
{
    const QString stored =
        Settings ? Settings->ReadParam(QStringLiteral("Database"), QStringLiteral("Password")) : QString();
    return stored.isEmpty() ? DatabaseDefaults::Password() : stored;
}

namespace {

QString DatabaseSetting(TClassMainSettings *settings, const QString &key)
{
    // Trimmed, so a value like " db1 " puts no blanks into the connection string.
    return settings ? settings->ReadParam(QStringLiteral("Database"), key).trimmed() : QString();
}

} // namespace

QString TClassDBParam::Server() const
{
    return DatabaseSetting(Settings, QStringLiteral("Server"));
}

QString TClassDBParam::Port() const
{
    return DatabaseSetting(Settings, QStringLiteral("Port"));
}

QString TClassDBParam::ServerPath() const
{
    return DatabaseSetting(Settings, QStringLiteral("Path"));
}

QString TClassDBParam::ConnectionString() const
{
    const QString server = Server();
    if (server.isEmpty())
        return QString();
    const QString port = Port();
    // For example, server db1, port 3050 and path /data/q.gdb give db1/3050:/data/q.gdb, and
    // without the port db1:/data/q.gdb. An empty path still leaves the trailing colon.
    return server + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QLatin1Char(':') + ServerPath();
}

QString TClassDBParam::ServiceManager() const
{
    const QString server = Server();
    // Without a server, the bare service name addresses the local engine.
    if (server.isEmpty())
        return QStringLiteral("service_mgr");
    const QString port = Port();
    return server + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QStringLiteral(":service_mgr");
}

QString TClassDBParam::ServerSettingsProblem() const
{
    const QString server = Server();
    if (server.isEmpty())
        return QString();
    // The client reads "host/port:path": a host with either separator in it
    // would be split in the wrong place.
    if (server.contains(QLatin1Char('/')) || server.contains(QLatin1Char(':')))
        return QStringLiteral("Имя сервера базы данных \"") + server +
               QStringLiteral("\" в файле настроек указано неверно:\r\nукажите только имя или адрес сервера, без "
                              "порта и пути (раздел [DATABASE], параметр SERVER).");
    const QString port = Port();
    bool ok = true;
    const int number = port.isEmpty() ? 0 : port.toInt(&ok);
    // Port 0 is accepted only as an absent port. "0" and "00" are rejected, as are "abc" (toInt
    // fails) and 70000 (out of range).
    if (!ok || number < 0 || number > 65535 || (!port.isEmpty() && number == 0))
        return QStringLiteral("Порт сервера базы данных \"") + port +
               QStringLiteral("\" в файле настроек указан неверно:\r\nукажите число от 1 до 65535 или удалите "
                              "параметр PORT раздела [DATABASE].");
    // Checked last, so a malformed host or port is reported before a missing path.
    if (ServerPath().isEmpty())
        return QStringLiteral("В файле настроек указан сервер базы данных ") + server +
               QStringLiteral(",\r\nно не указан путь к базе данных на нём\r\n(раздел [DATABASE], параметр PATH).");
    return QString();
}

void TClassDBParam::Clear()
{
    // Only ComputerName is reset here; the file names, DatabasePath and the Settings pointer keep
    // their values.
    TClassBaseOne::Clear();
    ComputerName.clear();
}
