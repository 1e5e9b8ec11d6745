// The data grid on a result of 100 000 rows: the time until the first screen
// is drawn and the memory it takes, against reading every row, in the same
// run. The first screen should cost at most 5% of the whole result, and its
// memory must not depend on how many rows the result has: the first screen
// of a 10 000-row result costs the same as that of a 100 000-row one.
//
// Run it with QT_QPA_PLATFORM=offscreen (the grid is drawn, nobody looks).

#include "BenchMemoryUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int kRows = 100000;

const QString kSql = QStringLiteral("select id, name, status, grp, born, amount, "
                                    "case when mod(id, 7) = 0 then 'clMoneyGreen' end colorbrush from t_big where 1=1");

bool Fill(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    const bool ok =
        c->ExecuteDirect(QStringLiteral("create table t_big (id integer not null primary key, name varchar(60), "
                                        "status varchar(20), grp integer, born date, amount double precision)")) &&
        c->Commit() &&
        c->ExecuteDirect(QStringLiteral(
            "insert into t_big (id, name, status, grp, born, amount) "
            "with recursive r (i) as (select 0 from rdb$database union all select i + 1 from r where i < 999) "
            "select n, 'Улица номер ' || n, case mod(n, 3) when 0 then 'новая' when 1 then 'принята' "
            "else 'отказ' end, mod(n, 10), dateadd(mod(n, 20000) day to date '1940-01-01'), n * 0.5 "
            "from (select a.i * 100 + b.i + 1 n from r a cross join r b where b.i < 100)")) &&
        c->Commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
    return ok;
}

struct TRun {
    double ms = 0;
    long rssKb = 0; // growth of the resident set over the run
    int rows = 0;   // rows read from the result
};

// Opens the statement in a fresh frame and draws the first screen; with
// whole, reads every row first (the "Выбрать все записи" button).
TRun Open(TIBDatabase &db, const QString &sql, bool whole)
{
    auto frame = MakeObject<TFrameEhGrid4DS>();
    frame->resize(1024, 700);
    frame->show();
    QApplication::processEvents();
    frame->SetData(&db);
    frame->SetUseColors(true);
    frame->SetSQL(sql);
    frame->SetColumns({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("grp"),
                       QStringLiteral("born"), QStringLiteral("amount")});
    frame->SetKeyFields({QStringLiteral("id")});
    malloc_trim(0);
    const long before = BenchMemory::StatusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    frame->OpenList(true);
    if (whole)
        frame->Commands().TBFetchAllClick();
    QApplication::processEvents();
    frame->Grid()->viewport()->repaint();
    TRun run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.rssKb = BenchMemory::StatusKb("VmRSS") - before;
    run.rows = frame->DataSet()->RecordCount();
    if (!frame->LastError().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(frame->LastErrorText()));
    frame->Clear();
    frame.reset();
    // The statement ran in the shared transaction; end it between runs.
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Commit();
    malloc_trim(0);
    return run;
}

TRun Best(TIBDatabase &db, const QString &sql, bool whole, int times)
{
    TRun best;
    best.ms = 1e18;
    for (int i = 0; i < times; ++i) {
        const TRun run = Open(db, sql, whole);
        if (run.ms < best.ms)
            best = run;
    }
    return best;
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
    // Warm the engine's page cache, on the server side only, so that neither
    // side pays for reading the file and the peak below is the grid's own.
    {
        auto c = TClassConnectionBase::CreateFor(&test.Database());
        c->GetValue(QStringLiteral("select sum(amount) + count(name) from t_big"));
        c->Commit();
    }
    malloc_trim(0);
    const long peakBefore = BenchMemory::StatusKb("VmHWM");

    const TRun firstSmall = Best(test.Database(), kSql + QStringLiteral(" and id <= 10000"), false, 3);
    const TRun first = Best(test.Database(), kSql, false, 3);
    const long peakAfterFirst = BenchMemory::StatusKb("VmHWM");
    const TRun whole = Best(test.Database(), kSql, true, 2);
    const long peakAfterWhole = BenchMemory::StatusKb("VmHWM");

    std::printf("result rows:                        %d\n", kRows);
    std::printf("first screen, 100 000-row result:   %8.1f ms  %6d rows read  %+7ld KB resident\n", first.ms,
                first.rows, first.rssKb);
    std::printf("first screen,  10 000-row result:   %8.1f ms  %6d rows read  %+7ld KB resident\n", firstSmall.ms,
                firstSmall.rows, firstSmall.rssKb);
    std::printf("every row,    100 000-row result:   %8.1f ms  %6d rows read  %+7ld KB resident\n", whole.ms,
                whole.rows, whole.rssKb);
    std::printf("peak resident set: %ld KB before, %ld KB after the first screens, %ld KB after reading every row\n",
                peakBefore, peakAfterFirst, peakAfterWhole);
    std::printf("first screen / every row (goal <= 0.05): %.4f\n", whole.ms > 0 ? first.ms / whole.ms : 0.0);
    return 0;
}
