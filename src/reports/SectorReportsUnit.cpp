/*
 * Builds two sector reports as spreadsheets. BuildReportR1 lists a sector's settlements, streets
 * and houses: it recreates the scratch table TMP_REP_R1, fills it with three levels of rows in one
 * insert, writes each street's comma-joined house list into it, then copies a heading and the
 * table into sheet R1 of the form. BuildReportR2 writes two query results for one institution, one
 * below the other, on sheet R2. Each step is logged in an information window. A step fails by
 * throwing TStepFailed or a standard exception, which ends the report with the window waiting for
 * the user.
 */
#include "reports/SectorReportsUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "foundation/StepFailedUnit.h"
#include "foundation/UiSeamUnit.h"
#include "reports/ClassReportParamUnit.h"
#include "reports/ClassXLSUnit.h"

#include <memory>

namespace {

const QString kErrorTitle = QStringLiteral("Ошибка");

// The house list of a long street runs to thousands of characters (600
// houses with indexes take about 6 000); the column holds what one cell of
// a sheet can show.
const QString kCreateR1 = QStringLiteral(
    "CREATE TABLE TMP_REP_R1 (LVL     INTEGER NOT NULL,CITY_ID   VARCHAR(11) NOT NULL,STREET_ID VARCHAR(4) NOT "
    "NULL,CNT       INTEGER NOT NULL,NAME_RN    VARCHAR(50),NAME_CT    VARCHAR(50),NAME_NP    VARCHAR(50),NAME_ST    "
    "VARCHAR(50),HLIST      VARCHAR(32000))");

const QString kDropR1 = QStringLiteral("drop table tmp_rep_r1");

// One level of the R1 rows; the parts differ only in the level, the street
// name, the house text and the condition.
QString R1Part(int level, const QString &guid, const QString &street, const QString &houses, const QString &where)
{
    // part(n) selects address part n for a city and street. The name columns use parts 2 to 4, and
    // R1Insert uses part 5 for the street name.
    auto part = [](int n) {
        return QStringLiteral("cast((select p.saddrpart from getaddrpart(%1,sa.city_id,sa.street_id) p) as "
                              "varchar(50))")
            .arg(n);
    };
    // %7 is the guid, spliced in as a literal. Every row groups by city and street and counts that
    // pair's addresses in cnt.
    return QStringLiteral("select %1 lvl, sa.city_id,sa.street_id, count(*) cnt, %2 name_rn, %3 name_ct, %4 name_np, "
                          "%5 name_st, %6 hlist from ma_addr sa join ma_sector s on s.guid=sa.guid and s.guid='%7' "
                          "%8 group by sa.city_id,sa.street_id")
        .arg(level)
        .arg(part(2), part(3), part(4), street, houses, guid, where);
}

// Level 1 has a row per city entered whole (street '0000', house 0). Level 2 covers streets
// entered whole (house 0) in cities not entered whole. Level 3 covers streets where neither the
// street nor its city is entered whole; their empty house text is filled in later.
QString R1Insert(const QString &guid)
{
    // The house text stays short here: a union sorts its rows, and a row of
    // the table's full house column would pass the engine's sort limit.
    const QString allHouses = QStringLiteral("cast('-=ВСЕ ДОМА=-' as varchar(20))");
    const QString streetName = QStringLiteral("cast((select p.saddrpart from getaddrpart(5,sa.city_id,sa.street_id) p) "
                                              "as varchar(50))");
    return QStringLiteral(
               " insert into tmp_rep_r1 (lvl,city_id,street_id,cnt,name_rn,name_ct,name_np,name_st,hlist) ") +
           R1Part(1, guid, QStringLiteral("cast('-=ВСЕ УЛИЦЫ=-' as varchar(50))"), allHouses,
                  QStringLiteral(" where sa.street_id='0000' and sa.house=0")) +
           QStringLiteral(" union ") +
           R1Part(2, guid, streetName, allHouses,
                  QStringLiteral(" where sa.house=0 and not exists (select * from ma_addr sa2"
                                 " where sa2.guid=sa.guid and sa2.city_id=sa.city_id"
                                 " and sa2.street_id='0000' and sa2.house=0)")) +
           QStringLiteral(" union ") +
           R1Part(3, guid, streetName, QStringLiteral("cast('' as varchar(20))"),
                  QStringLiteral("  where not exists (select * from ma_addr sa2"
                                 "                    where sa2.guid=sa.guid and sa2.city_id=sa.city_id"
                                 "                    and ((sa2.street_id=sa.street_id and sa2.house=0) or "
                                 "(sa2.street_id='0000' and sa2.house=0)))"));
}

// The engine gives a case of texts the type of its longest one, padded with
// blanks: "0.Взр" would reach the sheet as "0.Взр      ".
QString AgeCase(const QString &column)
{
    // A value other than 0, 1 or 2 has no branch and gives null.
    return QStringLiteral("trim(case %1 when 0 then '0.Взр' when 1 then '1.Дет' when 2 then '2.Взр и дет' end)")
        .arg(column);
}

const QString &CrossingsSql()
{
    // Built once on first use. The age texts are spliced in and lpunpp stays a bound parameter.
    // Rows are ordered by level, then by columns 3, 4 and 6: id, age text and city.
    static const QString sql =
        QStringLiteral("select '1.' || t.lvl || '. ' || t.lvlname lvlname, st.nameshort sectype, t.id, %1 atpname, "
                       "(select g.saddr from getaddr2(t.cid, t.sid, t.hs, trim(t.ihs)) g) addr, t.cid, t.sid, "
                       "st2.nameshort sectype2, t.id2, %2 atpname2, "
                       "(select g.saddr from getaddr2(t.cid2, t.sid2, t.hs2, trim(t.ihs2)) g) addr2, t.cid2, t.sid2 "
                       "from ma_cscross_v t join ma_sectype st on st.sectype_id=t.stype "
                       "join ma_sectype st2 on st2.sectype_id=t.stype2 "
                       "where t.lpunpp=:lpunpp order by t.lvl, 3, 4, 6")
            .arg(AgeCase(QStringLiteral("t.atp")), AgeCase(QStringLiteral("t.atp2")));
    return sql;
}

const QString &RedundantSql()
{
    // Its first seven columns match the crossings query's first seven, so both blocks fill the
    // same sheet columns.
    static const QString sql =
        QStringLiteral("select '2.' || d.lvl || '. ' || d.lvlname lvlname, st.nameshort sectype, d.id, %1 atpname, "
                       "(select g.saddr from getaddr2(d.city_id, d.street_id, null, null) g) addr, "
                       "d.city_id cid, d.street_id sid "
                       "from ma_csdel_v d join ma_sectype st on st.sectype_id=d.stype "
                       "where d.lpunpp=:lpunpp order by d.lvl, 3, 4, 6")
            .arg(AgeCase(QStringLiteral("d.atp")));
    return sql;
}

// The information window of one report and its steps.
class TReportLog {
public:
    // The progress bar is sized to the report's number of steps.
    explicit TReportLog(int steps) : m_view(Ui().CreateInfoView())
    {
        m_view->SetCaption(QStringLiteral("Информация"));
        m_view->ShowProgress(steps, 1);
    }
    void Begin(const QString &step)
    {
        // Begin adds a line and remembers the step. Done replaces the last line with that step
        // name, or the given text, plus "...OK" and advances the bar, so each Begin expects one
        // Done.
        m_step = step;
        m_view->AddLine(step + QStringLiteral("..."));
        Ui().ProcessEvents();
    }
    void Done(const QString &text = QString())
    {
        m_view->ReplaceLine((text.isEmpty() ? m_step : text) + QStringLiteral("...OK"));
        m_view->IncProgress(1);
        Ui().ProcessEvents();
    }
    void Red(const QString &text, int size = 10) { m_view->AddLine(text, size, 0, Colors::clRed); }
    // The end of a failed report: the log waits, closable, for the user.
    void Failed(const QString &reason)
    {
        if (!reason.isEmpty())
            Red(reason, 8);
        Red(QStringLiteral("Ошибка!!!"));
        // Toggles the gauge and OK panels so the window can be closed, then shows it modally until
        // the user closes it.
        m_view->ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});
        m_view->ShowInfo(true, true);
    }

