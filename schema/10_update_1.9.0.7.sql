/* What version 1.9.0.7 changed in the structure.

   A file named NN_update_<version>.sql holds the structure change of one
   version. The build runs it after the scripts before it for a new
   database, and turns the update files, in name order, into the update
   script update_qv.sql the installation puts beside the program: at its
   next start a database of an earlier version runs the statements of the
   versions it lacks, each file's statements and the new structure version
   in one transaction. A later change of the structure goes into a file of
   its own version; the files before it stay as they were delivered. */

/* The scratch rows of the merges are private to the attachment that makes
   them: global temporary tables whose rows live until the attachment ends
   (a merge commits while its rows wait for the user's choice), so that any
   number of workplaces on one server merge at the same time. Earlier
   versions made ordinary tables of these names when a merge began and
   dropped them when it ended; what a killed merge left behind goes first. */

set term ^ ;

execute block as
  declare leftover varchar(63);
begin
  for select trim(rdb$relation_name) from rdb$relations
      where rdb$relation_name in ('TMP_MA_SECTOR', 'TMP_MA_DOCT', 'TMP_MA_DEPT', 'TMP_MA_ADDR', 'TMP_MA_APPL')
        and coalesce(rdb$relation_type, 0) = 0
      into :leftover
  do
    execute statement 'drop table ' || leftover;
end^

set term ; ^

create global temporary table tmp_ma_sector (
  lpunpp     integer not null,
  idsect     integer not null,
  namesect   varchar(30) not null,
  guid       varchar(38) not null,
  sectype_id smallint not null,
  defsect    varchar(100),
  doct_ss    varchar(11) not null,
  dept_id    varchar(8) not null,
  atp        smallint not null,
  dateoper   timestamp default current_timestamp,
  bload      smallint default 1 not null,
  toguid     varchar(38) default '0' not null,
  toguidname varchar(100) default 'Не будет загружен' not null
) on commit preserve rows;
-- A sector's row is switched, and its addresses counted and loaded, by its GUID.
create index tmp_ma_sector_guid on tmp_ma_sector (guid);

create global temporary table tmp_ma_doct (
  lpunpp   integer not null,
  ss       varchar(11) not null,
  fam      varchar(40) not null,
  im       varchar(40) not null,
  ot       varchar(40),
  dr       date not null,
  kval     smallint not null,
  dateoper timestamp default current_timestamp,
  bload    smallint default 1 not null
) on commit preserve rows;
create index tmp_ma_doct_ss on tmp_ma_doct (lpunpp, ss);

create global temporary table tmp_ma_dept (
  lpunpp   integer not null,
  dept_id  varchar(8) not null,
  name     varchar(80) not null,
  dateoper timestamp default current_timestamp,
  bload    smallint default 1 not null
) on commit preserve rows;
create index tmp_ma_dept_id on tmp_ma_dept (lpunpp, dept_id);

create global temporary table tmp_ma_addr (
  guid      varchar(38) not null,
  city_id   varchar(11) not null,
  street_id varchar(4) not null,
  house     numeric(5,0) not null,
  dateoper  timestamp default current_timestamp,
  ind_house varchar(3) not null
) on commit preserve rows;
create index tmp_ma_addr_guid on tmp_ma_addr (guid);

create global temporary table tmp_ma_appl (
  guid       varchar(38) not null,
  lpunpp     integer not null,
  rtype      smallint not null,
  vpolis     smallint not null,
  spolis     varchar(10),
  npolis     varchar(20) not null,
  fam        varchar(40) not null,
  im         varchar(40) not null,
  ot         varchar(40),
  w          smallint not null,
  dr         date not null,
  n_at       varchar(15),
  d_at       date not null,
  status     smallint default 0 not null,
  numexport  integer default 0 not null,
  sectype_id smallint,
  idsect     integer,
  cmt        varchar(100)
) on commit preserve rows;
/* The load replaces every stored application that an incoming one matches
   by GUID, by policy or by person: each stored row looks its match up here. */
create index tmp_ma_appl_guid on tmp_ma_appl (guid);
create index tmp_ma_appl_policy on tmp_ma_appl (lpunpp, npolis);
create index tmp_ma_appl_person on tmp_ma_appl (lpunpp, fam, im, dr);
