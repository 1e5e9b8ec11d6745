// A sector's addresses, two measurements in one run:
//
// 1. 2 000 houses typed as one list of ranges ("1-200" ... "1801-1999" and
//    "1 А") added through the houses list (the questions' look-ups, one
//    transaction, one prepared insert), against the same 2 000 rows inserted
//    by a bare prepared QSqlQuery in one transaction. Goal: at most 2x.
// 2. The houses list of a sector with 100 000 addresses (500 streets of 200
//    houses, each row with its address parts looked up): the first screen
//    against reading every row. Goal: at most 0.05.
//
// Best of three (of two for reading every row); run by hand from the build
// folder:  QT_QPA_PLATFORM=offscreen ./bench/bench_addresses
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"
#include "ui/screens/addresses/FormSectorAddrHSUnit.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLpu = 5;
const QString kCity = QStringLiteral("37000001000");

// n is padded to two digits, so Guid(1) ends in '01' and Guid(10) in '10'.
QString Guid(int n)
{
    return QStringLiteral("{5EC70000-0000-0000-0000-0000000000%1}").arg(n, 2, 10, QLatin1Char('0'));
}

// Unlike the sector benchmark's Run, this one does not commit; Fill commits once at the end.
bool Run(TClassConnectionBase &c, const QString &sql)
{
    if (c.ExecuteDirect(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(c.Errors().GetText()));
    return false;
}

// Sectors 1 to 10 are added, and only sector 1 gets addresses: 500 streets of 200 houses. Streets
// 501 to 510 stay empty for the timed inserts in main, which use street 500 plus the sector
// number.
bool Fill(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    bool ok =
        Run(*c, QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                               "(5,0,0,'Поликлиника',1,1)")) &&
        Run(*c, QStringLiteral("insert into city (city_id,name,sokr) values ('37000000000','Ивановская','обл')")) &&
        Run(*c, QStringLiteral("insert into city (city_id,name,sokr) values ('%1','Иваново','г')").arg(kCity));
    for (int s = 1; ok && s <= 10; ++s)
        ok = Run(*c, QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                    "('%1',5,%2,'Участок %2',1,0)")
                         .arg(Guid(s))
                         .arg(s));
    // The street insert is prepared once and run with new parameters on each pass.
    c->SetSQL(QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp) values "
                             "(:city_id,:street_id,:name,'ул',:npp)"));
    for (int s = 1; ok && s <= 510; ++s) {
        c->SetParams(
            {kCity, QStringLiteral("%1").arg(s, 4, 10, QLatin1Char('0')), QStringLiteral("Улица %1").arg(s), s},
            {QStringLiteral("city_id"), QStringLiteral("street_id"), QStringLiteral("name"), QStringLiteral("npp")});
        ok = c->Execute();
    }
    // Sector 1: 100 000 addresses on streets 1-500.
    c->SetSQL(QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                             "(:guid,5,:city_id,:street_id,:house,'')"));
    for (int s = 1; ok && s <= 500; ++s)
        for (int h = 1; ok && h <= 200; ++h) {
            // street_id is s padded to four digits, for example '0042' for s = 42, matching the
            // street codes inserted above.
            c->SetParams({Guid(1), kCity, QStringLiteral("%1").arg(s, 4, 10, QLatin1Char('0')), h},
                         {QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id"),
                          QStringLiteral("house")});
            ok = c->Execute();
        }
    return ok && c->Commit();
}

// The 2 000 houses as the house-list editor gives them.
QStringList TypedHouses()
{
    QStringList lines;
    // from runs 1, 201, and so on up to 1801, giving ten ranges. min caps the last at 1999, so
    // together with '1 А' the lines name 1 999 + 1 = 2 000 houses.
    for (int from = 1; from < 2000; from += 200)
        lines << QStringLiteral("%1-%2").arg(from).arg(std::min(from + 199, 1999));
    lines << QStringLiteral("1 А");
    return lines;
}

// The institution, sector, form and dialog are set up before the timer starts; only reading the
// typed lines and adding them is timed. If the count afterwards is not 2 000, it is printed, but
// the time is still returned.
double ViaList(TIBDatabase &db, int sectorNo)
{
    TClassLpu lpu;
    lpu.SetConnection(&db);
    lpu.Load(kLpu);
    TClassSector sector;
    sector.SetConnection(&db);
    sector.Load(Guid(sectorNo));
    TFormSectorAddrHS form;
    form.SetData(&db);
    form.Lpu = &lpu;
    form.Sector = &sector;
    form.OperatorId = QStringLiteral("1");
    TFormGetAddress dialog;
    dialog.SetData(&db);
    dialog.Address().PostIndexEnabled = false;
    dialog.Address().SetFlatEnabled(false);
    dialog.Address().SetHouseListMode(true);
    // A street of its own for every run: no other sector holds it.
    dialog.Address().SetCode(kCity + QStringLiteral("05%1").arg(sectorNo, 2, 10, QLatin1Char('0')));
    QElapsedTimer timer;
    timer.start();
    dialog.ReadHouseLines(TypedHouses());
    form.AddHouses(dialog);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    auto c = TClassConnectionBase::CreateFor(&db);
    const int rows =
        c->GetValue(QStringLiteral("select count(*) from ma_addr where guid='%1'").arg(Guid(sectorNo))).toInt();
    if (rows != 2000)
        std::fprintf(stderr, "the list added %d rows\n", rows);
    return ms;
}

