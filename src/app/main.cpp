#include "main.h"
#include "ClassBaseOneUnit.h"
#include "FirebirdApiUnit.h"
#include "ProgramEntryUnit.h"
#include "WidgetsUiUnit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <ibase.h>

namespace {

// The embedded engine catches SIGTERM and SIGINT, closes its databases and
// would then leave the program running without them. Once the engine is
// done, the program ends the way closing its main window ends it (windows
// gone, the folder's lock released), with the status of a terminated process.
int EndOnSignal(const int reason, const int, void *)
{
    if (reason == fb_shutrsn_signal)
        TClassProgramEntry::RequestEnd(128 + SIGTERM);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    TWidgetsUi ui;
    SetUi(&ui);
    FirebirdApi::PrepareEnvironment();
    ISC_STATUS_ARRAY callbackStatus = {};
    fb_shutdown_callback(callbackStatus, EndOnSignal, fb_shut_finish, nullptr);

    int status = 0;
    {
        TClassProgramEntry entry([] { return std::unique_ptr<IMainWindow>(MakeObject<TFormMain>()); });
        status = entry.Run();
    }

    SetUi(nullptr);
    fb_shutdown(0, fb_shutrsn_app_stopped);
    return status;
}
