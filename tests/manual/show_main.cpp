// A look at the main window on a fresh test database filled with the
// reference rows of region37.sql (beside this file): institution 5 and its
// sector 2 chosen, the sector holding houses, a whole street, a whole street
// with houses besides (not optimised) and a whole settlement. Not a test;
// run it by hand:
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_main 0 8 & sleep 5; import -window root /tmp/main.png; wait $!; kill $T'
//
// Arguments: the tab to show (0 houses, 1 streets, 2 settlements) and the
// seconds the window stays open. Everything works: the keys, the menus, the
// institution and sector choosers; nothing is kept after the window closes.
#include "database/ClassConnectionBaseUnit.h"
#include "database/scripts/ClassSqlScriptUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/mainwindow/main.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTimer>
#include <cstdio>

namespace {

bool Fill(TClassConnectionBase &c)
{
    QFile file(QStringLiteral(QV_MANUAL_DIR "/region37.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return false;
    }
    QStringList sql;
    for (const TClassSqlScript::TStatement &statement : TClassSqlScript::Split(QString::fromUtf8(file.readAll()))) {
        const QString text = statement.Text.trimmed();
        // isql's own commands.
        if (!text.startsWith(QLatin1String("set names"), Qt::CaseInsensitive) &&
            text.compare(QLatin1String("commit"), Qt::CaseInsensitive) != 0)
            sql << text;
    }
    const QString sector = QStringLiteral("{5EC70000-0000-0000-0000-000000000002}");
    auto row = [&sql, &sector](const char *cityId, const char *streetId, int house, const char *index = "") {
        sql << QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,dateoper,"
                              "oper_id) values ('%1',5,'%2','%3',%4,'%5',current_timestamp,current_timestamp,1)")
                   .arg(sector, QLatin1String(cityId), QLatin1String(streetId))
                   .arg(house)
                   .arg(QString::fromUtf8(index));
    };
    for (int house : {1, 3, 5, 7, 9})
        row("37000001000", "0001", house);
    row("37000001000", "0001", 11, "А");
    row("37000001000", "0006", 0);
    row("37000001000", "0006", 4);
    row("37001000007", "0000", 0);
    row("37001000003", "0002", 0);
    for (const QString &statement : std::as_const(sql)) {
        if (!c.Execute(statement)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(statement), qPrintable(c.Errors().GetText()));
            return false;
        }
    }
    return c.Commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int tab = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 8;

    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    if (!Fill(*c))
        return 1;

    {
        TClassMainSettings settings;
        settings.WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.lpu"), 5);
        settings.WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.Sector"),
                            QStringLiteral("{5EC70000-0000-0000-0000-000000000002}"));
        settings.WriteParam(QStringLiteral("Forms"), QStringLiteral("FormMain.TabIndex"), tab);
    }
    auto form = MakeObject<TFormMain>();
    form->AttachDatabase(&test.Database());
    QTimer::singleShot(seconds * 1000, form.get(), [&form] { form->close(); });
    form->show();
    return app.exec();
}
