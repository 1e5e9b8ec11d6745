#pragma once

#include <QString>
#include <QVariant>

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
// Whether the database of an open attachment (by the driver's handle,
// QSqlDriver::handle()) has forced writes on, asked over that attachment;
// false when the engine does not say.
bool HasForcedWrites(const QVariant &driverHandle);

// Whether name is a database on a server ("host:path", "host/port:path")
// rather than a file of this machine, which the embedded engine opens.
bool IsRemoteName(const QString &name);

// Qt's driver starts every transaction with the engine's default, a
// snapshot: a workplace would not see what another one committed until its
// own transaction ends. An attachment registered here (by the driver's
// handle, QSqlDriver::handle()) gets read committed transactions instead,
// which wait at most a few seconds for a row another workplace is writing.
// Unregister before the attachment is closed.
void SetReadCommitted(const QVariant &driverHandle, bool on);
// The isolation the driver's next transaction on that attachment gets, for
// tests: "read committed" or "snapshot".
QString IsolationOf(const QVariant &driverHandle);

// Whether an engine message reports a row that another transaction changed
// or holds (update conflict, lock conflict, lock time-out, deadlock).
bool IsConflictMessage(const QString &text);

// Whether an engine message reports a database shut down (by the engine's
// restore while it runs, or left so by one that did not finish).
bool IsShutdownMessage(const QString &text);

// A row held by a transaction of an attachment of its own, for as long as
// the object lives or until Release: the lock that lets exactly one of
// several workplaces do a piece of work (a structure update) at a time.
class TRowLock {
public:
    TRowLock() = default;
    ~TRowLock();
    TRowLock(const TRowLock &) = delete;
    TRowLock &operator=(const TRowLock &) = delete;

    // Attaches database and runs statement (an update or insert of one row)
    // in a transaction that never waits. True when the row is now held.
    // False otherwise: busy when another transaction holds it, else error
    // has the engine's reason.
    bool Take(const QString &database, const QString &user, const QString &password, const QString &statement,
              bool *busy, QString *error);
    // Rolls the transaction back (the row is as it was) and detaches.
    void Release();
    bool Held() const { return m_transaction != 0; }

private:
    unsigned int m_database = 0;
    unsigned int m_transaction = 0;
};

// Whether database can be attached (it exists and the login is good);
// false with the engine's reason otherwise.
bool CanAttach(const QString &database, const QString &user, const QString &password, QString *error);

// Drops a database the caller can attach (a leftover of a failed step).
bool DropDatabase(const QString &database, const QString &user, const QString &password, QString *error);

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
