#pragma once

#include <QString>

// The version record of a file: what the shell calls the file, the standard
// string fields, the kind of file and the flags. All texts are empty for a
// file that carries no record.
struct TFileVersionInfo {
    QString FileType;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString SpecialBuild;
    QString PrivateBuild;
    QString FileKind; // "Application", "DLL", ... "Unknown"
    bool Debug = false;
    bool PreRelease = false;
    bool IsSpecialBuild = false;
    bool IsPrivateBuild = false;
    bool Patched = false;
    bool InfoInferred = false;
};
