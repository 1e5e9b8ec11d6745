#pragma once

#include "database/GridQueryUnit.h"

#include <QStringList>

// What the registries of an institution list (departments, doctors,
// sectors): each statement with the institution's code bound, the
// expressions the quick filter compares (one per choice of the filter, in
// the order the registry offers them), and the conditions the registries'
// own inputs add. The registries' screens run them through their grids.
namespace RegistryLists {

// The departments with the number of sectors in each.
TGridSql Departments(int lpuCode);
// By code (starting), by name (like).
QStringList DepartmentFilterFields();

// The doctors with their qualification and the number of their sectors.
TGridSql Doctors(int lpuCode);
// By surname (like), by SNILS (starting).
QStringList DoctorFilterFields();
QString DoctorOrder();

// The sectors with type, doctor, department and the number of addresses.
TGridSql Sectors(int lpuCode);
// By number (equal), by name (like), by GUID (equal).
QStringList SectorFilterFields();
QString SectorOrder();
// The sectors of one type only.
TGridSql SectorsOfType(int sectypeId);

} // namespace RegistryLists
