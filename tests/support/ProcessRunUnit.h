#pragma once

// A program run as a process of its own to its end: its exit status and
// both outputs, read as UTF-8.

#include <QProcess>
#include <QString>
#include <QStringList>

struct TProcessRun {
    int status = -1; // -1: it did not end normally
    QString out;
    QString err;
    QString Both() const { return QStringLiteral("stdout:\n") + out + QStringLiteral("\nstderr:\n") + err; }
};

// Runs program in workingFolder (the current one when empty) with
// environment (this process's when empty) and waits for its end.
inline TProcessRun RunProcess(const QString &program, const QStringList &args,
                              const QProcessEnvironment &environment = {}, const QString &workingFolder = QString())
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, args);
    TProcessRun run;
    if (!process.waitForStarted(30000) || !process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        run.err = program + QStringLiteral(" did not run to its end");
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
