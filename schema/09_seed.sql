/* Sector types come with the database; the structure version row is written
   by the build from the program version. */
insert into ma_sectype (sectype_id, name, nameshort) values (1, 'Терапевтический', 'Тер');
insert into ma_sectype (sectype_id, name, nameshort) values (2, 'Педиатрический', 'Пед');
insert into ma_sectype (sectype_id, name, nameshort) values (3, 'Врач общей практики', 'ВОП');
insert into ma_sectype (sectype_id, name, nameshort) values (4, 'Семейный врач', 'Сем вр');
insert into ma_sectype (sectype_id, name, nameshort) values (5, 'Комплексный терапевтический участок', 'Компл уч');
insert into ma_sectype (sectype_id, name, nameshort) values (6, 'Участок в другой ЛПУ', 'Уч др ЛПУ');
