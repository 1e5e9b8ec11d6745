#include "app/ProgramRunUnit.h"

#include "QuorvanelVersion.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "startup/ProgramEntryUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/mainwindow/main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT. The embedded engine catches both at its first attach,
// closes its databases and would then leave the program running without
// them; and now and then it stops halfway, its databases neither closed nor
// usable (a detach then never returns). So:
// - once the engine has closed down after a signal, the program ends the way
//   closing its main window ends it (windows gone, the folder's lock
//   released), with the status of a terminated process;
// - the program's own handler, which the engine calls along with its own,
//   ends the process at once when the engine has not closed down after a
//   grace period: without touching the engine again, as the signal would
//   have ended it. The settings are written at every change, the engine
//   keeps the database file sound, and the next start takes the lock over.
constexpr int kEngineGraceMs = 3000;
int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_engineClosed{false};

void EndOnSignal()
{
    g_engineClosed = true;
    TClassProgramEntry::RequestEnd(128 + SIGTERM);
}

extern "C" void OnEndSignal(int signal)
{
    // Only what a signal handler may do: the message loop takes it from here.
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
}

void WatchEndSignals(QObject *owner)
{
    FirebirdApi::OnSignalShutdown(EndOnSignal);

    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [owner] {
        unsigned char number = 0;
        if (::read(g_signalPipe[0], &number, 1) != 1)
            return;
        QTimer::singleShot(kEngineGraceMs, owner, [number] {
            if (!g_engineClosed)
                std::_Exit(128 + number);
        });
    });
    // Installed before the engine's: the engine keeps calling it.
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int RunProgram(int argc, char *argv[], const TProgramStartHook &onStart)
{
    QApplication app(argc, argv);
    // The desktop finds the program's menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APP_ID));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    TWidgetsUi ui;
    SetUi(&ui);
    FirebirdApi::PrepareEnvironment();
    WatchEndSignals(&app);
    if (onStart)
        onStart(app);

    int status = 0;
    {
        TClassProgramEntry entry([] { return std::unique_ptr<IMainWindow>(MakeObject<TFormMain>()); });
        status = entry.Run();
    }

    SetUi(nullptr);
    FirebirdApi::Shutdown();
    return status;
}