private:
    std::unique_ptr<IInfoView> m_view;
    QString m_step;
};

// A statement's own connection, kept while its result is read.
struct TQuery {
    // The returned data set belongs to this connection, so the TQuery must stay in scope while its
    // rows are read. A second Open replaces the connection.
    std::unique_ptr<TClassConnectionBase> connection;
    TDataSet *Open(TComponent *component, const QString &sql, const QVariantList &values = {},
                   const QStringList &names = {})
    {
        connection = TClassConnectionBase::CreateFor(component);
        // A failed statement, or one that gives no result, becomes a TStepFailed carrying the
        // connection's error text.
        if (!connection->ExecuteParams(values, names, sql) || !connection->DataSet())
            throw TStepFailed(connection->Errors().GetText());
        return connection->DataSet();
    }
};

void Run(TClassConnectionBase &c, const QString &sql, const QVariantList &values = {}, const QStringList &names = {})
{
    // Without parameter names, the statement runs as plain text and any values are ignored.
    const bool ok = names.isEmpty() ? c.Execute(sql) : c.ExecuteParams(values, names, sql);
    if (!ok)
        throw TStepFailed(c.Errors().GetText());
}

void Commit(TClassConnectionBase &c)
{
    if (!c.Commit())
        throw TStepFailed(c.Errors().GetText());
}

