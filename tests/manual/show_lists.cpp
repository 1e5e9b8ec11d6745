// A look at the list form as the institution chooser: a small institution
// tree on a fresh test database, opened at a level with a closed (red)
// institution, the quick filter with its search fields, the permanent
// "only in the fund's system" row, "Назад", OK and Cancel. Not a test; run
// it by hand (twm must place windows by itself, or it holds the screen
// waiting for a click):
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_lists 6 & sleep 4; import -window root /tmp/lpu.png; wait $!; kill $T'
//
// The window closes itself after the given seconds.
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/registries/FormLpuUnit.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    const QStringList rows = {
        QStringLiteral("1,0,0,'Ивановская область','Обл.',1,0,null,null,null"),
        QStringLiteral("2,0,0,'Федеральные учреждения','Фед.',1,0,null,null,null"),
        QStringLiteral("10,1,1,'г. Кварсель','Кварсель',1,0,null,null,null"),
        QStringLiteral("11,1,1,'Заречный район','Заречный',1,0,null,null,null"),
        QStringLiteral("26,10,10,'ОБУЗ Городская поликлиника № 1','ГП 1',1,1,'г. Кварсель, ул. Ленина, 1',"
                       "'22-33-44',null"),
        QStringLiteral("27,10,10,'ОБУЗ Городская поликлиника № 2','ГП 2',1,1,'г. Кварсель, ул. Мира, 7',"
                       "'22-33-45',null"),
        QStringLiteral("28,10,10,'Аптека \"О''Нил\"','Аптека',0,0,'г. Кварсель, ул. Садовая, 3',null,null"),
        QStringLiteral("29,10,10,'Детская больница (закрыта)','ДБ',1,0,'г. Кварсель, пер. Школьный, 2',null,"
                       "'2019-07-01'"),
        QStringLiteral("30,10,10,'Станция скорой помощи','ССП',1,0,'г. Кварсель, ул. Полевая, 9','03',null"),
        QStringLiteral("40,11,11,'Заречная ЦРБ','ЦРБ',1,1,'пос. Заречный, ул. Садовая, 1',null,null"),
    };
    for (const QString &row : rows) {
        if (!c->ExecuteDirect(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master,"
                                             "adress,phone,date_end) values (%1)")
                                  .arg(row))) {
            std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
            return 1;
        }
    }
    c->Commit();

    TFormLpu form;
    form.SetData(&test.Database());
    form.Lpu().Load(27);
    QTimer::singleShot(seconds * 1000, &form, [&form] { form.reject(); });
    form.exec();
    return 0;
}
