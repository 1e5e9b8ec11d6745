#include "ProgramEntryUnit.h"

#include "ClassMainSettingsUnit.h"
#include "ProgramFolderUnit.h"
#include "SingleInstanceUnit.h"
#include "UiSeamUnit.h"
#include "dmod.h"

TClassProgramEntry::TClassProgramEntry(TMainWindowFactory createMainWindow)
    : m_createMainWindow(std::move(createMainWindow))
{
}

int TClassProgramEntry::Run()
{
    TClassSingleInstance instance(ProgramFolder());
    if (!instance.Acquire()) {
        // Before anything else is created: the running copy owns the
        // database and the settings file.
        Ui().Beep();
        Ui().MessageDialog(AlreadyRunningText(), AlreadyRunningTitle(), mbOK, mtWarning);
        return 0;
    }

    std::unique_ptr<IMainWindow> window = m_createMainWindow();
    auto dataModule = std::make_unique<TDM>(window->MainSettings());
    if (window->MainSettings().StopRequested) {
        // Nothing is shown and nothing is saved after a failed start.
        dataModule.reset();
        window.reset();
        return ExitStartFailed;
    }

    window->AttachDatabase(dataModule->DatabaseComponent());
    const int status = window->Execute();
    // The connection goes before the window that owns the settings.
    dataModule.reset();
    window.reset();
    return status;
}
