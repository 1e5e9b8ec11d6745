// The sector registry of an institution with 2 000 sectors and 200 000
// address rows: the time until the registry's first screen is drawn,
// against opening the same registry and reading every row of its list, in
// the same run. The first screen should cost at most 5% of the whole list.
//
// The address count of each row must read ma_addr through an index: the
// engine's own table statistics (MON$TABLE_STATS) of the whole read show
// how many ma_addr rows were read in order and how many through an index.
// A scan of ma_addr for each sector would read 2 000 x 200 000 rows in order.
//
// Run it with QT_QPA_PLATFORM=offscreen (the window is drawn, nobody looks).

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/FormSectorReestrUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kLpu = 7;
constexpr int kSectors = 2000;
constexpr int kHousesPerSector = 100;

bool Run(TClassConnectionBase &c, const QString &sql)
{
    if (c.ExecuteDirect(sql) && c.Commit())
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(c.Errors().GetText()));
    return false;
}

// Sectors of four types, one doctor and one department each; every sector
// holds 100 houses of a street of its own.
bool Fill(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    // The engine allows 1024 levels of recursion: numbers up to 2 000 come
    // from two of them.
    const QString sectors =
        QStringLiteral(
            "with recursive d (i) as (select 0 from rdb$database union all select i + 1 from d where i < 99), "
            "n (i) as (select a.i * 100 + b.i + 1 from d a cross join d b where a.i * 100 + b.i < %1) ")
            .arg(kSectors);
    const QString guid = QStringLiteral("'{' || lpad(n.i, 8, '0') || '-0000-0000-0000-000000000000}'");
    return Run(*c, QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) "
                                  "values (%1,0,0,'ПОЛИКЛИНИКА',1,1)")
                       .arg(kLpu)) &&
           Run(*c, QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                                  "(%1,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-01',1)")
                       .arg(kLpu)) &&
           Run(*c, QStringLiteral("insert into ma_dept (lpunpp,dept_id,name) values (%1,'1','ОСНОВНОЕ')").arg(kLpu)) &&
           Run(*c, QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,"
                                  "dept_id,numexport,dateins) ") +
                       sectors +
                       QStringLiteral("select %1, %2, (n.i - 1) / 4 + 1, 'УЧАСТОК ' || n.i, mod(n.i - 1, 4) + 1, "
                                      "case mod(n.i - 1, 4) when 1 then 1 else 0 end, '11223344595', '1', 0, "
                                      "current_timestamp from n")
                           .arg(guid)
                           .arg(kLpu)) &&
           Run(*c, QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) ") + sectors +
                       QStringLiteral("select %1, %2, '37000001000', lpad(n.i, 4, '0'), h.i + 1, '' "
                                      "from n cross join d h where h.i < %3")
                           .arg(guid)
                           .arg(kLpu)
                           .arg(kHousesPerSector));
}

// Rows of ma_addr read in order and through an index by this attachment so far.
QPair<qint64, qint64> AddressReads(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    // Monitoring tables are a snapshot per transaction: a fresh one sees now.
    c->Commit();
    const QString sql =
        QStringLiteral("select coalesce(sum(r.mon$record_seq_reads), 0), coalesce(sum(r.mon$record_idx_reads), 0) "
                       "from mon$table_stats t join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id "
                       "where t.mon$attachment_id = current_connection and t.mon$table_name = 'MA_ADDR' "
                       "and t.mon$stat_group = 1");
    QPair<qint64, qint64> reads{-1, -1};
    if (c->Execute(sql) && c->DataSet() && !c->DataSet()->IsEmpty())
        reads = {c->DataSet()->Fields(0).AsLargeInt(), c->DataSet()->Fields(1).AsLargeInt()};
    else
        std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
    c->Commit();
    return reads;
}

struct TRun {
    double ms = 0;
    int rows = 0;
};

// Opens the registry and draws it; with whole, reads every row of the list
// first (the "Выбрать все записи" button).
TRun Open(TIBDatabase &db, const TClassLpu &lpu, bool whole)
{
    auto form = MakeObject<TFormSectorReestr>();
    form->SetData(&db);
    form->Lpu().Assign(&lpu);
    form->resize(1200, 700);
    QElapsedTimer timer;
    timer.start();
    form->show();
    if (whole)
        form->FrGrid->TBFetchAllClick();
    QApplication::processEvents();
    form->FrGrid->FrameGrid->viewport()->repaint();
    TRun run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.rows = form->FrGrid->DataSet() ? form->FrGrid->DataSet()->RecordCount() : 0;
    if (!form->FrGrid->LastError.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(form->FrGrid->LastErrorText));
    form.reset();
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Commit();
    return run;
}

TRun Best(TIBDatabase &db, const TClassLpu &lpu, bool whole, int times)
{
    TRun best;
    best.ms = 1e18;
    for (int i = 0; i < times; ++i) {
        const TRun run = Open(db, lpu, whole);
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
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    if (!Fill(test.Database()))
        return 1;
    auto lpu = MakeObject<TClassLpu>(&test.Database());
    lpu->SetQueryIndex(1);
    if (!lpu->Load(kLpu)) {
        std::fprintf(stderr, "%s\n", qPrintable(lpu->Errors().GetText()));
        return 1;
    }
    // Warm the engine's page cache so that neither side pays for the file.
    Open(test.Database(), *lpu, true);

    const TRun first = Best(test.Database(), *lpu, false, 3);
    const QPair<qint64, qint64> before = AddressReads(test.Database());
    const TRun whole = Best(test.Database(), *lpu, true, 2);
    const QPair<qint64, qint64> after = AddressReads(test.Database());

    std::printf("sectors %d, address rows %d\n", kSectors, kSectors * kHousesPerSector);
    std::printf("first screen:   %8.1f ms  %5d rows read\n", first.ms, first.rows);
    std::printf("every row:      %8.1f ms  %5d rows read\n", whole.ms, whole.rows);
    std::printf("ma_addr rows read by the two whole reads: %lld in order, %lld through an index\n",
                after.first - before.first, after.second - before.second);
    std::printf("first screen / every row (goal <= 0.05): %.4f\n", whole.ms > 0 ? first.ms / whole.ms : 0.0);
    return 0;
}
