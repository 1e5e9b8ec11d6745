// The sector registry of an institution with 2 000 sectors and 200 000
// address rows: the time until the first screen of the registry's statement
// is drawn in the grid frame, against opening the same statement and reading
// every row, in the same run. The first screen should cost at most 5% of the
// whole list. The whole window's way to its first screen (made, shown, its
// type list filled) is printed beside them.
//
// The address count of each row must read ma_addr through an index: the
// engine's own table statistics (MON$TABLE_STATS) of the whole read show
// how many ma_addr rows were read in order and how many through an index.
// A scan of ma_addr for each sector would read 2 000 x 200 000 rows in order.
//
// Run it with QT_QPA_PLATFORM=offscreen (the window is drawn, nobody looks).

#include "BenchSectorsUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

using BenchSectors::OpenGrid;
using BenchSectors::RegistryList;
using BenchSectors::TList;
using BenchSectors::TRun;

constexpr int kLpu = 7;
constexpr int kSectors = 2000;
constexpr int kHousesPerSector = 100;

// Rows of ma_addr read in order and through an index by this attachment so far.
QPair<qint64, qint64> AddressReads(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    // Monitoring tables are a snapshot per transaction: a fresh one sees now.
    c->Commit();
    const QString sql =
        QStringLiteral("select coalesce(sum(r.mon$record_seq_reads), 0), coalesce(sum(r.mon$record_idx_reads), 0) "
                       "from mon$table_stats t join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id "
                       "join mon$attachments a on a.mon$stat_id = t.mon$stat_id "
                       "where a.mon$attachment_id = current_connection and trim(t.mon$table_name) = 'MA_ADDR'");
    QPair<qint64, qint64> reads{-1, -1};
    if (c->Execute(sql) && c->DataSet() && !c->DataSet()->IsEmpty())
        reads = {c->DataSet()->Fields(0).AsLargeInt(), c->DataSet()->Fields(1).AsLargeInt()};
    else
        std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
    c->Commit();
    return reads;
}

// The whole window: made, shown and drawn with its first screen.
TRun OpenWindow(TIBDatabase &db, const TClassLpu &lpu)
{
    QElapsedTimer timer;
    timer.start();
    auto form = MakeObject<TFormSectorReestr>();
    form->SetData(&db);
    form->Lpu().Assign(&lpu);
    form->resize(1200, 700);
    form->show();
    QApplication::processEvents();
    form->FrGrid->Grid()->viewport()->repaint();
    TRun run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.rows = form->FrGrid->DataSet() ? form->FrGrid->DataSet()->RecordCount() : 0;
    form.reset();
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Commit();
    return run;
}

template <class F> TRun Best(int times, F open)
{
    TRun best;
    best.ms = 1e18;
    for (int i = 0; i < times; ++i) {
        const TRun run = open();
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
    if (!BenchSectors::Fill(test.Database(), kLpu, kSectors, kHousesPerSector))
        return 1;
    auto lpu = MakeObject<TClassLpu>(&test.Database());
    lpu->SetQueryIndex(1);
    if (!lpu->Load(kLpu)) {
        std::fprintf(stderr, "%s\n", qPrintable(lpu->Errors().GetText()));
        return 1;
    }
    const TList list = RegistryList(test.Database(), *lpu);
    // Warm the engine's page cache so that neither side pays for the file.
    OpenGrid(test.Database(), list, true);

    const QPair<qint64, qint64> start = AddressReads(test.Database());
    const TRun first = Best(3, [&] { return OpenGrid(test.Database(), list, false); });
    const QPair<qint64, qint64> afterFirst = AddressReads(test.Database());
    const TRun whole = Best(2, [&] { return OpenGrid(test.Database(), list, true); });
    const QPair<qint64, qint64> afterWhole = AddressReads(test.Database());
    const TRun window = Best(3, [&] { return OpenWindow(test.Database(), *lpu); });

    std::printf("sectors %d, address rows %d\n", kSectors, kSectors * kHousesPerSector);
    std::printf("first screen:          %8.1f ms  %5d rows read\n", first.ms, first.rows);
    std::printf("every row:             %8.1f ms  %5d rows read\n", whole.ms, whole.rows);
    std::printf("window to first screen %8.1f ms (made, shown, type list filled)\n", window.ms);
    std::printf("ma_addr rows read, three first screens: %lld in order, %lld through an index\n",
                afterFirst.first - start.first, afterFirst.second - start.second);
    std::printf("ma_addr rows read, two whole reads:     %lld in order, %lld through an index\n",
                afterWhole.first - afterFirst.first, afterWhole.second - afterFirst.second);
    std::printf("first screen / every row (goal <= 0.05): %.4f\n", whole.ms > 0 ? first.ms / whole.ms : 0.0);
    return 0;
}
