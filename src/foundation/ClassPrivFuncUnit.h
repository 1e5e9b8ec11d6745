#pragma once

#include <QString>

class TClassMainSettings;

// Housekeeping of the program folder on behalf of the settings: the
// temporary folder, the archiver, the report folder, component registration.
// Messages go to the settings' Errors.
class TClassPrivFunc {
public:
    explicit TClassPrivFunc(TClassMainSettings *settings) : Settings(settings) {}

    TClassMainSettings *Settings;

    // Empties and recreates "_tmp_". operation names the caller's operation
    // in the message; "NOMESSAGE" shows nothing.
    bool PrepareTempFolder(const QString &operation = QString());
    // Removes "_tmp_" with everything in it.
    bool ClearTempFolder(bool show = true);
    // Whether the archive support is usable (the archiver's own check, once
    // it is linked in); the message names the files the program once needed.
    bool Check7z(const QString &operation = QString());
    // folder, or the setting "RepDirDef", or program folder + "Reports";
    // the folder used is remembered in "RepDirDef". Empty when none works.
    QString ReportFolder(const QString &folder = QString());
    // Nothing needs registering on this platform: both lists stay empty.
    bool CheckRegistration(QString &unregistered, QString &missing, bool reportOnly);

    // The archiver, which lives in a layer above this one, installs its check
    // here; a program without one has nothing to check and counts as usable.
    using TArchiverCheck = bool (*)();
    static void SetArchiverCheck(TArchiverCheck check);
    static bool ArchiverAvailable();
};
