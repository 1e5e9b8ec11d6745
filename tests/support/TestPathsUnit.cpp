/*
 * Builds absolute paths into the source tree and to build products from compile-time definitions.
 * Each folder function returns the folder itself when given an empty name.
 */
#include "support/TestPathsUnit.h"

namespace {
QString InSourceTree(const char *folder, const QString &fileName)
{
    const QString path = QStringLiteral(QV_SOURCE_DIR "/") + QLatin1String(folder);
    // For example, Data("a.txt") gives QV_SOURCE_DIR + "/tests/data/a.txt", while Data("") gives
    // the folder with no trailing slash.
    return fileName.isEmpty() ? path : path + QLatin1Char('/') + fileName;
}
} // namespace

QString TestPaths::Templates(const QString &fileName)
{
    return InSourceTree("templates", fileName);
}

QString TestPaths::Demo(const QString &fileName)
{
    return InSourceTree("demo", fileName);
}

QString TestPaths::Data(const QString &fileName)
{
    return InSourceTree("tests/data", fileName);
}

QString TestPaths::Schema(const QString &fileName)
{
    return InSourceTree("schema", fileName);
}

// The script and program paths come straight from build definitions, not from the source tree.
QString TestPaths::UpdateScript()
{
    return QStringLiteral(QV_UPDATE_SCRIPT);
}

QString TestPaths::BatchProgram()
{
    return QStringLiteral(QV_BATCH_PROGRAM);
}

QString TestPaths::DesktopProgram()
{
    return QStringLiteral(QV_PROGRAM_PATH);
}
