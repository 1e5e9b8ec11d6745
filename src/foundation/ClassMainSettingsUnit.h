#pragma once

#include "foundation/ClassDBParamUnit.h"
#include "foundation/ClassParamUnit.h"
#include "foundation/ClassPrivFuncUnit.h"
#include "foundation/FileVersionInfoUnit.h"

#include <QList>
#include <memory>

// The settings of the whole run: where the program lives, its version, the
// flag that stops a failed start, and the user settings kept in
// "QuorvanelSet.ini" in the program folder (cp1251). A name of two parts
// ("FormMain.lpu") is a tagged field of one entry (FORMMAIN, tag LPU).
class TClassMainSettings : public TClassParam {
public:
    TClassMainSettings();
    ~TClassMainSettings() override;

    TFileVersionInfo ExeVersionInfo;
    TFileVersionInfo ModuleVersionInfo;
    std::unique_ptr<TClassDBParam> DBParam;
    std::unique_ptr<TClassPrivFunc> PrivFunc;
    QString SettingsFile; // full path of "QuorvanelSet.ini"
    bool StopRequested = false;

    QString TemplatesFolder; // program folder + "Templates"
    QString TempFolder;      // program folder + "_tmp_"
    QString TempFolderName;  // "_tmp_"

    // Of the running module.
    QString ProductName;
    QString FileName;
    QString ProgramVersion;
    QString ProgramFolder; // with the trailing separator
    QString Folder;        // without it
    QString BuildDate;
    // Of the executable; the caption and the About box show these.
    QString ExeProductName;
    QString ExeFileName;
    QString ExeVersion;
    QString ExeProgramFolder;
    QString ExeFolder;
    QString ExeBuildDate;

    QString OperatorId = QStringLiteral("1");

    QStringList ComponentModules;
    QStringList ComponentClasses;
    QList<int> ComponentModuleIndex;

    bool ReadWrite(QString &value) override;

    // The sender id (HOST_GUID) the fund writes into the files it makes
    // itself: "Exchange" / "FundHostGuid", kDefaultFundHostGuid when it is
    // not set.
    static const QString kDefaultFundHostGuid;
    QString FundHostGuid();

    // Empty while the settings file could be read and written in this run;
    // otherwise a warning for the start-up log naming the first failure.
    // Start-up shows it once: nothing the user changes, and no notice shown
    // once, would be remembered.
    const QString &FileProblem() const { return m_fileProblem; }

private:
    void FileFailed(const QString &text);

    QString m_fileProblem;
};
