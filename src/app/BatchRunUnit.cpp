#include "app/BatchRunUnit.h"

#include "app/BatchCommandLineUnit.h"
#include "app/BatchSessionUnit.h"
#include "app/BatchUiUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QCoreApplication>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT (a scheduler's time limit, Ctrl+C). The embedded engine
// catches both at its first attach and closes its databases; the command
// must not go on without them, so the run ends once the engine is done, with
// the status of a terminated process. The engine now and then stops halfway
// and never reports: the alarm set by the program's own handler (which the
// engine keeps calling along with its own) ends the process then.
constexpr unsigned kEngineGraceSeconds = 3;

void EndAfterEngine()
{
    std::_Exit(128 + SIGTERM);
}

extern "C" void OnEndSignal(int)
{
    ::alarm(kEngineGraceSeconds);
}

void WatchEndSignals()
{
    FirebirdApi::OnSignalShutdown(EndAfterEngine);
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

int RunCommand(TBatchUi &ui, const TBatchCommand &command)
{
    if (!TBatchSession::NeedsProgramFolder(command))
        return TBatchSession::RunWithoutFolder(ui, command);
    if (TBatchSession::RunsBeforeStartup(command))
        return TBatchSession::RunBeforeStartup(ui, command);
    bool started = false;
    TClassProgramEntry entry([&ui, &command, &started] {
        started = true;
        // The start-up log is shown only when it has something to say.
        ui.QuietViews = true;
        return std::unique_ptr<IMainWindow>(std::make_unique<TBatchSession>(ui, command));
    });
    const int status = entry.Run();
    // The session is made only once the folder's lock is held: without it,
    // another copy runs there and the entry has said so.
    return started ? status : TBatchCommand::kFailure;
}

} // namespace

int RunBatch(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    const TBatchCommand command = TBatchCommand::FromArguments(QCoreApplication::arguments().mid(1));
    switch (command.Parse) {
    case TBatchCommand::TParse::Help:
        Print(stdout, command.UsageText);
        return TBatchCommand::kSuccess;
    case TBatchCommand::TParse::Usage:
        Print(stderr, command.Error + QLatin1Char('\n') + command.UsageText);
        return TBatchCommand::kWrongUsage;
    case TBatchCommand::TParse::Run:
        break;
    }

    TBatchUi ui;
    SetUi(&ui);
    FirebirdApi::PrepareEnvironment();
    WatchEndSignals();
    const int status = RunCommand(ui, command);
    SetUi(nullptr);
    FirebirdApi::Shutdown();
    return status;
}
