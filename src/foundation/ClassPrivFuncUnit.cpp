/*
 * Keeps the temporary folder, the archiver check and the report folder on behalf of the settings
 * object held in Settings. Each failing path in the temp-folder and archiver methods clears
 * Settings->Errors() first and then adds one readable line. It also shows that line in a box
 * unless the caller asked for quiet, so the caller can read the reason afterwards either way.
 * PrepareTempFolder and ClearTempFolder share RemoveFolder, which unlinks a symlink at the
 * temporary path instead of deleting the tree it points to. The archiver check is one function
 * pointer for the whole process, installed through SetArchiverCheck; until one is installed the
 * archiver counts as available.
 */
#include "foundation/ClassPrivFuncUnit.h"

#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFFileUnit.h"
#include "foundation/ClassMainSettingsUnit.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Compared against the operation after toUpper, so "nomessage" in any letter case also silences
// the messages.
const QString kNoMessage = QStringLiteral("NOMESSAGE");

// Shared by every TClassPrivFunc instance; null means no archiver installed a check.
TClassPrivFunc::TArchiverCheck g_archiverCheck = nullptr;

QString CannotClearText()
{
    return QStringLiteral("Не удалось очистить временную папку _TMP_.\r\nВозможно некоторые файлы в ней используются.");
}

// Deletes a folder with its tree; a link is dropped, its target kept.
// True when no folder of that name is left.
bool RemoveFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        QFile::remove(folder);
    else if (info.isDir())
        TClassCFFile::DeleteFiles(folder, true);
    const QFileInfo after(folder);
    return !after.isDir() && !after.isSymLink();
}

} // namespace

bool TClassPrivFunc::PrepareTempFolder(const QString &operation)
{
    Settings->Errors().Clear();
    const QString folder = Settings->TempFolder;
    const bool quiet = operation.toUpper() == kNoMessage;
    QString text;
    if (!RemoveFolder(folder)) {
        text = CannotClearText();
    } else {
        if (TClassCFFile::PrepareFolder(folder, false, true))
            return true;
        text = QStringLiteral("Не удалось создать временную папку _TMP_!");
        // The operation name is added only when the old folder was removed but a new one could not
        // be made; the cannot-clear text never carries it.
        if (!operation.isEmpty() && !quiet)
            text += QStringLiteral("\r\n") + QStringLiteral("Операция: ") + operation;
    }
    if (!quiet)
        TClassBaseOne::ShowError(text);
    // Recorded even when quiet, so a NOMESSAGE caller can still read the reason from Errors().
    Settings->Errors().Add(text);
    return false;
}

bool TClassPrivFunc::ClearTempFolder(bool show)
{
    Settings->Errors().Clear();
    if (RemoveFolder(Settings->TempFolder))
        return true;
    const QString text = CannotClearText();
    if (show)
        TClassBaseOne::ShowError(text);
    Settings->Errors().Add(text);
    return false;
}

void TClassPrivFunc::SetArchiverCheck(TArchiverCheck check)
{
    g_archiverCheck = check;
}

bool TClassPrivFunc::ArchiverAvailable()
{
    return g_archiverCheck ? g_archiverCheck() : true;
}

bool TClassPrivFunc::Check7z(const QString &operation)
{
    Settings->Errors().Clear();
    if (ArchiverAvailable())
        return true;
    const QString text =
        QStringLiteral("Отстуствует файл архиватора 7z!!!\r\nПерепешите файл 7z.exe и 7z.dll в указанное место:\r\n") +
        Settings->ProgramFolder + QStringLiteral("\r\n");
    // An empty operation still shows a box, ending in a plain cancelled note; only NOMESSAGE in
    // any letter case suppresses it, and the error line is added in every case.
    if (operation.isEmpty())
        TClassCFDialog::ShowErrorBox(text + QStringLiteral("Операция отменена."), QStringLiteral("Ошибка"));
    else if (operation.toUpper() != kNoMessage)
        TClassCFDialog::ShowErrorBox(text + QStringLiteral("Отменена следующая операция:") + QStringLiteral("\r\n") +
                                         operation,
                                     QStringLiteral("Ошибка"));
    Settings->Errors().Add(text);
    return false;
}

QString TClassPrivFunc::ReportFolder(const QString &folder)
{
    const QString wanted = folder.isEmpty() ? Settings->ReadParam(QStringLiteral("RepDirDef")) : folder;
    QString used;
    // A folder that exists, or that mkpath can create with its parents, wins; otherwise the
    // fallback is "Reports" appended directly to ProgramFolder with no separator added.
    if (!wanted.isEmpty() && (QFileInfo(wanted).isDir() || QDir().mkpath(wanted))) {
        used = wanted;
    } else {
        const QString reports = Settings->ProgramFolder + QStringLiteral("Reports");
        if (TClassCFFile::PrepareFolder(reports))
            used = reports;
    }
    if (used.isEmpty())
        return QString();
    // Written back even when unchanged, so a fallback replaces a stored folder that no longer
    // works.
    Settings->WriteParam(QStringLiteral("RepDirDef"), used);
    return used;
}

bool TClassPrivFunc::CheckRegistration(QString &unregistered, QString &missing, bool reportOnly)
{
    Q_UNUSED(reportOnly);
    unregistered.clear();
    missing.clear();
    return true;
}
