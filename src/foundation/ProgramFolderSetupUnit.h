#pragma once

#include "foundation/ProgramFolderUnit.h"

#include <QMap>
#include <QString>

// Makes and fills the program folder of an installed program (see
// ProgramFolderUnit.h) from its read-only files: Templates/, the empty
// database and, from a release that changes the structure, the update
// script. The start-up then finds the folder as in a self-contained
// installation: the empty database becomes the user's database, the update
// script runs once.
//
// The folder remembers, in StampName(), the SHA-1 of every installed file it
// took. Only a file the installation changed since (a new package) is taken
// again, so a template the user adapted stays until the package brings a
// new one, and an update script that ran and was deleted does not come back.
// The user's data (database, settings, backups, reports) is never touched;
// a new empty database is taken only where there is no database. Every
// copy is written under a temporary name and renamed when complete; the
// stamp is written last, so an interrupted start takes the files again.
// A self-contained folder (no installed files) is left as it is.
class TProgramFolderSetup {
public:
    static QString StampName() { return QStringLiteral("installed.sha1"); }

    explicit TProgramFolderSetup(TProgramPlace place);

    // Makes the folder of an installed program when it is missing, open to
    // its user alone (it will hold personal data). Before the folder's lock,
    // which lives in it.
    bool MakeFolder();
    // Takes what is new among the installed files. Under the folder's lock:
    // two starts must not deliver the update script twice.
    bool CopyInstalledFiles();

    // Why the last operation failed, for the user.
    const QString &Error() const { return m_error; }

private:
    using TSums = QMap<QString, QByteArray>; // relative path -> SHA-1 in hex

    bool Fail(const QString &reason);
    bool Sum(const QString &path, QByteArray &sum);
    bool InstalledSums(TSums &sums);
    TSums StampedSums() const;
    bool Copy(const QString &relative);
    bool WriteStamp(const TSums &sums);

    TProgramPlace m_place;
    QString m_error;
};
