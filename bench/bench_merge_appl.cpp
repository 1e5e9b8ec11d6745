// The merge of an application merge file of 10 000 applications, as
// "merge-appl" and the merge window run it (the archive opened, checked and
// copied into the scratch table, then the load with its rules: earlier
// applications of the same GUID replaced), in the same run:
// - into an empty table of applications,
// - into a table that holds 100 000 applications already
// (best of three each; goal: the second costs at most 1.5 times the first).
// It prints the peak resident set before and after the merges. With
// --without-indexes the indexes of the scratch table are dropped first:
// the merge as it was before they came, for comparison.

#include "BenchMemoryUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "exchange/ApplMergeUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kIncoming = 10000;
constexpr int kStored = 100000;

bool Run(TClassConnectionBase &c, const QString &sql)
{
    if (c.ExecuteDirect(sql) && c.Commit())
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(c.Errors().GetText()));
    return false;
}

// The merge file of institution 5: kIncoming applications of their own
// GUIDs, policies and people.
QString MergeFile(const QString &folder)
{
    MergeFiles::TDocument applications{QStringLiteral("DA_DOC"), QStringLiteral("DA"), {}};
    for (int n = 1; n <= kIncoming; ++n)
        applications.records.append(
            {{"GUID", QStringLiteral("{10000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'))},
             {"LPUNPP", "5"},
             {"RTYPE", "1"},
             {"VPOLIS", "3"},
             {"SPOLIS", ""},
             {"NPOLIS", QStringLiteral("37%1").arg(n, 14, 10, QLatin1Char('0'))},
             {"FAM", QStringLiteral("ПРИШЕДШАЯ%1").arg(n % 997)},
             {"IM", QStringLiteral("ИМЯ%1").arg(n % 89)},
             {"OT", "ОТЧЕСТВО"},
             {"W", "0"},
             {"DR", "1981-02-03"},
             {"N_AT", QString::number(n)},
             {"D_AT", "2024-03-01"},
             {"SECTYPE", "1"},
             {"IDSECT", "1"},
             {"CMT", "из файла"},
             {"NUMEXPORT", "1"},
             {"DO_LPU", "2024-03-04T09:00:00"}});
    const QString xml = folder + QStringLiteral("appluni_005_240305.xml");
    const QString archive = folder + QStringLiteral("ApplUni_005_240305.zip");
    if (!MergeFiles::WriteSealed(xml, MergeFiles::Text(MergeFiles::ApplHeader(), {applications})) ||
        !MergeFiles::Zip(archive, {{QStringLiteral("appluni_005_240305.xml"), xml}}))
        return QString();
    QFile::remove(xml);
    return archive;
}

struct TMerge {
    double openMs = 0;
    double loadMs = 0;
    int added = 0;
    double Total() const { return openMs + loadMs; }
};

// One merge of the file with the default rules, after the applications of
// an earlier run of it are gone again.
TMerge Merge(TScriptedUi &ui, TIBDatabase &db, TClassConnectionBase &c, const TClassLpu &lpu, const QString &archive)
{
    TMerge run;
    if (!Run(c, QStringLiteral("delete from ma_appl where guid starting with '{10000000-'")))
        return run;
    TApplMerge merge(&db, lpu);
    QElapsedTimer clock;
    clock.start();
    if (!merge.PrepareTables() || !merge.OpenArchive(archive)) {
        std::fprintf(stderr, "%s\n", qPrintable(merge.Errors().GetText()));
        return run;
    }
    run.openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    std::unique_ptr<IInfoView> log = ui.CreateInfoView();
    if (merge.Load(TApplMerge::TOptions(), *log, &run.added) != TApplMerge::TLoad::Loaded)
        std::fprintf(stderr, "%s\n", qPrintable(merge.Errors().GetText()));
    run.loadMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return run;
}

TMerge Best(const std::function<TMerge()> &run, int times)
{
    TMerge best;
    best.openMs = 1e300;
    for (int i = 0; i < times; ++i) {
        const TMerge one = run();
        if (one.Total() < best.Total())
            best = one;
    }
    return best;
}

void Print(const char *what, const TMerge &run)
{
    std::printf("%d applications into %-13s open %8.1f ms  load %8.1f ms  total %8.1f ms  %5d added\n", kIncoming, what,
                run.openMs, run.loadMs, run.Total(), run.added);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TScriptedUi ui;
    TTestDatabase db;
    if (!db.CreateFromTemplate() || !ExchangePeers::InstallSchemas(db.Folder().Path())) {
        std::fprintf(stderr, "%s\n", qPrintable(db.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&db.Database());
    if (!Run(*c, QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                                "(1,0,0,'ТЕРРИТОРИЯ',1,0)")) ||
        !Run(*c, QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                                "(5,1,1,'ПОЛИКЛИНИКА',1,1)")))
        return 1;
    TClassLpu lpu;
    lpu.SetConnection(&db.Database());
    lpu.SetQueryIndex(1);
    if (!lpu.Load(5))
        return 1;
    const QString archive = MergeFile(db.Folder().Path());
    if (archive.isEmpty())
        return 1;
    if (app.arguments().contains(QStringLiteral("--without-indexes")))
        for (const char *index : {"tmp_ma_appl_guid", "tmp_ma_appl_policy", "tmp_ma_appl_person"})
            if (!Run(*c, QStringLiteral("drop index ") + QLatin1String(index)))
                return 1;

    const long peakBefore = BenchMemory::StatusKb("VmHWM");
    // Once to warm the engine's cache, as the second file of a day would.
    Merge(ui, db.Database(), *c, lpu, archive);
    const TMerge empty = Best([&] { return Merge(ui, db.Database(), *c, lpu, archive); }, 3);

    // Applications of other GUIDs, policies and people, of the same
    // institution: the table a polyclinic has after some years.
    if (!Run(*c, QStringLiteral(
                     "insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,d_at,status,"
                     "sectype_id,idsect,cmt) "
                     "with recursive r (i) as (select 0 from rdb$database union all select i + 1 from r where i < "
                     "999) select '{00000000-0000-0000-0000-'||lpad(n,12,'0')||'}', 5, 1+mod(n,2), 3, null, "
                     "lpad(n,16,'0'), 'ФАМИЛИЯ'||mod(n,997), 'ИМЯ'||mod(n,89), 'ОТЧЕСТВО', mod(n,2), "
                     "dateadd(mod(n,30000) day to date '1930-01-01'), n, dateadd(mod(n,700) day to date "
                     "'2023-01-01'), 1, 1, 1+mod(n,40), 'заметка '||n "
                     "from (select a.i * 100 + b.i + 1 n from r a cross join r b where b.i < 100)")))
        return 1;
    const int stored = c->GetValue(QStringLiteral("select count(*) from ma_appl where guid starting with "
                                                  "'{00000000-'"))
                           .toInt();
    const TMerge full = Best([&] { return Merge(ui, db.Database(), *c, lpu, archive); }, 3);
    const long peakAfter = BenchMemory::StatusKb("VmHWM");

    Print("an empty table", empty);
    Print(qPrintable(QString::number(stored)), full);
    std::printf("into %d / into an empty table (goal <= 1.5): %.2f\n", kStored, full.Total() / empty.Total());
    std::printf("peak resident set: %ld KB before, %ld KB after the merges\n", peakBefore, peakAfter);
    return 0;
}
