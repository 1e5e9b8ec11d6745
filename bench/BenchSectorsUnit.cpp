/*
 * Builds and times the sector registry benchmark's data and grid. Fill writes an institution, a
 * doctor, a department, the sectors and their houses through Run, committing each statement and
 * stopping at the first failure. RegistryList shows the registry window once and copies the
 * statement, bound values, columns and page size its grid uses. OpenGrid replays that list in a
 * new grid frame and times it. Both of these destroy their window and then commit through a fresh
 * connection on the same database before returning.
 */
#include "BenchSectorsUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace BenchSectors {

// Each statement is executed directly and committed at once, so a later failure leaves earlier
// statements in place. On failure, the statement text and the connection's error text go to
// stderr.
bool Run(TClassConnectionBase &c, const QString &sql)
{
    if (c.ExecuteDirect(sql) && c.Commit())
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(c.Errors().GetText()));
    return false;
}

bool Fill(TIBDatabase &db, int lpu, int sectors, int housesPerSector)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    // The engine allows 1024 levels of recursion: larger numbers come from
    // two of them.
    const QString numbers =
        QStringLiteral(
            "with recursive d (i) as (select 0 from rdb$database union all select i + 1 from d where i < 99), "
            "n (i) as (select a.i * 100 + b.i + 1 from d a cross join d b where a.i * 100 + b.i < %1) ")
            .arg(sectors);
    // Each row's key is n padded to eight digits inside braces, so sector n and the houses of
    // sector n share one guid. For example, n = 7 gives '{00000007-0000-0000-0000-000000000000}'.
    const QString guid = QStringLiteral("'{' || lpad(n.i, 8, '0') || '-0000-0000-0000-000000000000}'");
    // Sector n gets number (n - 1) / 4 + 1 and type mod(n - 1, 4) + 1, so four sectors share each
    // number, one of each type. For example, n = 6 gives number 2, type 2, and atp 1, since only
    // that type sets it. Its houses lie on street lpad(n, 4) and come from h in d, so
    // housesPerSector gives at most 100 houses.
    return Run(*c, QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) "
                                  "values (%1,0,0,'ПОЛИКЛИНИКА',1,1)")
                       .arg(lpu)) &&
           Run(*c, QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                                  "(%1,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-01',1)")
                       .arg(lpu)) &&
           Run(*c, QStringLiteral("insert into ma_dept (lpunpp,dept_id,name) values (%1,'1','ОСНОВНОЕ')").arg(lpu)) &&
           Run(*c, QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,"
                                  "dept_id,numexport,dateins) ") +
                       numbers +
                       QStringLiteral("select %1, %2, (n.i - 1) / 4 + 1, 'УЧАСТОК ' || n.i, mod(n.i - 1, 4) + 1, "
                                      "case mod(n.i - 1, 4) when 1 then 1 else 0 end, '11223344595', '1', 0, "
                                      "current_timestamp from n")
                           .arg(guid)
                           .arg(lpu)) &&
           Run(*c, QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) ") + numbers +
                       QStringLiteral("select %1, %2, '37000001000', lpad(n.i, 4, '0'), h.i + 1, '' "
                                      "from n cross join d h where h.i < %3")
                           .arg(guid)
                           .arg(lpu)
                           .arg(housesPerSector));
}

TList RegistryList(TIBDatabase &db, const TClassLpu &lpu)
{
    // The window is shown and its pending events handled before the grid's statement, columns and
    // page size are read from it.
    auto form = MakeObject<TFormSectorReestr>();
    form->SetData(&db);
    form->Lpu().Assign(&lpu);
    form->show();
    QApplication::processEvents();
    TList list{{form->FrGrid->StatementText(), form->FrGrid->GridQuery().Values()},
               form->FrGrid->ColumnFields(),
               form->FrGrid->Model()->PageSize};
    // The window is destroyed before the commit that follows.
    form.reset();
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Commit();
    return list;
}

// Opens the statement in a fresh grid frame and draws the first screen;
// with whole, reads every row first (the "Выбрать все записи" button).
TRun OpenGrid(TIBDatabase &db, const TList &list, bool whole)
{
    // The frame is sized and shown before it gets data, so building the window stays outside the
    // timed span.
    auto frame = MakeObject<TFrameEhGrid4DS>();
    frame->resize(1200, 700);
    frame->show();
    QApplication::processEvents();
    frame->SetData(&db);
    frame->SetStatement(list.statement);
    frame->SetColumns(list.columns);
    frame->SetKeyFields({QStringLiteral("guid")});
    // The registry's page size is carried over, so the first screen asks for as many rows as in
    // the registry window.
    frame->Model()->PageSize = list.pageSize;
    QElapsedTimer timer;
    timer.start();
    frame->OpenList(true);
    if (whole)
        frame->Commands().TBFetchAllClick();
    // Pending events and a synchronous repaint fall inside the timed span, so drawing the first
    // screen is counted.
    QApplication::processEvents();
    frame->Grid()->viewport()->repaint();
    TRun run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // rows is 0 when the frame has no data set. An error text is printed, but the run is still
    // returned.
    run.rows = frame->DataSet() ? frame->DataSet()->RecordCount() : 0;
    if (!frame->LastError().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(frame->LastErrorText()));
    frame.reset();
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Commit();
    return run;
}

} // namespace BenchSectors
