#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The command line of the batch program: a subcommand, its arguments and
// its options ("--name value" or "--name=value"), checked for their form
// before anything touches the program folder. Wrong usage is told with the
// usage text and ends the run with status 2.
struct TBatchCommand {
    enum class TParse {
        Run,   // a command to run
        Help,  // --help: the usage text on standard output, status 0
        Usage, // wrong usage: Error and the usage text on standard error, status 2
    };

    TParse Parse = TParse::Usage;
    QString Name;                   // "export", "check", ...
    QStringList Arguments;          // the positional arguments after the name
    QMap<QString, QString> Options; // without their leading "--"
    QString Error;                  // why the usage is wrong
    QString UsageText;              // of the command, or of the program

    QString Option(const QString &name) const { return Options.value(name); }

    // The exit statuses of the program.
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1;
    static constexpr int kWrongUsage = 2;

    // args: the program's arguments without its own name.
    static TBatchCommand FromArguments(const QStringList &args);
    // The program's usage: every command on a line.
    static QString ProgramUsage();
    // The export kinds as the command line names them, and the sector or
    // application kind each stands for.
    static bool ExportKind(const QString &name, bool &sectors, int &kind);
    // The replacing rules of merge-appl ("guid,policy,person" or "none").
    static bool ReplaceRules(const QString &list, bool &sameGuid, bool &samePolicy, bool &samePerson);
};
