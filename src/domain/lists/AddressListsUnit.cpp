/*
 * Builds the statement texts and filter conditions of a sector's address lists. Each condition is
 * a TGridSql holding a fragment that starts with " and", together with its named values. Houses
 * ends in "where 1=1", so conditions can follow it directly. Streets and Settlements carry
 * Marker() ahead of their group by, and that is where the conditions go. A condition that has no
 * valid value becomes " and 1<>1", which empties the list rather than dropping the filter.
 */
#include "domain/lists/AddressListsUnit.h"

#include "domain/SqlLiteralUnit.h"

namespace AddressLists {

QString Marker()
{
    return QStringLiteral(":wherereplace:");
}

TGridSql Houses()
{
    // A row with house 0 (a whole street) gets the colour name clMoneyGreen. atp 0, 1 and 2 read
    // as adult, child and both, and any other value reads as the error mark. When the left join
    // finds no doctor, the name falls back to doct_ss in brackets.
    return {QStringLiteral(
                "select sa.guid guid, s.idsect idsect, st.nameshort sectype, sa.city_id, sa.street_id, sa.house, "
                "sa.ind_house,sa.dateins,sa.dateoper,sa.oper_id ,sa.city_id||sa.street_id code,s.atp ,case s.atp when "
                "0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end atpname ,case when "
                "sa.house=0 then 'clMoneyGreen' end colorbrush ,(select p.saddrpart from "
                "getaddrpart(1,sa.city_id,sa.street_id) p) region ,(select p.saddrpart from "
                "getaddrpart(2,sa.city_id,sa.street_id) p) raion ,(select p.saddrpart from "
                "getaddrpart(3,sa.city_id,sa.street_id) p) city ,(select p.saddrpart from "
                "getaddrpart(4,sa.city_id,sa.street_id) p) village ,(select p.saddrpart from "
                "getaddrpart(5,sa.city_id,sa.street_id) p) street ,(select saddr from "
                "getaddr2(sa.city_id,sa.street_id,sa.house,sa.ind_house)) addr ,coalesce(d.dlabel,'['||s.doct_ss||']') "
                "doct_name, s.dept_id from ma_addr sa  join ma_sector s on s.guid=sa.guid join ma_sectype st on "
                "s.sectype_id=st.sectype_id left join ma_doct_v d on d.lpunpp=s.lpunpp and d.ss=s.doct_ss where 1=1"),
            {}};
}

TGridSql Streets()
{
    // Settlement rows (street_id "0000") are left out. cntzero counts whole-street rows, and
    // colorbrush_cntall turns clRed when a street mixes a whole-street row with house rows; for
    // example, cntall 3 with cntzero 1.
    return {QStringLiteral(
                "select sa.guid guid, s.atp,s.idsect idsect, st.nameshort sectype, sa.city_id, sa.street_id, "
                "sa.city_id||sa.street_id code ,count(*) cntall,sum(case when sa.house=0 then 1 else 0 end) cntzero "
                ",case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end atpname "
                ",case when sum(case when sa.house=0 then 1 else 0 end)>0 then 'clMoneyGreen' end colorbrush ,case "
                "when sum(case when sa.house=0 then 1 else 0 end)>0 and sum(case when sa.house=0 then 1 else 0 "
                "end)<>count(*) then 'clRed' end colorbrush_cntall ,(select p.saddrpart from "
                "getaddrpart(1,sa.city_id,sa.street_id) p) region ,(select p.saddrpart from "
                "getaddrpart(2,sa.city_id,sa.street_id) p) raion ,(select p.saddrpart from "
                "getaddrpart(3,sa.city_id,sa.street_id) p) city ,(select p.saddrpart from "
                "getaddrpart(4,sa.city_id,sa.street_id) p) village ,(select p.saddrpart from "
                "getaddrpart(5,sa.city_id,sa.street_id) p) street ,coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, "
                "s.dept_id from ma_addr sa join ma_sector s on s.guid=sa.guid join ma_sectype st on "
                "s.sectype_id=st.sectype_id left join ma_doct_v d on d.lpunpp=s.lpunpp and d.ss=s.doct_ss where "
                "sa.street_id<>'0000' :wherereplace: group by sa.guid,s.idsect,st.nameshort,s.atp,case s.atp when 0 "
                "then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' "
                "end,sa.city_id,sa.street_id,d.dlabel,s.doct_ss,s.dept_id"),
            {}};
}

// The parts of the place are looked up without the street, which the lines
// are not grouped by (the server refuses a column outside the grouping even
// where it cannot change the result).
TGridSql Settlements()
{
    // Keeps city codes whose three characters from position 9 are not "000". Here cntzero counts
    // only rows with street "0000" and house 0, so a settlement held whole alongside street or
    // house rows shows clRed.
    return {QStringLiteral(
                "select sa.guid guid, s.idsect idsect,s.atp, st.nameshort sectype, sa.city_id, sa.city_id||'0000' "
                "code,'0000' street_id ,count(*) cntall,sum(case when (sa.house=0) and (sa.street_id='0000') then 1 "
                "else 0 end) cntzero ,case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else "
                "'!Ошибка!' end atpname ,case when sum(case when sa.house=0 and sa.street_id='0000' then 1 else 0 "
                "end)>0 then 'clMoneyGreen' end colorbrush ,case when sum(case when sa.house=0 and sa.street_id='0000' "
                "then 1 else 0 end)>0 and sum(case when sa.house=0 and sa.street_id='0000' then 1 else 0 "
                "end)<>count(*) then 'clRed' end colorbrush_cntall ,(select p.saddrpart from "
                "getaddrpart(1,sa.city_id,'0000') p) region ,(select p.saddrpart from getaddrpart(2,sa.city_id,'0000') "
                "p) raion ,(select p.saddrpart from getaddrpart(3,sa.city_id,'0000') p) city ,(select p.saddrpart from "
                "getaddrpart(4,sa.city_id,'0000') p) village ,coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, "
                "s.dept_id from ma_addr sa join ma_sector s on s.guid=sa.guid join ma_sectype st on "
                "s.sectype_id=st.sectype_id left join ma_doct_v d on d.lpunpp=s.lpunpp and d.ss=s.doct_ss where "
                "substring(sa.city_id from 9 for 3)<>'000' :wherereplace: group by "
                "sa.guid,s.idsect,s.atp,st.nameshort,case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр "
                "и дет' else '!Ошибка!' end,sa.city_id,d.dlabel,s.doct_ss,s.dept_id"),
            {}};
}

TGridSql OfInstitution(int lpuCode)
{
    // Code 0 yields a condition that is always false. With no institution the list is empty, not
    // every institution's rows.
    if (lpuCode == 0)
        return {QStringLiteral(" and 1<>1"), {}};
    return {QStringLiteral(" and s.lpunpp=:af_lpunpp"), {{QStringLiteral("af_lpunpp"), lpuCode}}};
}

TGridSql OfSector(const QString &guid)
{
    // A malformed guid is never bound. For example, "abc" fails IsGuid and gives " and 1<>1", so
    // the list shows nothing.
    if (!SqlLiteral::IsGuid(guid))
        return {QStringLiteral(" and 1<>1"), {}};
    return {QStringLiteral(" and s.guid=:af_guid"), {{QStringLiteral("af_guid"), guid}}};
}

TGridSql HousesFrom(int house)
{
    // Both bounds are inclusive: HousesFrom(5) together with HousesTo(5) keep house 5 only.
    // Whole-street rows have house 0, so any lower bound above 0 drops them.
    return {QStringLiteral(" and sa.house>=:af_house_from"), {{QStringLiteral("af_house_from"), house}}};
}

TGridSql HousesTo(int house)
{
    return {QStringLiteral(" and sa.house<=:af_house_to"), {{QStringLiteral("af_house_to"), house}}};
}

TGridSql WithHouseIndex(const QString &index)
{
    // Wider than the column: a longer text is compared (and differs), where
    // the engine would refuse it as a parameter of the column's own size.
    return {QStringLiteral(" and sa.ind_house=cast(:af_ind_house as varchar(255))"),
            {{QStringLiteral("af_ind_house"), index}}};
}

QStringList FilterFields(const QString &codeField)
{
    // Parts 2 to 5 are upper-cased, and part 1 is not among the fields. The last field is the bare
    // alias "sa".
    const QString part = QStringLiteral("upper((select p.saddrpart from getaddrpart(%1,sa.city_id,sa.street_id) p))");
    return {codeField, part.arg(2), part.arg(3), part.arg(4), part.arg(5), QStringLiteral("sa")};
}

QString StreetCode()
{
    // city_id followed by street_id, the same expression as the code column of the houses and
    // streets lists.
    return QStringLiteral("sa.city_id||sa.street_id");
}

QString SettlementCode()
{
    // Settlements are grouped by city_id alone, so their code is city_id without the "0000" that
    // the settlements list appends for display.
    return QStringLiteral("sa.city_id");
}

QString DeleteHouseStatement()
{
    // All five key fields must match, ind_house included, so deleting house 12 with an empty index
    // leaves "12 А" in place.
    return QStringLiteral("delete from ma_addr where guid=:guid and city_id=:city_id and street_id=:street_id and "
                          "house=:house and ind_house=:ind_house");
}

} // namespace AddressLists
