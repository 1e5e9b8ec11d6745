/*
 * Builds the two sector lists of the merge window. One reads the database tables; the other reads
 * the tmp_ scratch tables filled from the file. Both statements contain the literal Marker() text
 * between the institution condition and the group by, and the caller puts the lists' conditions in
 * its place. Both are grouped statements, so every expression selected outside an aggregate, the
 * age-category case included, is repeated in the group by.
 */
#include "domain/lists/MergeListsUnit.h"

namespace MergeLists {

namespace {

// Used twice in each statement: once as the selected atpname and once as the last group-by
// expression, which the grouping requires.
const QString kAtpName = QStringLiteral("case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else "
                                        "'!Ошибка!' end");

} // namespace

QString Marker()
{
    // This must stay equal to the ":wherereplace:" text inside both statements, or the marker is
    // not found.
    return QStringLiteral(":wherereplace:");
}

TGridSql DatabaseSectors(int lpuCode)
{
    // The address count counts distinct joined city, street, house and building values. Several
    // address rows for the same house therefore count once. A doctor missing from ma_doct_v shows
    // as "[ss]".
    return {QStringLiteral("select s.guid, st.name, s.idsect, s.namesect, s.dateoper ,(select count(distinct "
                           "sa.city_id||sa.street_id||'_'||cast(sa.house as varchar(5))||'_'||sa.ind_house) from "
                           "ma_addr sa where s.guid=sa.guid) cnt_addr ,coalesce(d.dlabel,'['||s.doct_ss||']') "
                           "doct_name, s.dept_id ,") +
                kAtpName +
                QStringLiteral(" atpname from ma_sector s join ma_sectype st on st.sectype_id=s.sectype_id left join "
                               "ma_doct_v d on s.lpunpp=d.lpunpp and s.doct_ss=d.ss where s.lpunpp=:lpunpp "
                               ":wherereplace: group by s.guid,st.name,s.idsect,s.namesect,d.dlabel,s.doct_ss,"
                               "s.dept_id,s.dateoper         ,") +
                kAtpName,
            {{QStringLiteral("lpunpp"), lpuCode}}};
}

TGridSql FileSectors(int lpuCode)
{
    // bload 1 gives "Да" and a money-green row, bload -1 a red one, and toguid '1' navy text. The
    // doctor is built from the surname and the first letters of the first name and patronymic,
    // then " [ss]". Without a tmp_ma_doct row, the trimmed null turns into an empty text, leaving
    // " [ss]".
    return {
        QStringLiteral("select trim(case when s.bload=1 then 'Да' else 'Нет' end) bloadname ,case when s.bload=1 then "
                       "'clMoneyGreen' else case when s.bload=-1 then 'clRed' end end colorbrush ,case when "
                       "s.toguid='1' then 'clNavy' end colorfont ,s.guid, st.name, s.idsect, s.namesect, "
                       "s.dateoper, s.bload, s.toguid, s.toguidname ,(select count(distinct "
                       "sa.city_id||sa.street_id||'_'||cast(sa.house as varchar(5))||'_'||sa.ind_house) from "
                       "tmp_ma_addr sa where s.guid=sa.guid) cnt_addr ,coalesce(trim(d.fam||' '||left(d.im,1)||' "
                       "'||coalesce(left(d.ot,1),'')),'')||' ['||s.doct_ss||']' doct_name,s.dept_id ,") +
            kAtpName +
            QStringLiteral(" atpname from tmp_ma_sector s join ma_sectype st on st.sectype_id=s.sectype_id left "
                           "join tmp_ma_doct d on s.lpunpp=d.lpunpp and s.doct_ss=d.ss where s.lpunpp=:lpunpp "
                           ":wherereplace: group by s.guid, st.name, s.idsect, s.namesect,d.fam,d.im,d.ot,"
                           "s.doct_ss,s.dept_id, s.dateoper, s.bload, s.toguid, s.toguidname         ,") +
            kAtpName,
        {{QStringLiteral("lpunpp"), lpuCode}}};
}

} // namespace MergeLists
