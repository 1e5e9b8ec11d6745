/* Address rows of one institution that overlap within one age category.
   The wider row of a pair is side 1. Kinds (lvl):
     1 the same house in two sectors;
     2 the same whole street in two sectors;
     3 a whole street and a house on it (in the same sector or another);
     4 the same whole settlement in two sectors;
     5 a whole settlement and any other row of it (same sector or another).
   Every join is an equality on a prefix of ma_addr_place, so the work grows
   with the rows and the overlaps found, never with rows times rows. Pairs of
   equal rows are ordered by sector GUID so that each is listed once. */
create view ma_cscross_v (lpunpp, lvl, lvlname, stype, id, atp, cid, sid, hs, ihs,
                          stype2, id2, atp2, cid2, sid2, hs2, ihs2, umode) as
select s.lpunpp,
       case when a.house <> 0 then 1 when a.street_id <> '0000' then 2 else 4 end,
       cast(trim(case when a.house <> 0 then 'Дом указан в нескольких участках'
                 when a.street_id <> '0000' then 'Улица целиком в нескольких участках'
                 else 'Населенный пункт целиком в нескольких участках' end) as varchar(60)),
       s.sectype_id, s.idsect, s.atp, a.city_id, a.street_id, a.house, a.ind_house,
       s2.sectype_id, s2.idsect, s2.atp, b.city_id, b.street_id, b.house, b.ind_house,
       coalesce(s.umode, 0)
from ma_addr a
join ma_sector s on s.guid = a.guid
join ma_addr b on b.lpunpp = a.lpunpp and b.city_id = a.city_id
              and b.street_id = a.street_id and b.house = a.house
              and b.ind_house = a.ind_house
              -- "|| ''" keeps the engine off the primary key here, from
              -- either side: a range scan of it per row would make the view
              -- quadratic.
              and b.guid || '' > a.guid || ''
join ma_sector s2 on s2.guid = b.guid and s2.atp = s.atp
union all
select s.lpunpp, 3,
       cast('Улица целиком и дома на ней' as varchar(60)),
       s.sectype_id, s.idsect, s.atp, a.city_id, a.street_id, a.house, a.ind_house,
       s2.sectype_id, s2.idsect, s2.atp, b.city_id, b.street_id, b.house, b.ind_house,
       coalesce(s.umode, 0)
from ma_addr a
join ma_sector s on s.guid = a.guid
join ma_addr b on b.lpunpp = a.lpunpp and b.city_id = a.city_id
              and b.street_id = a.street_id and b.house <> 0
join ma_sector s2 on s2.guid = b.guid and s2.atp = s.atp
where a.house = 0 and a.street_id <> '0000'
union all
select s.lpunpp, 5,
       cast('Населенный пункт целиком и адреса в нем' as varchar(60)),
       s.sectype_id, s.idsect, s.atp, a.city_id, a.street_id, a.house, a.ind_house,
       s2.sectype_id, s2.idsect, s2.atp, b.city_id, b.street_id, b.house, b.ind_house,
       coalesce(s.umode, 0)
from ma_addr a
join ma_sector s on s.guid = a.guid
join ma_addr b on b.lpunpp = a.lpunpp and b.city_id = a.city_id
              and (b.street_id <> '0000' or b.house <> 0)
join ma_sector s2 on s2.guid = b.guid and s2.atp = s.atp
where a.house = 0 and a.street_id = '0000';

/* Sector addresses on a settlement or street that the classifier no longer
   holds or has marked deleted; one row per sector and settlement or street,
   the first finding counting (settlement before street, missing before
   deleted). */
create view ma_csdel_v (lpunpp, lvl, lvlname, stype, id, atp, city_id, street_id, umode) as
select x.lpunpp, x.lvl,
       cast(trim(case x.lvl when 1 then 'Населенный пункт отсутствует в справочнике'
                       when 2 then 'Населенный пункт удален из справочника'
                       when 3 then 'Улица отсутствует в справочнике'
                       else 'Улица удалена из справочника' end) as varchar(60)),
       x.stype, x.id, x.atp, x.city_id, x.street_id, x.umode
from (select s.lpunpp,
             case when c.city_id is null then 1
                  when c.datedel is not null then 2
                  when a.street_id <> '0000' and st.city_id is null then 3
                  when a.street_id <> '0000' and st.datedel is not null then 4
             end lvl,
             s.sectype_id stype, s.idsect id, s.atp, a.city_id, a.street_id,
             coalesce(s.umode, 0) umode
      from ma_addr a
      join ma_sector s on s.guid = a.guid
      left join city c on c.city_id = a.city_id
      left join street st on st.city_id = a.city_id and st.street_id = a.street_id) x
where x.lvl is not null
group by x.lpunpp, x.lvl, x.stype, x.id, x.atp, x.city_id, x.street_id, x.umode;
