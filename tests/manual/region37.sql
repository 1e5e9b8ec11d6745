/* Reference rows of an invented region 37 and a few working rows, for
   looking at the main window by hand (show_main, or an installed program
   folder while the program is not running):

     isql-fb -q -user SYSDBA -ch UTF8 -i tests/manual/region37.sql ~/Quorvanel/quorvanel.gdb

   Institutions 5 and 7 are fund holders, 12 is not. Institution 5 has one
   department, one doctor and sector 2 (adults), which already serves some
   houses of Мира ул and Садовая ул whole.

   The text is UTF-8: -ch UTF8 gives the connection that character set
   before it is made; a "set names" in the script would only reach a
   later connection, and the names would be stored as mojibake. */

insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master,adress)
  values (5,0,0,'ОБУЗ Городская поликлиника № 5','ГП 5',1,1,'г. Иваново, ул. Ленина, 10');
insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master,adress)
  values (7,0,0,'ОБУЗ Кварсельская центральная районная больница','Кварсельская ЦРБ',1,1,'с. Луговое, ул. Центральная, 1');
insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master,adress)
  values (12,0,0,'Фельдшерско-акушерский пункт д. Сосновка','ФАП Сосновка',1,0,'д. Сосновка');

insert into city (city_id,name,sokr) values ('37000000000','Ивановская','обл');
insert into city (city_id,name,sokr) values ('37000001000','Иваново','г');
insert into city (city_id,name,sokr) values ('37001000000','Кварсельский','р-н');
insert into city (city_id,name,sokr) values ('37001000003','Луговое','с');
insert into city (city_id,name,sokr) values ('37001000007','Сосновка','д');
insert into city (city_id,name,sokr) values ('37002000000','Заречный','р-н');
insert into city (city_id,name,sokr) values ('37002000004','Березовка','д');

insert into street (city_id,street_id,name,sokr,street_npp) values ('37000001000','0001','Ленина','ул',1);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37000001000','0002','Садовая','ул',2);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37000001000','0004','Мира','ул',4);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37000001000','0005','8 Марта','ул',5);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37000001000','0006','Парковая','ул',6);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37000001000','0007','Лесная','ул',7);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37001000003','0001','Центральная','ул',1);
insert into street (city_id,street_id,name,sokr,street_npp) values ('37001000003','0002','Полевая','ул',2);

insert into ma_dept (lpunpp,dept_id,name,dateins) values (5,'1','Основное подразделение',current_timestamp);
insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins)
  values (5,'11223344595','ПЕТРОВА','АННА','СЕРГЕЕВНА','1975-03-02',1,current_timestamp);
insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,dept_id,dateins,oper_id)
  values ('{5EC70000-0000-0000-0000-000000000002}',5,2,'Участок 2',1,0,'11223344595','1',current_timestamp,1);
insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,dateoper,oper_id)
  values ('{5EC70000-0000-0000-0000-000000000002}',5,'37000001000','0004',3,'',current_timestamp,current_timestamp,1);
insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,dateoper,oper_id)
  values ('{5EC70000-0000-0000-0000-000000000002}',5,'37000001000','0004',5,'',current_timestamp,current_timestamp,1);
insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins,dateoper,oper_id)
  values ('{5EC70000-0000-0000-0000-000000000002}',5,'37000001000','0002',0,'',current_timestamp,current_timestamp,1);
commit;
