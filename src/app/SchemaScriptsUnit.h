#pragma once

#include "database/scripts/DatabaseBuilderUnit.h"

// The schema scripts of this build (schema/*.sql in name order), compiled
// into the batch program: what "create-server-db" makes a server's empty
// database of, exactly as the build makes quorvanel_emp.new.
namespace SchemaScripts {
QList<DatabaseBuilder::TScript> All();
}
