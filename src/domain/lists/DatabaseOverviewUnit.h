#pragma once

#include "database/GridQueryUnit.h"

#include <QString>

class TClassConnectionBase;

// What the main window reads of the database as a whole: the institutions
// that hold sectors or applications, the counts it checks before opening a
// screen, and the versions the About box names.
namespace DatabaseOverview {

// Per institution code with sectors: its name and what it holds; then the
// codes that have applications only.
TGridSql Institutions();
QString InstitutionsOrder();

// The counts; -1 when the statement failed (the reason among the
// connection's errors).
int SectorCount(TClassConnectionBase &connection);
int SectorCount(TClassConnectionBase &connection, int lpuCode);
int ApplicationCount(TClassConnectionBase &connection);

// The structure version the database records.
QString DatabaseVersion(TClassConnectionBase &connection);
// The engine's version and the remote protocol of this attachment (empty
// for the embedded engine); false when they could not be read.
bool EngineOfAttachment(TClassConnectionBase &connection, QString &version, QString &protocol);

} // namespace DatabaseOverview
