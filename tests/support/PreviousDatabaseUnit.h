#pragma once

// A database as the previous version of the program made it: the schema
// scripts of schema/ without the structure updates of later versions, the
// previous structure version, and the scratch tables of the merges as that
// version created them at run time (a merge that was killed left them
// behind).

#include "database/scripts/DatabaseBuilderUnit.h"
#include "support/TestPathsUnit.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

namespace PreviousDatabase {

// The structure version of the databases the previous program made.
inline QString Version()
{
    return QStringLiteral("1.9.0.6");
}

inline QList<DatabaseBuilder::TScript> Scripts()
{
    QList<DatabaseBuilder::TScript> scripts;
    const QDir schema(TestPaths::Schema());
    for (const QString &name : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (name.contains(QStringLiteral("_update_")))
            continue;
        QFile file(schema.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            scripts.append({name, QString::fromUtf8(file.readAll())});
    }
    return scripts;
}

// Makes the database at path (a file, or a server's "host/port:path").
inline bool Build(const QString &path, const QString &user, const QString &password, QString *error)
{
    return DatabaseBuilder::Build(path, user, password, Scripts(), Version(), error);
}

// A scratch table as the previous version created it, and a row of it.
struct TScratch {
    QString ddl;
    QString row;
};

// clang-format off
inline const QMap<QString, TScratch> &Scratch()
{
    static const QMap<QString, TScratch> tables = {
        {QStringLiteral("tmp_ma_sector"), {
            QStringLiteral("create table tmp_ma_sector (lpunpp integer not null, idsect integer not null, namesect varchar(30) not null, guid varchar(38) not null, sectype_id smallint not null, defsect varchar(100), doct_ss varchar(11) not null, dept_id varchar(8) not null, atp smallint not null, dateoper timestamp default current_timestamp, bload smallint default 1 not null, toguid varchar(38) default '0' not null, toguidname varchar(100) default 'Не будет загружен' not null)"),
            QStringLiteral("insert into tmp_ma_sector (lpunpp,idsect,namesect,guid,sectype_id,doct_ss,dept_id,atp) values (5,1,'ПЕРВЫЙ','{20000000-0000-0000-0000-000000000001}',1,'1','1',0)")}},
        {QStringLiteral("tmp_ma_doct"), {
            QStringLiteral("create table tmp_ma_doct (lpunpp integer not null, ss varchar(11) not null, fam varchar(40) not null, im varchar(40) not null, ot varchar(40), dr date not null, kval smallint not null, dateoper timestamp default current_timestamp, bload smallint default 1 not null)"),
            QStringLiteral("insert into tmp_ma_doct (lpunpp,ss,fam,im,dr,kval) values (5,'11122233344','ИВАНОВ','ИВАН','1970-01-01',1)")}},
        {QStringLiteral("tmp_ma_dept"), {
            QStringLiteral("create table tmp_ma_dept (lpunpp integer not null, dept_id varchar(8) not null, name varchar(80) not null, dateoper timestamp default current_timestamp, bload smallint default 1 not null)"),
            QStringLiteral("insert into tmp_ma_dept (lpunpp,dept_id,name) values (5,'1','ОТДЕЛЕНИЕ')")}},
        {QStringLiteral("tmp_ma_addr"), {
            QStringLiteral("create table tmp_ma_addr (guid varchar(38) not null, city_id varchar(11) not null, street_id varchar(4) not null, house numeric(5,0) not null, dateoper timestamp default current_timestamp, ind_house varchar(3) not null)"),
            QStringLiteral("insert into tmp_ma_addr (guid,city_id,street_id,house,ind_house) values ('{20000000-0000-0000-0000-000000000001}','37000001000','0001',1,'')")}},
        {QStringLiteral("tmp_ma_appl"), {
            QStringLiteral("create table tmp_ma_appl (guid varchar(38) not null, lpunpp integer not null, rtype smallint not null, vpolis smallint not null, spolis varchar(10), npolis varchar(20) not null, fam varchar(40) not null, im varchar(40) not null, ot varchar(40), w smallint not null, dr date not null, n_at varchar(15), d_at date not null, status smallint default 0 not null, numexport integer default 0 not null, sectype_id smallint, idsect integer, cmt varchar(100))"),
            QStringLiteral("insert into tmp_ma_appl (guid,lpunpp,rtype,vpolis,npolis,fam,im,w,dr,d_at) values ('{30000000-0000-0000-0000-000000000001}',5,1,3,'3750000000000001','ИВАНОВА','МАРИЯ',0,'1981-02-03','2024-03-01')")}},
    };
    return tables;
}
// clang-format on

} // namespace PreviousDatabase
