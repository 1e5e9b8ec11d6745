#pragma once

#include <QString>

// The few things Qt's driver cannot do, done through the Firebird client.
namespace FirebirdApi {

// Makes the engine read file names as UTF-8 whatever the locale, and points
// FIREBIRD_LOCK at a folder of this user unless it is set (see LockFolder).
// Call before the first Firebird call; repeated calls do nothing.
void PrepareEnvironment();
// Why the engine's environment is not safe to use (a lock folder that
// someone else could tamper with), for the start-up log; empty when it is.
QString EnvironmentError();

// The folder for the engine's lock files of this user: under
// XDG_RUNTIME_DIR, else under the user's cache folder, else in the
// temporary folder; made with access for the user alone. Refused (empty,
// with the reason in error) unless it is a real folder of this user that no
// one else may enter: a normal user never trips over a folder of root's,
// and no one can plant a link there.
QString LockFolder(QString *error);

// Creates an empty database: dialect 3, page size 8192, default character
// set WIN1251, forced writes on. False with a reason in error.
bool CreateDatabase(const QString &path, const QString &user, const QString &password, QString *error);

// Attaches once with forced writes requested, which the engine keeps in the
// database header; the driver has no way to pass that option itself.
bool EnsureForcedWrites(const QString &path, const QString &user, const QString &password, QString *error);

// The client library version, "3.0" for instance; empty when unknown.
QString ClientVersion();
int ClientMajorVersion();

// Closes every attachment and stops the engine's threads; the embedded
// engine must be stopped this way before the process exits.
void Shutdown();

// The engine catches SIGTERM and SIGINT at its first attach and closes its
// databases; handler is then called, on a thread of the engine. Register
// before the first attach; a later registration replaces the handler.
using TSignalShutdownHandler = void (*)();
void OnSignalShutdown(TSignalShutdownHandler handler);

} // namespace FirebirdApi
