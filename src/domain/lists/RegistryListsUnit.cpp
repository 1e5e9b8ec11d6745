/*
 * Gives the list statements of an institution's departments, doctors and sectors. Each ends in
 * "where t.lpunpp=:lpunpp", so the quick filter and SectorsOfType append " and" fragments after
 * it. The filter fields are column expressions in the registry's order of choices. Surname and
 * sector name are wrapped in upper(), so they are compared in upper case.
 */
#include "domain/lists/RegistryListsUnit.h"

namespace RegistryLists {

TGridSql Departments(int lpuCode)
{
    // cnt_sect counts, per department row, the sectors with the same institution and department
    // code.
    return {QStringLiteral("select t.lpunpp,t.dept_id, t.name, t.dateins,t.dateoper ,(select count(*) from ma_sector s "
                           "where s.lpunpp=t.lpunpp and s.dept_id=t.dept_id) cnt_sect from ma_dept t where "
                           "t.lpunpp=:lpunpp"),
            {{QStringLiteral("lpunpp"), lpuCode}}};
}

QStringList DepartmentFilterFields()
{
    return {QStringLiteral("t.dept_id"), QStringLiteral("t.name")};
}

TGridSql Doctors(int lpuCode)
{
    // Only kval 1 is named a doctor; every other value, null included, gets the other label. Only
    // kval 2 is coloured.
    return {QStringLiteral("select t.lpunpp,t.ss, t.fam, t.im, t.ot, t.dr, t.kval, t.dateins,t.dateoper ,case when "
                           "t.kval=1 then 'Врач' else 'Фельдшер' end kvalname ,(select count(*) from ma_sector s where "
                           "s.lpunpp=t.lpunpp and s.doct_ss=t.ss) cnt_sect ,case when t.kval=2 then 'clSkyBlue' end "
                           "colorbrush_kvalname from ma_doct t where t.lpunpp=:lpunpp"),
            {{QStringLiteral("lpunpp"), lpuCode}}};
}

QStringList DoctorFilterFields()
{
    return {QStringLiteral("upper(t.fam)"), QStringLiteral("t.ss")};
}

QString DoctorOrder()
{
    // Surname, first name, patronymic, then birth date, which keeps namesakes in a fixed order.
    return QStringLiteral("t.fam,t.im,t.ot,t.dr");
}

// The address count reads ma_addr through the leading column of its primary
// key (guid), one index range per sector shown.
TGridSql Sectors(int lpuCode)
{
    // A doctor missing from ma_doct_v shows as "[doct_ss]", and an atp other than 0, 1 or 2 shows
    // an error text.
    return {QStringLiteral(
                "select t.guid, t.idsect, t.atp, t.namesect, t.defsect, t.lpunpp, t.sectype_id, st.name as "
                "namesectype, t.numexport, t.dateexport, t.dateins, t.dateoper, t.oper_id, r.name as opername, "
                "t.doct_ss, t.dept_id, coalesce(d.dlabel, '[' || t.doct_ss || ']') as doct_name, d.kvalname as "
                "doct_kval, (select count(*) from ma_addr a where a.guid=t.guid) as cnt_addr, case t.atp when 0 then "
                "'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end as atpname from ma_sector t left "
                "join ma_sectype st on st.sectype_id=t.sectype_id left join oper r on r.oper_id=t.oper_id left join "
                "ma_doct_v d on d.lpunpp=t.lpunpp and d.ss=t.doct_ss where t.lpunpp=:lpunpp"),
            {{QStringLiteral("lpunpp"), lpuCode}}};
}

QStringList SectorFilterFields()
{
    return {QStringLiteral("t.idsect"), QStringLiteral("upper(t.namesect)"), QStringLiteral("t.guid")};
}

QString SectorOrder()
{
    // By type first, then by number within a type.
    return QStringLiteral("t.sectype_id,t.idsect");
}

TGridSql SectorsOfType(int sectypeId)
{
    // Appended after the institution condition; its own parameter name keeps it apart from lpunpp.
    return {QStringLiteral(" and t.sectype_id=:sectype_id"), {{QStringLiteral("sectype_id"), sectypeId}}};
}

} // namespace RegistryLists
