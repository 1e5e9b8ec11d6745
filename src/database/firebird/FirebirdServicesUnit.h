#pragma once

#include <QString>
#include <functional>

// Backup and restore through the engine's service manager, in this process:
// the embedded engine lets no second process open the database, and the
// services run inside the engine that already has it.
namespace FirebirdServices {

struct TLogin {
    QString user;
    QString password;
    // The service manager to attach; "service_mgr" is the engine's own,
    // "host/port:service_mgr" a server's. The files a server's services
    // name are the server's own, which this machine cannot look at.
    QString service = QStringLiteral("service_mgr");
};

// Called with each line the service reports (may be nullptr).
using TLineHandler = std::function<void(const QString &line)>;

// Whether the service manager can be attached at all.
bool Available(const TLogin &login, QString *error);

// Writes a backup of database into backupFile (which must not exist). True
// only when the service ended without an error and the file is there and
// not empty; otherwise false with the engine's reason.
bool Backup(const TLogin &login, const QString &database, const QString &backupFile, const TLineHandler &onLine,
            QString *error);

// Restores backupFile into a new database file target (which must not
// exist), then attaches it once with forced writes, which also proves that
// it opens. False with the reason otherwise; target may then be half
// written and is the caller's to delete.
bool Restore(const TLogin &login, const QString &backupFile, const QString &target, const TLineHandler &onLine,
             QString *error);
// Restores backupFile over the existing database target; the engine refuses
// while anything is attached to it. The same checks as Restore.
bool RestoreOver(const TLogin &login, const QString &backupFile, const QString &target, const TLineHandler &onLine,
                 QString *error);

} // namespace FirebirdServices