// The house list is built before timing. The transaction, prepare, inserts and commit are timed,
// like the list's single transaction with a prepared insert. A failing exec returns 0 without
// committing.
double ViaBareQuery(TIBDatabase &db, int sectorNo)
{
    QStringList houses;
    for (int h = 1; h <= 1999; ++h)
        houses << QString::number(h);
    houses << QStringLiteral("1 А");
    QElapsedTimer timer;
    timer.start();
    db.StartTransaction();
    QSqlQuery q(QSqlDatabase::database(db.ConnectionName(), false));
    q.prepare(QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,dateoper,"
                             "oper_id) values (?,?,?,?,?,?,?,?,?)"));
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &entry : std::as_const(houses)) {
        q.bindValue(0, Guid(sectorNo));
        q.bindValue(1, kLpu);
        q.bindValue(2, kCity);
        q.bindValue(3, QStringLiteral("05%1").arg(sectorNo, 2, 10, QLatin1Char('0')));
        // '1 А' splits at the space into house 1 and ind_house 'А'. Plain numbers give an empty
        // second section.
        q.bindValue(4, entry.section(QLatin1Char(' '), 0, 0).toInt());
        q.bindValue(5, entry.section(QLatin1Char(' '), 1, 1));
        q.bindValue(6, now);
        q.bindValue(7, now);
        q.bindValue(8, 1);
        if (!q.exec())
            return 0;
    }
    q.finish();
    db.Commit();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Always opens sector 1 with its 100 000 addresses. The window is shown and the list set up before
// timing, so only Refresh, the optional fetch of every row and the repaint are timed. rows
// receives how many records the data set holds.
double OpenList(TIBDatabase &db, bool whole, int &rows)
{
    TClassLpu lpu;
    lpu.SetConnection(&db);
    lpu.Load(kLpu);
    TClassSector sector;
    sector.SetConnection(&db);
    sector.Load(Guid(1));
    TFormSectorAddrHS form;
    form.resize(1200, 700);
    form.show();
    QApplication::processEvents();
    form.SetData(&db);
    form.Lpu = &lpu;
    form.Sector = &sector;
    form.SetupList();
    QElapsedTimer timer;
    timer.start();
    form.Refresh();
    if (whole)
        form.FrGrid->Commands().TBFetchAllClick();
    QApplication::processEvents();
    form.FrGrid->Grid()->viewport()->repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    rows = form.FrGrid->DataSet()->RecordCount();
    // The grid is cleared, then a commit goes through a fresh connection before the next round.
    form.FrGrid->Clear();
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Commit();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TScriptedUi ui;
    TTestDatabase test;
    if (!test.CreateFromTemplate() || !Fill(test.Database())) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    TIBDatabase &db = test.Database();

    double list = 1e18;
    double bare = 1e18;
    // Each round uses new sectors, 2, 4 and 6 for the list and 3, 5 and 7 for the bare insert, so
    // no run meets rows an earlier run added. The best of three is kept.
    for (int round = 0; round < 3; ++round) {
        list = std::min(list, ViaList(db, 2 + round * 2));
        bare = std::min(bare, ViaBareQuery(db, 3 + round * 2));
    }
    std::printf("2 000 typed houses through the houses list: %8.1f ms\n", list);
    std::printf("the same rows by a bare prepared insert:     %8.1f ms\n", bare);
    // A bare time of 0, from a failed insert, prints 0 instead of dividing.
    std::printf("list / bare (goal <= 2): %.2f\n", bare > 0 ? list / bare : 0.0);

    double first = 1e18;
    double all = 1e18;
    int firstRows = 0;
    int allRows = 0;
    // firstRows and allRows keep the count from the last round of each loop.
    for (int round = 0; round < 3; ++round)
        first = std::min(first, OpenList(db, false, firstRows));
    for (int round = 0; round < 2; ++round)
        all = std::min(all, OpenList(db, true, allRows));
    std::printf("houses list, first screen:   %9.1f ms  %6d rows read\n", first, firstRows);
    std::printf("houses list, every row:      %9.1f ms  %6d rows read\n", all, allRows);
    std::printf("first screen / every row (goal <= 0.05): %.4f\n", all > 0 ? first / all : 0.0);
    return 0;
}
