// The grid's workbook export on a result of 100 000 rows (six columns:
// numbers, texts, a date), against writing the same cells with the
// spreadsheet library alone, in the same run, best of three each. The export
// does more per cell (the value rules, the frame and number formats, fitted
// widths) and should cost at most 1.5 times the bare library. Both stream
// rows to disk (constant-memory mode): the peak growth of the resident set
// during each run is printed and should stay a few megabytes, whatever the
// number of rows.
//
// Run it with QT_QPA_PLATFORM=offscreen.

#include "BenchMemoryUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/ClassXLSGridUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;

// Starts a new peak of the resident set (Linux: "5" to clear_refs).
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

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
    double ms = 1e18;
    long peakKb = 0;
};

template <class F> TRun Measure(F work)
{
    TRun best;
    for (int i = 0; i < 3; ++i) {
        ResetPeak();
        const long before = BenchMemory::StatusKb("VmRSS");
        QElapsedTimer t;
        t.start();
        if (!work())
            std::fprintf(stderr, "run failed\n");
        best.ms = std::min(best.ms, t.nsecsElapsed() / 1e6);
        best.peakKb = std::max(best.peakKb, BenchMemory::StatusKb("VmHWM") - before);
    }
    return best;
}

// The same cells with the library alone: one format, the dataset's values
// converted to text or numbers, constant-memory mode.
bool BareLibrary(TDataSet &ds, const QString &file)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *f = workbook_add_format(wb);
    format_set_border(f, LXW_BORDER_THIN);
    const QStringList titles{"Код", "Имя", "Статус", "Группа", "Дата", "Сумма"};
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c].toUtf8().constData(), f);
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (int c = 0; c < ds.FieldCount(); ++c) {
            const QVariant v = ds.CellValue(r, c);
            const TFieldType type = ds.Fields(c).DataType();
            if (type == TFieldType::Integer || type == TFieldType::Float || type == TFieldType::LargeInt)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), f);
            else
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), VariantText(v).toUtf8().constData(), f);
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TScriptedUi ui;
    TTestDatabase test;
    if (!test.CreateFromTemplate() || !Fill(test.Database()))
        return 1;
    auto frame = MakeObject<TFrameEhGrid4DS>();
    frame->SetData(&test.Database());
    frame->SetSQL(QStringLiteral("select id, name, status, grp, born, amount from t_big where 1=1"));
    frame->SetColumns({"id", "name", "status", "grp", "born", "amount"});
    frame->SetTitles({"Код", "Имя", "Статус", "Группа", "Дата", "Сумма"});
    frame->Export().SetDisplayFormat(QStringLiteral("AMOUNT"), QStringLiteral("#,##0.00"));
    frame->OpenList(false);
    frame->DataSet()->FetchAll();
    if (frame->DataSet()->RecordCount() != kRows) {
        std::fprintf(stderr, "expected %d rows, got %d\n", kRows, frame->DataSet()->RecordCount());
        return 1;
    }
    const QString folder = test.Folder().Path();
    const TRun bare = Measure([&] { return BareLibrary(*frame->DataSet(), folder + QStringLiteral("bare.xlsx")); });
    const TRun grid = Measure([&] {
        return TClassXLSGrid::ExportGrid(*frame, folder + QStringLiteral("grid.xlsx"), -1, false, 1, 1, true) == kRows;
    });
    std::printf("bare library      %8.1f ms   peak +%6ld KB\n", bare.ms, bare.peakKb);
    std::printf("grid export       %8.1f ms   peak +%6ld KB\n", grid.ms, grid.peakKb);
    std::printf("export / library (goal <= 1.5): %.2f\n", grid.ms / bare.ms);
    return 0;
}
