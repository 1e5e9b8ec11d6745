#pragma once

#include "database/GridQueryUnit.h"

// What the sectors' merge window lists side by side: the institution's
// sectors in the database and those of the merge file (its scratch
// tables), each with its address count. The lists' conditions take the
// place of Marker(), before the grouping.
namespace MergeLists {

QString Marker();
// The institution's sectors with their address counts.
TGridSql DatabaseSectors(int lpuCode);
// The sectors of the file with their marks and colours: money green to be
// loaded, red refused, navy text a new sector.
TGridSql FileSectors(int lpuCode);

} // namespace MergeLists