int CountOf(TClassConnectionBase &c, const QString &sql)
{
    const QVariant v = c.GetValue(sql);
    // A missing or invalid result counts as 0, which the callers treat as "no addresses".
    return v.isValid() ? v.toInt() : 0;
}

void DropR1(TClassConnectionBase &c)
{
    // Both results are ignored: the table may not exist, and this also runs after a failure,
    // outside any try.
    c.Execute(kDropR1);
    c.Commit();
}

// Writes the workbook over the report file and opens it.
void Finish(TClassXLS &xls, const TClassReportParam &params)
{
    // Selects A1 so the file opens at its top-left cell. A file the desktop cannot be asked to
    // open does not fail the report.
    xls.GetRange(1, 1, 1, 1).Select();
    xls.SetAutoCalculation(true);
    if (!xls.SaveAs(params.RepFileName))
        throw TStepFailed(xls.Errors().GetText());
    TClassXLS::OpenInSpreadsheet(params.RepFileName);
}

void OpenForm(TClassXLS &xls, const TClassReportParam &params, const QString &sheet)
{
    // Reads the form and keeps only the named sheet, so a form without that sheet fails here.
    if (!xls.OpenWorkbook(params.TemplateFile) || !xls.KeepSheet(sheet, true))
        throw TStepFailed(xls.Errors().GetText());
}

} // namespace

