#pragma once

// Inside the database layer only: the driver's connection behind a database
// component. Nothing above this layer sees Qt SQL.

#include "database/firebird/IBDatabaseUnit.h"

#include <QSqlDatabase>

inline QSqlDatabase IBSqlConnection(const TIBDatabase &database)
{
    return QSqlDatabase::database(database.ConnectionName(), false);
}
