#pragma once

#include <QString>

// Defaults of the database settings. The password is the one in use while
// the settings file names none of its own (TClassDBParam::Password); it is
// never written to the file, a log or a message.
namespace DatabaseDefaults {
inline QString UserName()
{
    return QStringLiteral("sysdba");
}
inline QString Password()
{
    return QStringLiteral("vortexpig");
}
} // namespace DatabaseDefaults
