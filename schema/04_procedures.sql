/* Address texts built from the classifier, worded like the address entity
   does: "name abbreviation" per level, levels joined by ", ". */

set term ^ ;

/* One level of an address: 1 region, 2 district, 3 city, 4 settlement,
   5 street. Null when the level is absent from the code or not in the
   classifier. At most 50 characters, the width the reports keep a level in. */
create procedure getaddrpart (
  level integer,
  city_id varchar(11),
  street_id varchar(4))
returns (saddrpart varchar(50))
as
declare variable code varchar(11);
begin
  saddrpart = null;
  code = null;
  if (city_id is not null and char_length(city_id) = 11) then
  begin
    if (level = 1 and substring(city_id from 1 for 2) <> '00') then
      code = substring(city_id from 1 for 2) || '000000000';
    else if (level = 2 and substring(city_id from 3 for 3) <> '000') then
      code = substring(city_id from 1 for 5) || '000000';
    else if (level = 3 and substring(city_id from 6 for 3) <> '000') then
      code = substring(city_id from 1 for 8) || '000';
    else if (level = 4 and substring(city_id from 9 for 3) <> '000') then
      code = city_id;

    if (code is not null) then
      select left(c.name || ' ' || c.sokr, 50) from city c
      where c.city_id = :code
      into :saddrpart;
    else if (level = 5 and street_id is not null and street_id <> '0000') then
      select left(s.name || ' ' || s.sokr, 50) from street s
      where s.city_id = :city_id and s.street_id = :street_id
      into :saddrpart;
  end
  suspend;
end^

/* The full readable address: region, district, city, settlement and street
   that the code holds, then the house with its index. A house that is null
   or 0 (the whole street or settlement) adds nothing; a level missing from
   the classifier keeps its place with an empty name. */
create procedure getaddr2 (
  city_id varchar(11),
  street_id varchar(4),
  house integer,
  ind_house varchar(10))
returns (saddr varchar(400))
as
declare variable part varchar(60);
begin
  saddr = '';
  if (city_id is null or char_length(city_id) <> 11
      or (city_id = '00000000000' and coalesce(street_id, '0000') = '0000')) then
  begin
    suspend;
    exit;
  end

  if (substring(city_id from 1 for 2) <> '00') then
  begin
    part = '';
    select coalesce(c.name || ' ' || c.sokr, '') from city c
    where c.city_id = substring(:city_id from 1 for 2) || '000000000'
    into :part;
    saddr = saddr || part;
  end
  if (substring(city_id from 3 for 3) <> '000') then
  begin
    part = '';
    select coalesce(c.name || ' ' || c.sokr, '') from city c
    where c.city_id = substring(:city_id from 1 for 5) || '000000'
    into :part;
    saddr = saddr || ', ' || part;
  end
  if (substring(city_id from 6 for 3) <> '000') then
  begin
    part = '';
    select coalesce(c.name || ' ' || c.sokr, '') from city c
    where c.city_id = substring(:city_id from 1 for 8) || '000'
    into :part;
    saddr = saddr || ', ' || part;
  end
  if (substring(city_id from 9 for 3) <> '000') then
  begin
    part = '';
    select coalesce(c.name || ' ' || c.sokr, '') from city c
    where c.city_id = :city_id
    into :part;
    saddr = saddr || ', ' || part;
  end
  if (street_id is not null and street_id <> '0000') then
  begin
    part = '';
    select coalesce(s.name || ' ' || s.sokr, '') from street s
    where s.city_id = :city_id and s.street_id = :street_id
    into :part;
    saddr = saddr || ', ' || part;
  end
  if (house is not null and house <> 0) then
  begin
    saddr = saddr || ', дом ' || house;
    if (trim(coalesce(ind_house, '')) <> '') then
      saddr = saddr || '/' || trim(ind_house);
  end
  suspend;
end^

/* 1 when the two codes name the same street: equal codes, or one street
   merged into the other (city_idm, street_idm) in either direction. */
create procedure comparestreet (
  city_id1 varchar(11),
  street_id1 varchar(4),
  city_id2 varchar(11),
  street_id2 varchar(4))
returns (ires integer)
as
begin
  ires = 0;
  if (city_id1 is not null and street_id1 is not null
      and city_id2 is not null and street_id2 is not null) then
  begin
    if (city_id1 = city_id2 and street_id1 = street_id2) then
      ires = 1;
    else if (exists (select * from street s
                     where s.city_id = :city_id1 and s.street_id = :street_id1
                       and s.city_idm = :city_id2 and s.street_idm = :street_id2)) then
      ires = 1;
    else if (exists (select * from street s
                     where s.city_id = :city_id2 and s.street_id = :street_id2
                       and s.city_idm = :city_id1 and s.street_idm = :street_id1)) then
      ires = 1;
  end
  suspend;
end^

set term ; ^
