// A look at the backup settings dialog ("Настройки") as a user sees it, in
// a program folder of its own whose settings hold a period of 30 days. Not a
// test; run it by hand under a window manager:
//
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm & ./show_backup_settings 4 & sleep 3;
//         import -window root /tmp/backup_settings.png; wait %2; kill %1'
//
// The dialog closes itself after the given number of seconds.
#include "foundation/ClassMainSettingsUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/service/FormBackupSettingsUnit.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TWidgetsUi ui;
    SetUi(&ui);
    TTestProgramFolder folder;
    auto settings = MakeObject<TClassMainSettings>();
    settings->WriteParam(QStringLiteral("BackUpDays"), 30);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    TFormBackupSettings form(*settings);
    QTimer::singleShot(seconds * 1000, &form, [&form] { form.reject(); });
    form.Run();
    SetUi(nullptr);
    return 0;
}
