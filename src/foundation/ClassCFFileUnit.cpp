#include "foundation/ClassCFFileUnit.h"

#include "QuorvanelVersion.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFStringUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A folder of the user's may well be read-only (unpacked from an archive,
// copied from a disc): its owner may change that, and must, before anything
// in it can be listed or removed. Never through a link: its target is not
// ours to change.
void OpenOwnFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QFileDevice::Permissions needed = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (info.isDir() && !info.isSymLink() && (info.permissions() & needed) != needed)
        QFile::setPermissions(folder, info.permissions() | needed);
}

// Removes a folder's tree depth first without following links. Returns false
// when something that should go is still there.
bool DeleteTree(const QString &folder, bool removeFolder, const QString &mask)
{
    bool ok = true;
    OpenOwnFolder(folder);
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isDir() && !entry.isSymLink()) {
            if (!DeleteTree(path, removeFolder, mask))
                ok = false;
            continue;
        }
        if (!mask.isEmpty() && !TClassCFString::MatchMask(entry.fileName(), mask))
            continue;
        if (!QFile::remove(path))
            ok = false;
    }
    if (removeFolder && dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!QDir().rmdir(folder))
            ok = false;
    }
    return ok;
}

} // namespace

bool TClassCFFile::DeleteFiles(const QString &folder, bool removeFolder, const QString &mask)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    // A linked folder named by the caller goes as a link; its target stays.
    if (info.isSymLink() && removeFolder)
        return QFile::remove(folder);
    return DeleteTree(info.absoluteFilePath(), removeFolder, mask);
}

bool TClassCFFile::PrepareFolder(const QString &folder, bool emptyFirst, bool silent)
{
    const QFileInfo info(folder);
    if (emptyFirst && (info.isDir() || info.isSymLink())) {
        // A linked folder is emptied by dropping the link, never its target.
        if (info.isSymLink())
            QFile::remove(folder);
        else
            DeleteFiles(folder, true);
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
            if (!silent)
                TClassCFDialog::ShowErrorBox(QStringLiteral("Не удалось удалить папку:\r\n") + folder +
                                                 QStringLiteral("\r\n") +
                                                 QStringLiteral("Возможно файлы в ней используются."),
                                             QStringLiteral("Ошибка"));
            return false;
        }
    }
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (!silent)
            TClassCFDialog::ShowErrorBox(QStringLiteral("Не удалось создать папку:\r\n") + folder,
                                         QStringLiteral("Ошибка"));
        return false;
    }
    return true;
}

QString TClassCFFile::ExecutablePath()
{
    // /proc answers even before (or without) an application object.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return self;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

TFileVersionInfo TClassCFFile::ReadVersionInfo(const QString &file)
{
    TFileVersionInfo info;
    const QString target = QFileInfo(file).canonicalFilePath();
    if (target.isEmpty() || target != ExecutablePath())
        return info;
    info.FileType = QStringLiteral("Application");
    info.FileDescription = QStringLiteral(QV_PRODUCT_NAME);
    info.FileVersion = QStringLiteral(QV_FILE_VERSION);
    info.InternalName = QStringLiteral(QV_INTERNAL_NAME);
    info.OriginalFilename = QFileInfo(target).fileName();
    info.ProductName = QStringLiteral(QV_PRODUCT_NAME);
    info.ProductVersion = QStringLiteral(QV_FILE_VERSION);
    info.Comments = QStringLiteral(QV_BUILD_DATE);
    info.FileKind = QStringLiteral("Application");
    return info;
}
