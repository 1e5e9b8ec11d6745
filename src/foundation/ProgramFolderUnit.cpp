#include "foundation/ProgramFolderUnit.h"

#include "QuorvanelVersion.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder()
{
    QString folder = qEnvironmentVariable("QUORVANEL_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir(folder).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ProgramName()
{
    return QStringLiteral(QV_PRODUCT_NAME);
}

QString ProgramCaption()
{
    return QStringLiteral(QV_PRODUCT_NAME ". v" QV_FILE_VERSION " от " QV_BUILD_DATE " [" QV_INTERNAL_NAME "]");
}
