/*
 * Process launching, plus registry and component-registration operations that keep their
 * signatures but read nothing and return empty text or true. The command-line form of RunAndWait
 * splits its text into a program and arguments and passes them to the list form. The list form
 * runs the child with its output forwarded and blocks until the child ends.
 */
#include "foundation/ClassCFWinUnit.h"

#include <QProcess>

QString TClassCFWin::ReadRegistryText(const QString &root, const QString &key, const QString &valueName)
{
    Q_UNUSED(root);
    Q_UNUSED(key);
    Q_UNUSED(valueName);
    return QString();
}

QString TClassCFWin::ComServerPath(const QString &className)
{
    Q_UNUSED(className);
    return QString();
}

bool TClassCFWin::RunAndWait(const QString &commandLine, int *exitCode)
{
    // splitCommand honours double quotes, so "a b" c gives the program a b and the single argument
    // c. An empty or blank line gives no words and so returns false.
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return RunAndWait(program, words, exitCode);
}

bool TClassCFWin::RunAndWait(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // Waiting with -1 has no timeout. A program that cannot be found or started fails here.
    if (!process.waitForStarted(-1))
        return false;
    // The child gets an empty input instead of the program's own.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

QString TClassCFWin::RegisterCommandLine(const QString &file, bool doRegister)
{
    return (doRegister ? QStringLiteral("regsvr32.exe /s") : QStringLiteral("regsvr32.exe /s /u")) +
           QStringLiteral(" \"") + file + QLatin1Char('"');
}

bool TClassCFWin::RegisterModules(const QStringList &files, bool doRegister)
{
    Q_UNUSED(files);
    Q_UNUSED(doRegister);
    return true;
}
