/* Working tables of the institutions. No foreign keys on purpose: a sector's
   GUID is rewritten before its address rows follow it, merges load sectors
   and addresses in separate steps, and orphaned rows are cleaned up
   explicitly; the checks before export report missing doctors and
   departments instead of the engine refusing them. */

create table ma_sector (
  guid       varchar(38) not null,
  lpunpp     integer not null,
  idsect     integer not null,
  namesect   varchar(30) not null,
  sectype_id smallint not null,
  atp        smallint not null,
  defsect    varchar(100),
  doct_ss    varchar(11),
  dept_id    varchar(8),
  numexport  integer default 0,
  dateexport timestamp,
  dateins    timestamp,
  dateoper   timestamp,
  oper_id    integer,
  umode      smallint default 0,
  constraint pk_ma_sector primary key (guid),
  constraint uq_ma_sector_number unique (lpunpp, sectype_id, idsect)
);

create table ma_doct (
  lpunpp   integer not null,
  ss       varchar(11) not null,
  fam      varchar(40) not null,
  im       varchar(40) not null,
  ot       varchar(40),
  dr       date not null,
  kval     smallint not null,
  dateins  timestamp,
  dateoper timestamp,
  umode    smallint default 0,
  constraint pk_ma_doct primary key (lpunpp, ss)
);

create table ma_dept (
  lpunpp   integer not null,
  dept_id  varchar(8) not null,
  name     varchar(80) not null,
  dateins  timestamp,
  dateoper timestamp,
  umode    smallint default 0,
  constraint pk_ma_dept primary key (lpunpp, dept_id)
);

create table ma_addr (
  guid      varchar(38) not null,
  lpunpp    integer not null,
  city_id   varchar(11) not null,
  street_id varchar(4) not null,
  house     numeric(5,0) not null,
  ind_house varchar(3) not null,
  dateins   timestamp,
  dateoper  timestamp,
  oper_id   integer,
  constraint pk_ma_addr primary key (guid, city_id, street_id, house, ind_house)
);
-- Every overlap search walks one institution by settlement, street and house;
-- shorter prefixes serve the whole-street and whole-settlement lookups.
create index ma_addr_place on ma_addr (lpunpp, city_id, street_id, house);

create table ma_appl (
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
  filename   varchar(255),
  numexport  integer default 0 not null,
  sectype_id smallint,
  idsect     integer,
  cmt        varchar(100),
  dateins    timestamp,
  dateoper   timestamp,
  constraint pk_ma_appl primary key (guid)
);
create index ma_appl_status on ma_appl (lpunpp, status);
-- A merged application replaces the stored one of the same policy or person.
create index ma_appl_policy on ma_appl (lpunpp, npolis);
create index ma_appl_person on ma_appl (lpunpp, fam, im, dr);
