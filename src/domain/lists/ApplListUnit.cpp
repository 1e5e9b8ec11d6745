/*
 * Builds the SQL of one institution's list of attachment applications and a few single-value
 * look-ups. Each piece is a TGridSql, a statement text with its named values. Of ends in "where
 * t.lpunpp=:lpunpp", so every fragment from Conditions begins with " and" and is appended after
 * it. The fragments' parameter names all start with af_, so they never clash with lpunpp. The
 * look-ups run on the caller's connection and read the first field of the first row.
 */
#include "domain/lists/ApplListUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/MAApplGroupChangeUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace ApplList {

namespace {

// An unset value gives an empty fragment that adds nothing. Otherwise it compares the column with
// a parameter of the given name, so Equal("t.status", "af_status", 1) gives " and
// t.status=:af_status" with af_status bound to 1. A set 0 still filters.
TGridSql Equal(const char *column, const char *name, const std::optional<int> &value)
{
    if (!value)
        return {};
    return {QStringLiteral(" and %1=:%2").arg(QLatin1String(column), QLatin1String(name)),
            {{QLatin1String(name), *value}}};
}

} // namespace

TGridSql Of(int lpuCode)
{
    // QString::arg replaces every %1 with the same text, so this one expression feeds the age
    // column and both age tests in colorbrush_age.
    const QString age = TMAApplGroupChange::AgeExpression(QStringLiteral("t.dr"));
    // colorbrush_age marks an adult (18 or over) in a sector with atp 1, or a minor in a sector
    // with atp 0; a sector with atp 2 or no sector is never marked. colorbrush_stname is sky blue
    // without a sector and blue when no ma_sector row has that type and number.
    return {QStringLiteral(
                "select t.GUID,t.LPUNPP,t.RTYPE,t.VPOLIS,t.SPOLIS,t.NPOLIS,t.FAM,t.IM,t.OT,t.W,t.DR "
                ",N_AT,t.D_AT,t.cmt,t.STATUS,t.FILENAME,t.NUMEXPORT,t.DATEINS,t.DATEOPER,f.docname_s "
                ",t.sectype_id,t.idsect,%1 age ,case when t.idsect is not null then st.nameshort||' № '||t.idsect "
                "end||' (ВК:'||trim(case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else "
                "'Неизв!' end)||')' stname ,case t.w when 0 then 'Ж' else 'М' end wname ,case t.rtype when 1 then 'П' "
                "when 2 then 'О' end rtypename ,case t.rtype when 2 then '$025654D5' end colorbrush_rtypename ,case "
                "t.status when 0 then 'clYellow' else 'clMoneyGreen' end colorbrush_status ,case when t.idsect is null "
                "then 'clSkyBlue' when not exists (select * from ma_sector s where s.lpunpp=t.lpunpp and "
                "s.sectype_id=t.sectype_id and s.idsect=t.idsect) then 'clBlue' end colorbrush_stname ,case when "
                "s.atp is not null and ((%1>=18 and s.atp=1) or (%1<18 and s.atp=0)) then '$026464E9' end "
                "colorbrush_age ,case when s.doct_ss is null then '' else (select d.dlabel from ma_doct_v d where "
                "d.lpunpp=s.lpunpp and d.ss=s.doct_ss) end doct_name ,s.dept_id from ma_appl t left join ff_f008 f on "
                "t.vpolis=f.iddoc left join ma_sectype st on st.sectype_id=t.sectype_id left join ma_sector s on "
                "s.lpunpp=t.lpunpp and s.sectype_id=t.sectype_id and s.idsect=t.idsect where t.lpunpp=:lpunpp")
                .arg(age),
            {{QStringLiteral("lpunpp"), lpuCode}}};
}

QStringList FilterFields()
{
    // The tagged first entry gives the three name columns inside a single filter choice.
    return {QStringLiteral("<F1>t.fam</F1><F2>t.im</F2><F3>t.ot</F3>"), QStringLiteral("t.npolis"),
            QStringLiteral("t.d_at"), QStringLiteral("t.guid")};
}

