#include "ClassBaseOneUnit.h"
#include "FirebirdApiUnit.h"
#include "ProgramEntryUnit.h"
#include "WidgetsUiUnit.h"
#include "main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <ibase.h>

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

    int status = 0;
    {
        TClassProgramEntry entry([] { return std::unique_ptr<IMainWindow>(MakeObject<TFormMain>()); });
        status = entry.Run();
    }

    SetUi(nullptr);
    fb_shutdown(0, fb_shutrsn_app_stopped);
    return status;
}
