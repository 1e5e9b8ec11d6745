#pragma once

#include <QString>
#include <QStringList>

// Processes and the platform's component plumbing. There is no registry and
// no component registration on this platform: those operations keep their
// form for their callers, read nothing and report success.
class TClassCFWin {
public:
    // Registry text value; always empty here.
    static QString ReadRegistryText(const QString &root, const QString &key, const QString &valueName);
    // The module registered for a component class; always empty here.
    static QString ComServerPath(const QString &className);

    // Starts the command line and waits for the process to end; false only
    // when it cannot be started. The program and arguments are split the
    // way a shell would split double-quoted words; no shell runs.
    static bool RunAndWait(const QString &commandLine, int *exitCode = nullptr);
    // The same with the arguments given one by one, for names that come
    // from outside (no quoting to get wrong).
    static bool RunAndWait(const QString &program, const QStringList &arguments, int *exitCode = nullptr);

    // The component registration command for one file:
    // regsvr32.exe /s [/u] "file".
    static QString RegisterCommandLine(const QString &file, bool doRegister);
    // Nothing needs registering here: true.
    static bool RegisterModules(const QStringList &files, bool doRegister);
};
