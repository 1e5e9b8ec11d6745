// A look at the data grid frame as a user sees it: a list of sector
// addresses on a fresh test database, rows coloured by the query (whole
// streets green, a red font for addresses that need attention, a yellow
// status cell), a few rows marked, the caption, a host panel in the toolbar
// and the status bar. Not a test; run it by hand (twm must place windows by
// itself, or it holds the screen waiting for a click):
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_grid plain 6 & sleep 4; import -window root /tmp/grid.png; wait $!; kill $T'
//
// "plain" shows the list as it opens; "filter" shows the auto-filter row
// with one entry applied. The window closes itself after the given seconds.
#include "database/ClassConnectionBaseUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const bool filter = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("filter");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    const bool filled =
        c->ExecuteDirect(QStringLiteral("create table t_addr (id integer not null primary key, city varchar(60), "
                                        "street varchar(60), house varchar(10), status varchar(20))")) &&
        c->Commit() &&
        c->ExecuteDirect(QStringLiteral(
            "insert into t_addr (id, city, street, house, status) "
            "with recursive r (i) as (select 1 from rdb$database union all select i + 1 from r where i < 400) "
            "select i, case mod(i, 3) when 0 then 'г. Кварсель' when 1 then 'пос. Заречный' else 'с. Луговое' end, "
            "case mod(i, 5) when 0 then 'ул. Ленина' when 1 then 'ул. Садовая' when 2 then 'пер. Школьный' "
            "when 3 then 'ул. Мира' else 'ул. Полевая' end, "
            "case when mod(i, 6) = 0 then '0' else cast(mod(i, 57) + 1 as varchar(10)) end, "
            "case mod(i, 4) when 0 then 'новая' when 1 then 'принята' when 2 then 'проверена' else 'отказ' end "
            "from r")) &&
        c->Commit();
    if (!filled) {
        std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Адреса участка"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *frame = new TFrameEhGrid4DS(&window);
    layout->addWidget(frame);
    frame->SetCaption(QStringLiteral("Все адреса участка № 12"));

    auto *hostPanel = new QWidget;
    hostPanel->resize(260, 24);
    auto *hostLayout = new QHBoxLayout(hostPanel);
    hostLayout->setContentsMargins(2, 0, 2, 0);
    hostLayout->addWidget(new QLabel(QStringLiteral("Тип:")));
    auto *kind = new QComboBox;
    kind->addItems({QStringLiteral("ВСЕ АДРЕСА"), QStringLiteral("Улицы целиком"), QStringLiteral("Дома")});
    hostLayout->addWidget(kind, 1);
    frame->View().AddToolPanel(hostPanel);
    frame->View().SetToolPanelFirst(false);

    frame->SetData(&test.Database());
    frame->SetUseColors(true);
    frame->SetSQL(
        QStringLiteral("select id, city, street, house, status, "
                       "case when house = '0' then 'clMoneyGreen' end colorbrush, "
                       "case when status = 'отказ' then 'clRed' when status = 'новая' then '$00800000' end colorfont, "
                       "case when status = 'проверена' then 'clYellow' end colorbrush_status "
                       "from t_addr where 1=1"));
    frame->SetColumns({QStringLiteral("id"), QStringLiteral("city"), QStringLiteral("street"), QStringLiteral("house"),
                       QStringLiteral("status")});
    frame->SetTitles({QStringLiteral("№"), QStringLiteral("Населенный пункт"), QStringLiteral("Улица"),
                      QStringLiteral("Дом"), QStringLiteral("Статус")});
    frame->View().SetWidths({50, 220, 200, 60, 120});
    frame->SetKeyFields({QStringLiteral("id")});
    frame->SetOrderBy(QStringLiteral("1"));
    frame->ComposeStatement(false);

    window.resize(1000, 640);
    window.show();
    frame->OpenList(true);
    // A few marked rows, then the focus a little further down.
    for (int row : {2, 3, 7})
        frame->Selection().Add(row);
    frame->View().GoToRow(9);
    frame->View().UpdateStatus();
    frame->Grid()->setFocus();
    if (filter) {
        frame->Commands().Action(TGridAction::AutoFilterShow)->trigger();
        frame->Grid()->Header()->SetFilterText(2, QStringLiteral("Садовая"));
        frame->Commands().ApplyAutoFilter();
    }

    QTimer::singleShot(seconds * 1000, &app, [] { QApplication::quit(); });
    return app.exec();
}
