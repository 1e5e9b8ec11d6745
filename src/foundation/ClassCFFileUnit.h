#pragma once

#include "foundation/FileVersionInfoUnit.h"

#include <QString>

// Folders, files and version records.
class TClassCFFile {
public:
    // Deletes every file under folder (the whole tree) whose name matches
    // mask (every file when mask is empty); with removeFolder also the
    // folders that are left empty, folder itself included. Symbolic links
    // are removed, never followed. A read-only folder of the user's is made
    // writable first. True when everything matching was deleted; false for
    // a missing folder.
    static bool DeleteFiles(const QString &folder, bool removeFolder = false, const QString &mask = QString());

    // Optionally empties the folder (its whole tree), then creates it with
    // all missing parents. Failures show an error box unless silent.
    static bool PrepareFolder(const QString &folder, bool emptyFirst = false, bool silent = false);

    // The program's own executable carries the record of this build
    // (product, internal name, version, build date in Comments); any other
    // file has none here.
    static TFileVersionInfo ReadVersionInfo(const QString &file);
    // The path of the running executable.
    static QString ExecutablePath();
};
