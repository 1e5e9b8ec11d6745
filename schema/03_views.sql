/* Institutions with the name of their territory: the entry that nppprev2
   points to. */
create view lpu_v (npp, nppprev, nppprev2, name, nameshort, namefull,
                   terrname, terrname_, okato, okpo, foms, master, nor_pay,
                   ogrn, addr, phone, skor_mp, date_end) as
select l.npp, l.nppprev, l.nppprev2, l.name, l.nameshort, l.namefull,
       t.name, t.name, l.okato, l.okpo, l.fomc, l.master, l.nor_pay,
       l.ogrn, l.adress, l.phone, l.skor_mp, l.date_end
from lpu l
left join lpu t on t.npp = l.nppprev2;

/* Territories by the first five digits of their OKATO code. A territory is an
   entry that other entries name as their territory (nppprev2). One row per
   prefix, so that joining an institution on it never doubles the institution;
   codes that do not start with five digits are left out rather than failing
   the cast. */
create view terrokato_v (terr_id, okatosubtr) as
select min(t.npp), cast(substring(t.okato from 1 for 5) as integer)
from lpu t
where t.okato similar to '[0-9]{5}%'
  and exists (select * from lpu c where c.nppprev2 = t.npp)
group by cast(substring(t.okato from 1 for 5) as integer);

/* Sector doctors with the label the screens show: surname, initials and the
   insurance number. */
create view ma_doct_v (lpunpp, ss, fam, im, ot, dr, kval, dlabel, kvalname) as
select d.lpunpp, d.ss, d.fam, d.im, d.ot, d.dr, d.kval,
       cast(trim(d.fam || ' ' || left(d.im, 1) || ' ' || coalesce(left(d.ot, 1), ''))
            || ' [' || d.ss || '].' as varchar(70)),
       cast(trim(case d.kval when 1 then 'Врач' when 2 then 'Фельдшер' end) as varchar(20))
from ma_doct d;
