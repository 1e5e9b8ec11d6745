#include "startup/ProgramEntryUnit.h"

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ProgramFolderSetupUnit.h"
#include "foundation/UiSeamUnit.h"
#include "startup/SingleInstanceUnit.h"
#include "startup/dmod.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

namespace {

// The status asked for by RequestEnd; -1 while nobody asked.
std::atomic<int> g_endStatus{-1};
// Counts the runs, so that a request never reaches a later run.
std::atomic<int> g_run{0};

} // namespace

TClassProgramEntry::TClassProgramEntry(TMainWindowFactory createMainWindow)
    : m_createMainWindow(std::move(createMainWindow))
{
}

void TClassProgramEntry::RequestEnd(int status)
{
    g_endStatus = status;
    // Ends the message loop running now, a modal one included, on the
    // thread that runs it.
    const int run = g_run;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [status, run] {
                if (run == g_run)
                    QCoreApplication::exit(status);
            },
            Qt::QueuedConnection);
}

int TClassProgramEntry::FolderFailed(const QString &error)
{
    Ui().MessageDialog(error, QStringLiteral("Ошибка"), mbOK, mtError);
    return ExitStartFailed;
}

int TClassProgramEntry::Run()
{
    ++g_run;
    g_endStatus = -1;
    // An installed program's folder is the user's own, made at the first
    // start: the lock lives in it.
    const TProgramPlace place = ProgramPlace();
    TProgramFolderSetup folder(place);
    if (!folder.MakeFolder())
        return FolderFailed(folder.Error());
    TClassSingleInstance instance(place.folder);
    if (!instance.Acquire()) {
        // Before anything else is created: the running copy owns the
        // database and the settings file.
        Ui().Beep();
        Ui().MessageDialog(AlreadyRunningText(), AlreadyRunningTitle(), mbOK, mtWarning);
        return 0;
    }
    if (!folder.CopyInstalledFiles())
        return FolderFailed(folder.Error());

    std::unique_ptr<IMainWindow> window = m_createMainWindow();
    auto dataModule = std::make_unique<TDM>(window->MainSettings(), window->WatchedByAPerson());
    if (window->MainSettings().StopRequested) {
        // Nothing is shown and nothing is saved after a failed start.
        dataModule.reset();
        window.reset();
        return ExitStartFailed;
    }

    window->AttachDatabase(dataModule->DatabaseComponent());
    const int status = g_endStatus >= 0 ? g_endStatus.load() : window->Execute();
    // The connection goes before the window that owns the settings.
    dataModule.reset();
    window.reset();
    return status;
}
