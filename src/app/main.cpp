#include "FirebirdApiUnit.h"
#include "ProgramFolderUnit.h"
#include "WidgetsUiUnit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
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

    QMainWindow window;
    window.setWindowTitle(ProgramCaption());
    window.resize(1024, 700);
    window.show();
    const int code = app.exec();

    SetUi(nullptr);
    fb_shutdown(0, fb_shutrsn_app_stopped);
    return code;
}
