/*
 * Builds the run-wide settings object and stores settings in an INI file in the program folder.
 * The constructor derives names and folders from the executable's version info and the program
 * folder. It then creates the privilege and database parameter objects, writes the version and
 * sets the database path. ReadWrite serves each ReadParam and WriteParam: it loads the file
 * afresh, reads or updates one entry, and saves only when the bytes changed. The first file
 * failure is remembered in FileProblem.
 */
#include "foundation/ClassMainSettingsUnit.h"

#include "QuorvanelVersion.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFFileUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/IniDocumentUnit.h"
#include "foundation/ProgramFolderUnit.h"

#include <QFileInfo>

TClassMainSettings::TClassMainSettings()
{
    SetVersion(QStringLiteral("TClassMainSettings"), QStringLiteral("1.0.0.4"),
               QStringLiteral("13.10.2010\\08.06.2011"));

    const QString executable = TClassCFFile::ExecutablePath();
    ExeVersionInfo = TClassCFFile::ReadVersionInfo(executable);
    // The program is one file: the module is the executable.
    ModuleVersionInfo = ExeVersionInfo;

    // The program folder may be moved away from the executable
    // (QUORVANEL_HOME); the data lives there, so the folders follow it.
    const QString folder = ::ProgramFolder();
    ProgramFolder = folder;
    // Strips one trailing slash except from a bare root: "/opt/q/" gives "/opt/q", while "/" stays
    // "/".
    Folder = folder.endsWith(QLatin1Char('/')) && folder.size() > 1 ? folder.chopped(1) : folder;
    ProductName = ModuleVersionInfo.ProductName;
    FileName = QFileInfo(executable).fileName();
    ProgramVersion = ModuleVersionInfo.FileVersion;
    BuildDate = ModuleVersionInfo.Comments;

    ExeProductName = ExeVersionInfo.ProductName;
    ExeFileName = FileName;
    ExeVersion = ExeVersionInfo.FileVersion;
    ExeProgramFolder = ProgramFolder;
    ExeFolder = Folder;
    ExeBuildDate = ExeVersionInfo.Comments;

    TemplatesFolder = ProgramFolder + QStringLiteral("Templates");
    TempFolderName = QStringLiteral("_tmp_");
    TempFolder = ProgramFolder + TempFolderName;

    ComponentModules = {ProgramFolder + QStringLiteral("midas.dll"), ProgramFolder + QStringLiteral("msxml4.dll")};
    ComponentClasses = {QStringLiteral("Borland.Midas_DSBase"), QStringLiteral("Msxml2.DOMDocument.4.0"),
                        QStringLiteral("Msxml2.XMLSchemaCache.4.0")};
    // For each class, the index of its module in ComponentModules: the first class uses module 0
    // and the other two use module 1.
    ComponentModuleIndex = {0, 1, 1};

    PrivFunc = std::make_unique<TClassPrivFunc>(this);
    DBParam = MakeObject<TClassDBParam>(this);

    // Falls back to the compiled-in internal name when the version info carries none.
    const QString internalName =
        ModuleVersionInfo.InternalName.isEmpty() ? QStringLiteral(QV_INTERNAL_NAME) : ModuleVersionInfo.InternalName;
    SettingsFile = ProgramFolder + internalName + QStringLiteral("Set.ini");
    StopRequested = false;

    // Needs SettingsFile, set just above. It writes the version to section LOCAL as VER on every
    // start, but the file is saved only when the text differs.
    WriteParam(QStringLiteral("Ver"), ProgramVersion);
    DBParam->DatabasePath =
        DBParam->IsServer() ? DBParam->ConnectionString() : ProgramFolder + DBParam->DatabaseFileName;
}

TClassMainSettings::~TClassMainSettings() = default;

const QString TClassMainSettings::kDefaultFundHostGuid = QStringLiteral("3700000000000");

// Trimmed, so a value of only blanks also falls back to the default.
QString TClassMainSettings::FundHostGuid()
{
    const QString stored = ReadParam(QStringLiteral("Exchange"), QStringLiteral("FundHostGuid")).trimmed();
    return stored.isEmpty() ? kDefaultFundHostGuid : stored;
}

bool TClassMainSettings::ReadWrite(QString &value)
{
    // More than one dot in the name is reported to the user in a dialog box, and nothing is read
    // or stored.
    if (PartCount > 2) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Вложенность имени параметра некорректна!!!"),
                                     QStringLiteral("Ошибка"));
        return false;
    }
    // Names such as "A..B" or ".A" leave an empty part, and a read then gives empty text.
    if (PartCount < 1 || Parts.contains(QString())) {
        if (Reading)
            value.clear();
        return false;
    }

    TIniDocument ini;
    QString error;
    // A failed load also blanks a read, so an unreadable file behaves like one without the
    // setting.
    if (!ini.Load(SettingsFile, &error)) {
        // Writing now would replace settings that only could not be read.
        FileFailed(QStringLiteral("Не удалось прочитать файл настроек:\r\n") + SettingsFile + QStringLiteral("\r\n") +
                   error);
        if (Reading)
            value.clear();
        return false;
    }

    const QString entry = Parts[0];
    // Section, name and value are tested together, since all three end up in the file.
    if (!Reading && !ini.CanStore(Section + Name + value)) {
        // A cp1251 file would get question marks in place of such letters
        // (a folder name pointing elsewhere).
        Errors().Add(QStringLiteral("Значение параметра ") + Section + QLatin1Char('.') + Name +
                     QStringLiteral(" не может быть сохранено в кодировке Windows-1251."));
        return false;
    }
    if (Reading) {
        const QString text = ini.Value(Section, entry);
        // For FORMMAIN.LPU, the entry FORMMAIN holds tagged text and the LPU field is taken out of
        // it.
        value = PartCount == 1 ? text : TClassCFString::TagValue(QStringLiteral("GET"), text, QString(), Parts[1]);
        return true;
    }

    // The file's bytes before the change let an unchanged write skip saving.
    const QByteArray before = ini.ToBytes();
    if (PartCount == 1) {
        if (value.isEmpty())
            ini.Remove(Section, entry);
        else
            ini.SetValue(Section, entry, value);
    } else {
        const QString text = ini.Value(Section, entry);
        // An empty value deletes the tagged field and any other value sets it. The entry is
        // rewritten only if its text changed.
        const QString op = value.isEmpty() ? QStringLiteral("DEL") : QStringLiteral("SET");
        const QString updated = TClassCFString::TagValue(op, text, value, Parts[1]);
        if (updated != text)
            ini.SetValue(Section, entry, updated);
    }
    if (ini.ToBytes() == before)
        return true;

    if (!ini.Save(SettingsFile, &error)) {
        FileFailed(QStringLiteral("Не удалось записать файл настроек:\r\n") + SettingsFile + QStringLiteral("\r\n") +
                   error);
        return false;
    }
    return true;
}

void TClassMainSettings::FileFailed(const QString &text)
{
    // A read gives an empty text, as for an absent setting; only a write
    // that did not happen is the caller's error.
    if (!Reading)
        Errors().Add(text);
    // Only the first failure is kept, so a later one does not replace the message start-up shows.
    if (m_fileProblem.isEmpty())
        m_fileProblem = QStringLiteral("Настройки программы не сохраняются.\r\n") + text;
}
