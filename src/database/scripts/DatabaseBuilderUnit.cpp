/*
 * Build creates the database through the Firebird API; Fill then opens it with a TIBDatabase
 * component, runs each script through TClassSqlScript and inserts the VERSION row; when Fill
 * fails, Build drops the database again. Each failure reaches the caller as text, never as an
 * exception.
 */
#include "database/scripts/DatabaseBuilderUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "database/scripts/ClassSqlScriptUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace DatabaseBuilder {

namespace {

bool Fill(const QString &database, const QString &password, const QList<TScript> &scripts, const QString &version,
          QString *error)
{
    TIBDatabase component;
    component.DatabaseName = database;
    component.Params = TIBDatabase::StandardParams(password);
    try {
        component.Open();
    } catch (const std::exception &e) {
        *error = ExceptionText(e);
        return false;
    }
    auto connection = TClassConnectionBase::CreateFor(&component);
    auto script = MakeObject<TClassSqlScript>();
    // The first failing script ends the fill; what earlier scripts committed goes with the dropped
    // database.
    for (const TScript &s : scripts)
        if (!script->Run(*connection, s.text, s.name)) {
            *error = script->Errors().GetText();
            return false;
        }
    // The version is bound as :v and inserted only after every script has run, then committed.
    if (!connection->ExecuteParams({version}, {QStringLiteral("v")},
                                   QStringLiteral("insert into dbset (name, val_str) values ('VERSION', :v)")) ||
        !connection->Commit()) {
        *error = connection->Errors().GetText();
        return false;
    }
    // The connection is released before the component it was made for is closed.
    connection.reset();
    component.Close();
    return true;
}

} // namespace

bool Exists(const QString &database, const QString &user, const QString &password)
{
    return FirebirdApi::CanAttach(database, user, password, nullptr);
}

bool Build(const QString &database, const QString &user, const QString &password, const QList<TScript> &scripts,
           const QString &version, QString *error)
{
    QString reason;
    if (!FirebirdApi::CreateDatabase(database, user, password, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    if (Fill(database, password, scripts, version, &reason))
        return true;
    QString dropped;
    // The result of the drop is not checked; error keeps the reason Fill gave.
    FirebirdApi::DropDatabase(database, user, password, &dropped);
    if (error)
        *error = reason;
    return false;
}

} // namespace DatabaseBuilder
