#pragma once

#include <QString>

// Defaults of the database settings. The password is only the value a fresh
// settings file starts with; the settings hold the one in use.
namespace DatabaseDefaults {
inline QString UserName() { return QStringLiteral("sysdba"); }
inline QString Password() { return QStringLiteral("vortexpig"); }
} // namespace DatabaseDefaults
