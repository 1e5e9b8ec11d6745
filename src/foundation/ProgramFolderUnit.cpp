#include "foundation/ProgramFolderUnit.h"

#include "QuorvanelVersion.h"
#include "foundation/ClassDBParamUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

QString WithSeparator(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// What an installation brings: the templates and the empty database.
bool HoldsInstalledFiles(const QString &folder)
{
    const QDir dir(folder);
    return QFileInfo(dir.filePath(QStringLiteral("Templates"))).isDir() &&
           QFileInfo(dir.filePath(TClassDBParam().TemplateFileName)).isFile();
}

QString UserHome()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        if (const passwd *user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = QFile::decodeName(user->pw_dir);
    return home.isEmpty() ? QDir::rootPath() : home;
}

} // namespace

TProgramPlace ChooseProgramPlace(const QString &executableFolder, const QString &home, const QString &userHome)
{
    TProgramPlace place;
    const QDir executable(executableFolder);
    // A package: root may write /usr/bin too, so the layout decides, not
    // the permission.
    if (executable.dirName() == QLatin1String("bin")) {
        const QString shared = executable.absoluteFilePath(QStringLiteral("../share/quorvanel"));
        if (HoldsInstalledFiles(shared))
            place.installed = WithSeparator(shared);
    }
    // A self-contained folder installed for others. One that holds a
    // database is some user's program folder all the same: its data must
    // not vanish behind an empty folder, and the start says why it fails.
    if (place.installed.isEmpty() && !QFileInfo(executableFolder).isWritable() &&
        HoldsInstalledFiles(executableFolder) && !executable.exists(TClassDBParam().DatabaseFileName))
        place.installed = WithSeparator(executableFolder);

    if (!home.isEmpty())
        place.folder = WithSeparator(home);
    else if (!place.installed.isEmpty())
        place.folder = WithSeparator(QDir(userHome).filePath(QStringLiteral("Quorvanel")));
    else
        place.folder = WithSeparator(executableFolder);
    return place;
}

TProgramPlace ProgramPlace()
{
    return ChooseProgramPlace(QCoreApplication::applicationDirPath(), qEnvironmentVariable("QUORVANEL_HOME"),
                              UserHome());
}

QString ProgramFolder()
{
    return ProgramPlace().folder;
}

QString TemplatesFolder()
{
    const TProgramPlace place = ProgramPlace();
    const QString own = place.folder + QStringLiteral("Templates/");
    if (place.installed.isEmpty() || QFileInfo(own).isDir())
        return own;
    return place.installed + QStringLiteral("Templates/");
}

QString ProgramName()
{
    return QStringLiteral(QV_PRODUCT_NAME);
}

QString ProgramCaption()
{
    return QStringLiteral(QV_PRODUCT_NAME ". v" QV_FILE_VERSION " от " QV_BUILD_DATE " [" QV_INTERNAL_NAME "]");
}
