/* Reference tables: the database's own settings, and the fund's classifiers of
   institutions, settlements and streets, replaced whole by reference loading.
   Reference dates come from DBF date fields, so they are plain dates. */

create table dbset (
  name     varchar(40) not null,
  val_str  varchar(250),
  constraint pk_dbset primary key (name)
);

create table lpu (
  npp       integer not null,
  nppprev   integer,
  nppprev2  integer,
  name      varchar(254),
  nameshort varchar(120),
  namefull  varchar(500),
  okato     varchar(11),
  okpo      varchar(14),
  ogrn      varchar(15),
  fomc      smallint,
  master    smallint,
  nor_pay   integer,
  adress    varchar(254),
  phone     varchar(100),
  skor_mp   smallint,
  date_end  date,
  -- The institution search names the address column addr, as the view does;
  -- the loaded column keeps the fund's spelling.
  addr      computed by (adress),
  constraint pk_lpu primary key (npp)
);
create index lpu_nppprev on lpu (nppprev);
create index lpu_nppprev2 on lpu (nppprev2);

create table city (
  city_id   varchar(11) not null,
  name      varchar(40),
  sokr      varchar(10),
  indx      varchar(6),
  okato     varchar(11),
  dateins   date,
  dateoper  date,
  datedel   date,
  constraint pk_city primary key (city_id)
);

create table street (
  city_id    varchar(11) not null,
  street_id  varchar(4) not null,
  name       varchar(40),
  sokr       varchar(10),
  indx       varchar(6),
  street_npp integer,
  city_idm   varchar(11),
  street_idm varchar(4),
  dateins    date,
  dateoper   date,
  datedel    date,
  constraint pk_street primary key (city_id, street_id)
);

create table ma_sectype (
  sectype_id smallint not null,
  name       varchar(60) not null,
  nameshort  varchar(20),
  constraint pk_ma_sectype primary key (sectype_id)
);

create table ff_f008 (
  iddoc     smallint not null,
  docname   varchar(100),
  docname_s varchar(30),
  docname_a varchar(5),
  datebeg   date,
  dateend   date,
  constraint pk_ff_f008 primary key (iddoc)
);

create table oper (
  oper_id integer not null,
  name    varchar(60),
  constraint pk_oper primary key (oper_id)
);
