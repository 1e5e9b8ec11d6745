#pragma once

#include <QList>
#include <QString>

// Makes the empty database: a new database (a file, or a server's
// "host/port:path"), the schema scripts run in order, and the structure
// version written last, so that a database without it was never finished.
// The build tool makes the program folder's empty database this way, and
// "quorvanel-batch create-server-db" a server's, from the same scripts.
namespace DatabaseBuilder {

struct TScript {
    QString name; // for the messages: "01_reference.sql"
    QString text;
};

// Whether database can be attached at all: true means it exists.
bool Exists(const QString &database, const QString &user, const QString &password);

// Creates database, runs scripts and writes version. An existing database
// is never touched (the engine refuses to create it); a database left
// unfinished by a failing script is dropped again. False with the reason in
// error.
bool Build(const QString &database, const QString &user, const QString &password, const QList<TScript> &scripts,
           const QString &version, QString *error);

} // namespace DatabaseBuilder