QList<QPair<QString, TGridSql>> Conditions(const TFilter &filter)
{
    QList<QPair<QString, TGridSql>> conditions;
    // Every name is appended whether or not its value is set; the returned list keeps this order
    // of appends.
    conditions.append({QStringLiteral("status"), Equal("t.status", "af_status", filter.Status)});
    conditions.append({QStringLiteral("type"), Equal("t.rtype", "af_rtype", filter.Type)});
    // The bound text is not upper-cased here, so the caller's File must already be upper case to
    // match upper(t.filename).
    conditions.append({QStringLiteral("file"),
                       filter.File.isEmpty()
                           ? TGridSql()
                           : TGridSql{QStringLiteral(" and upper(t.filename)=cast(:af_filename as varchar(1000))"),
                                      {{QStringLiteral("af_filename"), filter.File}}}});
    // The range is half-open with EndNext as its upper bound. A period of a whole month binds its
    // first day and the first day of the next month, so any time on the last day still matches.
    conditions.append(
        {QStringLiteral("date"), filter.Date.IsEmpty()
                                     ? TGridSql()
                                     : TGridSql{QStringLiteral(" and t.d_at>=:af_date_from and t.d_at<:af_date_to"),
                                                {{QStringLiteral("af_date_from"), filter.Date.Begin},
                                                 {QStringLiteral("af_date_to"), filter.Date.EndNext}}}});
    conditions.append({QStringLiteral("sectortype"), Equal("t.sectype_id", "af_sectype_id", filter.SectorType)});
    conditions.append({QStringLiteral("sectornumber"), Equal("t.idsect", "af_idsect", filter.SectorNumber)});
    // The statement declares a backslash as the escape character of the bound pattern, so an
    // escaped wildcard in it is matched as an ordinary character.
    conditions.append(
        {QStringLiteral("note"),
         filter.Note.isEmpty()
             ? TGridSql()
             : TGridSql{QStringLiteral(" and upper(t.cmt) like cast(:af_cmt as varchar(1000)) escape '\\'"),
                        {{QStringLiteral("af_cmt"), SqlLiteral::LikeContaining({filter.Note})}}}});
    // Value 1 treats a null, zero or negative type or number as "no sector". Value 2 takes a
    // positive number with no matching ma_sector row. Every other value, 0 included, gives an
    // empty fragment.
    conditions.append(
        {QStringLiteral("sector"),
         filter.Sector == 1
             ? TGridSql{QStringLiteral(" and (coalesce(t.sectype_id,0)<=0 or coalesce(t.idsect,0)<=0)"), {}}
         : filter.Sector == 2
             ? TGridSql{QStringLiteral(" and coalesce(t.idsect,0)>0 and not exists (select * from ma_sector s where "
                                       "s.lpunpp=t.lpunpp and s.sectype_id=t.sectype_id and s.idsect=t.idsect)"),
                        {}}
             : TGridSql()});
    return conditions;
}

// A failed statement and an empty result both copy the connection's error text into error. A
// thrown exception puts its own text there instead. All three cases return -1.
int SectorCount(TClassConnectionBase &connection, int lpuCode, QString &error)
{
    try {
        if (connection.ExecuteParams({lpuCode}, {QStringLiteral("lpunpp")},
                                     QStringLiteral("select count(*) from ma_sector where lpunpp=:lpunpp")) &&
            connection.DataSet() && !connection.DataSet()->IsEmpty())
            return connection.GetFieldValue(0).toInt();
        error = connection.Errors().GetText();
    } catch (const std::exception &e) {
        error = ExceptionText(e);
    }
    return -1;
}

// There is no try block here, and a failed statement gives the same empty text as an unknown code.
QString LpuName(TClassConnectionBase &connection, int npp)
{
    if (connection.ExecuteParams({npp}, {QStringLiteral("npp")},
                                 QStringLiteral("select name from lpu where npp=:npp")) &&
        connection.DataSet() && !connection.DataSet()->IsEmpty())
        return connection.GetFieldValue(0).toString();
    return QString();
}

// The parent name and ", " are joined before coalesce, so an institution with no parent row still
// yields its own name. A parent named A and a name B give "A, B".
QString LpuNameWithTerritory(TClassConnectionBase &connection, int npp)
{
    if (connection.ExecuteParams({npp}, {QStringLiteral("npp")},
                                 QStringLiteral("select coalesce((select t2.name from lpu t2 where "
                                                "t2.npp=t.nppprev)||', ','')||t.name from lpu t where t.npp=:npp")) &&
        connection.DataSet() && !connection.DataSet()->IsEmpty())
        return connection.GetFieldValue(0).toString();
    return QString();
}

} // namespace ApplList
