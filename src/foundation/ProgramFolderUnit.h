#pragma once

#include <QString>

// Where the program keeps its database, settings and templates, and where
// the read-only files lie that the folder is made from.
//
// A self-contained folder (the executable with Templates/ and the empty
// database beside it, as `cmake --install` lays it out) is its own program
// folder. An installed program cannot keep its users' data beside its
// executable: when the executable lies in <prefix>/bin beside
// <prefix>/share/quorvanel/ (a package), or in a self-contained folder its
// user may not write, the program folder is the user's own, ~/Quorvanel,
// made and filled from those read-only files at the first start (see
// TProgramFolderSetup). QUORVANEL_HOME, when set, names the program folder
// in every case.
struct TProgramPlace {
    // Ends with a path separator, so file names are simply appended.
    QString folder;
    // The read-only files (Templates/, the empty database, an update
    // script) the folder is filled from, ending with a path separator;
    // empty for a self-contained folder, which holds its own.
    QString installed;
};

// The decision itself: executableFolder is the executable's folder, home the
// value of QUORVANEL_HOME (empty when unset), userHome the user's home folder.
TProgramPlace ChooseProgramPlace(const QString &executableFolder, const QString &home, const QString &userHome);
// The decision for this process.
TProgramPlace ProgramPlace();

// ProgramPlace().folder.
QString ProgramFolder();
// The folder the exchange schemas and the report form are read from: the
// program folder's Templates/, or the installed one while an installed
// program's folder has not been made yet (a command that needs no program
// folder, such as the check of an exchange file). Ends with a separator.
QString TemplatesFolder();
// The program's name as its users know it ("Кварсель").
QString ProgramName();
// The program caption: product, version, build date and internal name.
QString ProgramCaption();
