// A look at a sector's addresses: the three lists embedded in the tabs of a
// host window, as the main window holds them ("Все адреса", "Улицы",
// "Населенные пункты"), or the address dialog. A small classifier of region
// 37 and two adult sectors and a children's one on a fresh test database;
// the sector shown holds whole streets (money green), a whole street with
// houses besides (its count red) and houses another adults' sector serves
// too. Not a test; run it by hand:
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_addresses lists 0 8 & sleep 5; import -window root /tmp/hs.png; wait $!; kill $T'
//
// Arguments: "lists" and the tab to show (0 houses, 1 streets, 2
// settlements), or "dialog"; then the seconds it stays open. F2 in a list
// opens the dialog, where everything goes by keyboard: Enter opens a level's
// picker (or type its first letter), Delete clears it, Down and Up walk.
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"
#include "ui/screens/addresses/FormSectorAddrHSUnit.h"
#include "ui/screens/addresses/FormSectorAddrNPUnit.h"
#include "ui/screens/addresses/FormSectorAddrSTUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

QString Guid(int n)
{
    return QStringLiteral("{5EC70000-0000-0000-0000-00000000000%1}").arg(n);
}

bool Fill(TClassConnectionBase &c)
{
    QStringList sql = {
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master) values "
                       "(5,0,0,'Городская поликлиника № 5','ГП 5',1,1)"),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                       "(5,'11223344595','Петрова','Анна','Сергеевна','1975-03-02',1)"),
    };
    const QStringList cities = {"37000000000,Ивановская,обл", "37001000000,Кварсельский,р-н", "37001000003,Луговое,с",
                                "37001000007,Сосновка,д",     "37002000000,Заречный,р-н",     "37002000004,Березовка,д",
                                "37000001000,Иваново,г"};
    for (const QString &row : cities) {
        const QStringList p = row.split(QLatin1Char(','));
        sql << QStringLiteral("insert into city (city_id,name,sokr) values ('%1','%2','%3')").arg(p[0], p[1], p[2]);
    }
    const QStringList streets = {"37000001000,0001,Ленина",      "37000001000,0002,Садовая",
                                 "37000001000,0003,Старая",      "37000001000,0004,Мира",
                                 "37000001000,0005,8 Марта",     "37000001000,0006,Парковая",
                                 "37001000003,0001,Центральная", "37001000003,0002,Полевая"};
    for (const QString &row : streets) {
        const QStringList p = row.split(QLatin1Char(','));
        sql << QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp,datedel) values "
                              "('%1','%2','%3','ул',%4,%5)")
                   .arg(p[0], p[1], p[2], p[1],
                        p[1] == QLatin1String("0003") ? QStringLiteral("'2020-01-01'") : QStringLiteral("null"));
    }
    sql << QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,dept_id) values "
                          "('%1',5,1,'Участок 1',1,0,'11223344595','01')")
               .arg(Guid(1))
        << QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                          "('%1',5,2,'Участок 2',1,0)")
               .arg(Guid(2))
        << QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                          "('%1',5,3,'Участок 3',2,1)")
               .arg(Guid(3));
    auto rows = [&sql](int sector, const QString &cityId, const QString &streetId, const QStringList &houses) {
        for (const QString &house : houses) {
            const QStringList p = house.split(QLatin1Char(' '));
            sql << QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,"
                                  "dateoper,oper_id) values ('%1',5,'%2','%3',%4,'%5',current_timestamp,"
                                  "current_timestamp,7)")
                       .arg(Guid(sector), cityId, streetId, p.value(0), p.value(1));
        }
    };
    rows(1, QStringLiteral("37000001000"), QStringLiteral("0001"), {"0", "5", "7"});
    rows(1, QStringLiteral("37000001000"), QStringLiteral("0002"), {"0"});
    rows(1, QStringLiteral("37000001000"), QStringLiteral("0004"), {"1", "3", "5", "12 А", "12 Б"});
    rows(1, QStringLiteral("37000001000"), QStringLiteral("0005"), {"2", "4"});
    rows(1, QStringLiteral("37001000003"), QStringLiteral("0000"), {"0"});
    rows(1, QStringLiteral("37001000003"), QStringLiteral("0002"), {"9"});
    rows(1, QStringLiteral("37001000007"), QStringLiteral("0000"), {"0"});
    rows(2, QStringLiteral("37000001000"), QStringLiteral("0004"), {"3"});
    rows(3, QStringLiteral("37000001000"), QStringLiteral("0005"), {"2"});
    for (const QString &statement : std::as_const(sql)) {
        if (!c.ExecuteDirect(statement)) {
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
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("lists");
    const int tab = argc > 2 && mode == QLatin1String("lists") ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const int secondsArg = mode == QLatin1String("lists") ? 3 : 2;
    const int seconds = argc > secondsArg ? QString::fromLocal8Bit(argv[secondsArg]).toInt() : 8;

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

    TClassLpu lpu;
    lpu.SetConnection(&test.Database());
    lpu.Load(5);
    TClassSector sector;
    sector.SetConnection(&test.Database());
    sector.Load(Guid(1));

    if (mode == QLatin1String("dialog")) {
        TFormGetAddress dialog;
        dialog.SetData(&test.Database());
        dialog.AllowRegionChange = false;
        dialog.AllowDeleted = false;
        dialog.Address().PostIndexEnabled = false;
        dialog.Address().SetFlatEnabled(false);
        dialog.Address().SetHouseListMode(true);
        dialog.Address().SetCode(QStringLiteral("370000010000004"));
        dialog.ReadHouseLines({QStringLiteral("12 в"), QStringLiteral("15-29"), QStringLiteral("124")});
        QTimer::singleShot(seconds * 1000, &dialog, [&dialog] { dialog.reject(); });
        dialog.exec();
        return 0;
    }

    TFormBase host;
    host.setWindowTitle(QStringLiteral("Кварсель — адреса участка: ") + sector.GetCaption(0));
    host.resize(1200, 560);
    auto *hostLayout = new QVBoxLayout(&host);
    auto *tabs = new QTabWidget(&host);
    hostLayout->addWidget(tabs);
    TFormSectorAddrHS houses;
    TFormSectorAddrST streets;
    TFormSectorAddrNP settlements;
    const QList<QPair<TFormSectorAddrBase *, QString>> lists = {{&houses, QStringLiteral("Все адреса")},
                                                                {&streets, QStringLiteral("Улицы")},
                                                                {&settlements, QStringLiteral("Населенные пункты")}};
    for (const auto &[list, caption] : lists) {
        auto *page = new QWidget(tabs);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        tabs->addTab(page, caption);
        list->EmbedInto(page);
        list->SetData(&test.Database());
        list->Lpu = &lpu;
        list->Sector = &sector;
        list->OperatorId = QStringLiteral("7");
        list->SetupList();
        list->Refresh();
    }
    tabs->setCurrentIndex(tab);
    host.show();
    QTimer::singleShot(seconds * 1000, &host, [&host] { host.reject(); });
    host.exec();
    return 0;
}
