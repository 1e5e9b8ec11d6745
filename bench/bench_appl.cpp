// The application list over 100 000 applications of one institution, in
// the same run:
// - the list window up to its first screen drawn, against the same window
//   reading every row of the list (goal: at most 0.05);
// - a change of status of 10 000 marked applications as the list makes it
//   (their keys, in batches, one transaction), against one bare UPDATE of
//   the same rows by an indexed condition (goal: at most 3 times).
//
// Run it with QT_QPA_PLATFORM=offscreen.

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/MAApplGroupChangeUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/screens/applications/FormMAApplUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kMarked = 10000;

// 90 000 applications of institution 5 and 10 000 of institution 6, whose
// GUIDs end in their number.
bool Fill(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    const QString rows = QStringLiteral(
        "insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,d_at,status,sectype_id,"
        "idsect,cmt) "
        "with recursive r (i) as (select 0 from rdb$database union all select i + 1 from r where i < 999) "
        "select '{00000000-0000-0000-0000-'||lpad(n,12,'0')||'}', iif(n<=%1,6,5), 1+mod(n,2), 3, null, "
        "lpad(n,16,'0'), 'ФАМИЛИЯ'||mod(n,997), 'ИМЯ'||mod(n,89), 'ОТЧЕСТВО', mod(n,2), "
        "dateadd(mod(n,30000) day to date '1930-01-01'), n, dateadd(mod(n,700) day to date '2023-01-01'), "
        "mod(n,3)/2, 1, 1+mod(n,40), 'заметка '||n "
        "from (select a.i * 100 + b.i + 1 n from r a cross join r b where b.i < 100)");
    const bool ok =
        c->ExecuteDirect(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                                        "(1,0,0,'ТЕРРИТОРИЯ',1,0)")) &&
        c->ExecuteDirect(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                                        "(5,1,1,'ПОЛИКЛИНИКА',1,1)")) &&
        c->ExecuteDirect(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                                        "(6,1,1,'ДРУГАЯ ПОЛИКЛИНИКА',1,1)")) &&
        c->ExecuteDirect(QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) "
                                        "values ('{AAAAAAAA-0000-0000-0000-000000000001}',5,1,'ПЕРВЫЙ',1,0)")) &&
        c->ExecuteDirect(rows.arg(kMarked)) && c->Commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
    return ok;
}

struct TOpen {
    double ms = 0;
    int rows = 0;
};

// The list window of institution code, shown and drawn; with whole, every
// row is read before the first screen is drawn.
TOpen OpenList(TIBDatabase &db, int code, bool whole)
{
    TClassLpu lpu;
    lpu.SetConnection(&db);
    lpu.SetQueryIndex(1);
    lpu.Load(code);
    auto form = MakeObject<TFormMAAppl>();
    form->SetData(&db);
    form->Lpu().Assign(&lpu);
    form->resize(1180, 680);
    QElapsedTimer clock;
    clock.start();
    form->show();
    if (whole)
        form->FrGrid->Commands().TBFetchAllClick();
    QApplication::processEvents();
    TOpen run{static_cast<double>(clock.nsecsElapsed()) / 1e6, form->FrGrid->ShownRecordCount()};
    form->hide();
    return run;
}

double Best(const std::function<double()> &run, int times)
{
    double best = 1e300;
    for (int i = 0; i < times; ++i)
        best = std::min(best, run());
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TScriptedUi ui;
    TTestDatabase db;
    if (!db.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.Error));
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    if (!Fill(db.Database()))
        return 1;
    std::printf("filled %d applications in %.1f s\n", kRows, static_cast<double>(fill.elapsed()) / 1000.0);

    // Warm the engine's cache once, as a user's second look would.
    OpenList(db.Database(), 5, false);
    TOpen first;
    TOpen whole;
    const double firstMs = Best(
        [&] {
            first = OpenList(db.Database(), 5, false);
            return first.ms;
        },
        3);
    const double wholeMs = Best(
        [&] {
            whole = OpenList(db.Database(), 5, true);
            return whole.ms;
        },
        2);
    std::printf("first screen of the list:   %9.1f ms  %6d rows read\n", firstMs, first.rows);
    std::printf("every row of the list:      %9.1f ms  %6d rows read\n", wholeMs, whole.rows);
    std::printf("first screen / every row (goal <= 0.05): %.4f\n", firstMs / wholeMs);

    auto c = TClassConnectionBase::CreateFor(&db.Database());
    QStringList guids;
    for (int n = 1; n <= kMarked; ++n)
        guids << QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
    auto reset = [&] {
        c->ExecuteDirect(QStringLiteral("update ma_appl set status=0 where lpunpp=6"));
        c->Commit();
    };
    int changed = 0;
    const double groupMs = Best(
        [&] {
            reset();
            QElapsedTimer clock;
            clock.start();
            TMAApplGroupChange change(*c);
            changed = change.Run(TMAApplGroupChange::MarkStatement(1), guids);
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        },
        3);
    int bare = 0;
    const double bareMs = Best(
        [&] {
            reset();
            QElapsedTimer clock;
            clock.start();
            c->ExecuteDirect(QStringLiteral("update ma_appl set status=1 where status=0 and lpunpp=6"));
            bare = c->RecordCount();
            c->Commit();
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        },
        3);
    std::printf("status of %d marked applications: %9.1f ms  %6d changed\n", kMarked, groupMs, changed);
    std::printf("one bare UPDATE of the same rows:   %9.1f ms  %6d changed\n", bareMs, bare);
    std::printf("marked / bare (goal <= 3): %.2f\n", groupMs / bareMs);
    return 0;
}