bool BuildReportR1(TClassReportParam &params)
{
    // Surrounding blanks are dropped before the guid is checked and spliced.
    const QString guid = params.SectGuid.trimmed();
    if (guid.isEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Пустой код участка!"), kErrorTitle);
        return false;
    }
    TClassConnectionBase *main = params.Connection();
    // Without a connection, the report ends without a message.
    if (!main)
        return false;
    // Only a well-formed GUID is spliced into the statements.
    if (!SqlLiteral::IsGuid(guid) ||
        CountOf(*main, QStringLiteral("select count(*) from ma_addr where guid='") + guid + QStringLiteral("'")) == 0) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не обнаружено ни одного адреса для данного участка!"),
                                     kErrorTitle);
        return false;
    }
    TComponent *component = params.GetConnectionComponent();
    // Six steps, matching the six Done calls below.
    TReportLog log(6);
    QString reason;
    try {
        log.Begin(QStringLiteral("Удаление предыдущих временных таблиц"));
        main->Execute(kDropR1); // there is usually nothing to drop
        // Unlike the drop itself, a failing commit here ends the report.
        Commit(*main);
        log.Done();

        log.Begin(QStringLiteral("Создание временных таблиц"));
        Run(*main, kCreateR1);
        Commit(*main);
        log.Done();

        log.Begin(QStringLiteral("Заполнение данными о н.п.\\улицах"));
        // One insert fills all three levels; its commit makes the rows readable by the separate
        // connections below.
        Run(*main, R1Insert(guid));
        Commit(*main);
        log.Done();

        log.Begin(QStringLiteral("Построение списка домов"));
        {
            TQuery streets;
            // Only level-3 rows get a house list; levels 1 and 2 keep their fixed text.
            TDataSet *rows = streets.Open(component, QStringLiteral("select * from tmp_rep_r1 where lvl=3"));
            rows->FetchAll();
            // One separate connection, reused for every street, reads the houses. The street rows
            // stay open on their own connection, and the updates go through main.
            auto houses = TClassConnectionBase::CreateFor(component);
            for (int r = 0; r < rows->RecordCount(); ++r) {
                const QString city =
                    rows->CellValue(r, rows->FieldByName(QStringLiteral("city_id")).Index()).toString();
                const QString street =
                    rows->CellValue(r, rows->FieldByName(QStringLiteral("street_id")).Index()).toString();
                // A house number has up to five digits.
                Run(*houses,
                    QStringLiteral("select case when ind_house='' then cast(house as varchar(5)) else cast(house as "
                                   "varchar(5))||'/'||ind_house end hs ,house,ind_house from ma_addr where guid=:guid "
                                   "and city_id=:city_id and street_id=:street_id order by 2,3"),
                    {guid, city, street},
                    {QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")});
                TDataSet *hs = houses->DataSet();
                hs->FetchAll();
                QStringList list;
                for (int h = 0; h < hs->RecordCount(); ++h)
                    list << hs->CellValue(h, 0).toString().trimmed();
                Run(*main,
                    QStringLiteral(
                        "update tmp_rep_r1 set hlist=:hlist where city_id=:city_id and street_id=:street_id"),
                    {list.join(QStringLiteral(", ")), city, street},
                    {QStringLiteral("hlist"), QStringLiteral("city_id"), QStringLiteral("street_id")});
            }
        }
        // One commit covers the update of every street.
        Commit(*main);
        log.Done();

        log.Begin(QStringLiteral("Вывод в Excel заголовка"));
        TClassXLS xls;
        OpenForm(xls, params, QStringLiteral("R1"));
        xls.SetAutoCalculation(false);
        {
            TQuery heading;
            TDataSet *h = heading.Open(
                component,
                QStringLiteral("select s.lpunpp,l.name lpuname, s.idsect, t.name stypename,s.atp         ,(select "
                               "l2.name from lpu l2 where l2.npp=l.nppprev2) terrname  from ma_sector s  join "
                               "ma_sectype t on t.sectype_id=s.sectype_id  join lpu l on l.npp=s.lpunpp  where "
                               "s.guid='") +
                    guid + QStringLiteral("'"));
            // A sector that is no longer found after the address check fails this step.
            if (h->IsEmpty())
                throw TStepFailed(QStringLiteral("Участок не найден."));
            h->First();
            auto text = [h](const char *field) { return h->FieldByName(QLatin1String(field)).AsString(); };
            // Row 3 shows the institution as "[code]. territory. name". Rows 4 to 6 show the
            // sector type, its number and the age group, and an atp other than 0, 1 or 2 shows the
            // error text.
            xls.SetCell(3, 2,
                        QStringLiteral("[") + text("lpunpp") + QStringLiteral("]. ") + text("terrname") +
                            QStringLiteral(". ") + text("lpuname"));
            xls.SetCell(4, 2, text("stypename"));
            xls.SetCell(5, 2, h->FieldByName(QStringLiteral("idsect")).Value());
            const QString atp = text("atp");
            xls.SetCell(6, 2,
                        atp == QLatin1String("0")   ? QStringLiteral("Только взрослые")
                        : atp == QLatin1String("1") ? QStringLiteral("Только дети")
                        : atp == QLatin1String("2") ? QStringLiteral("Взрослые и дети")
                                                    : QStringLiteral("Ошибка!!!"));
        }
        // Done with its own text replaces the heading step's line with this shorter label.
        log.Done(QStringLiteral("Вывод в Excel"));

        log.Begin(QStringLiteral("Вывод в Excel данных"));
        {
            TQuery data;
            TDataSet *d = data.Open(component, QStringLiteral("select t.name_rn,t.name_ct,t.name_np,t.name_st,t.hlist "
                                                              "from tmp_rep_r1 t order by 1,2,3,4"));
            // Data starts at row 9 with no header and no format options, so a non-empty result
            // gets the default borders and stop column.
            const int written = xls.WriteDataSet(*d, QString(), QString(), 1, 9);
            if (written < 0) {
                log.Red(QStringLiteral("Проблемы с выводом в Excel."));
                throw TStepFailed(xls.Errors().GetText());
            }
            // Rows are counted from 9, so 10 rows end at row 18 and the signature line goes to row
            // 21, leaving two empty rows.
            xls.SetCell(written + 11, 1, QStringLiteral("Главный врач"));
            xls.SetCell(written + 11, 4, QStringLiteral("Подпись"));
        }
        log.Done();

        // The scratch table is dropped only after the file is saved, and it is dropped again on
        // the failure path.
        Finish(xls, params);
        DropR1(*main);
        return true;
    } catch (const TStepFailed &failed) {
        reason = failed.Reason();
    } catch (const std::exception &e) {
        reason = ExceptionText(e);
    }
    // Uncommitted work of the failed step is rolled back before the log waits for the user and the
    // table is dropped.
    main->Rollback();
    log.Failed(reason);
    DropR1(*main);
    return false;
}

bool CheckReportFiles(const TClassReportParam &params, QString *error)
{
    // Only checks that the form can be read and the report file can be replaced; nothing is
    // written. error must not be null.
    TClassXLS form;
    if (!form.OpenWorkbook(params.TemplateFile)) {
        // The form is no longer copied, but the user knows the step by
        // this name.
        *error = QStringLiteral("Не удалось скопировать файл шаблона!\r\n") + form.Errors().GetText();
        return false;
    }
    *error = TFileReplacement::TargetProblem(params.RepFileName);
    return error->isEmpty();
}

bool BuildReportR2(TClassReportParam &params)
{
    TClassLpu &lpu = params.Lpu();
    if (lpu.IsEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Пустой код ЛПУ!"), kErrorTitle);
        return false;
    }
    TClassConnectionBase *main = params.Connection();
    if (!main)
        return false;
    const int code = lpu.CodeAsInt();
    // The code is an integer, so it enters the count statement as digits.
    if (CountOf(*main, QStringLiteral("select count(*) from ma_addr where lpunpp=") + QString::number(code)) == 0) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не обнаружено ни одного адреса для данного ЛПУ!"), kErrorTitle);
        return false;
    }
    TComponent *component = params.GetConnectionComponent();
    // Three steps, matching the three Done calls below.
    TReportLog log(3);
    QString reason;
    try {
        log.Begin(QStringLiteral("Выполнение запроса 1"));
        TQuery crossings;
        // The crossings result stays bound to its connection until the function returns, well
        // after it is written.
        TDataSet *q1 = crossings.Open(component, CrossingsSql(), {code}, {QStringLiteral("lpunpp")});
        log.Done();

        log.Begin(QStringLiteral("Вывод в Excel данных"));
        TClassXLS xls;
        OpenForm(xls, params, QStringLiteral("R2"));
        xls.SetAutoCalculation(false);
        xls.SetCell(3, 1, lpu.DisplayText);
        // first counts the crossings rows written from row 8. For 20 rows (8 to 27), the second
        // block starts at row 28, directly below.
        const int first = xls.WriteDataSet(*q1, QString(), QString(), 1, 8);
        if (first < 0) {
            log.Red(QStringLiteral("Проблемы с выводом в Excel."));
            throw TStepFailed(xls.Errors().GetText());
        }
        log.Done();

        log.Begin(QStringLiteral("Выполнение запроса 2"));
        TQuery redundant;
        TDataSet *q2 = redundant.Open(component, RedundantSql(), {code}, {QStringLiteral("lpunpp")});
        if (xls.WriteDataSet(*q2, QString(), QString(), 1, first + 8) < 0) {
            log.Red(QStringLiteral("Проблемы с выводом в Excel."));
            throw TStepFailed(xls.Errors().GetText());
        }
        log.Done(QStringLiteral("Вывод в Excel данных"));

        Finish(xls, params);
        return true;
    } catch (const TStepFailed &failed) {
        reason = failed.Reason();
    } catch (const std::exception &e) {
        reason = ExceptionText(e);
    }
    // No rollback is needed: this report runs only queries, each on its own connection.
    log.Failed(reason);
    return false;
}
