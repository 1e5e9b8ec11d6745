#pragma once

#include "database/GridQueryUnit.h"

#include <QStringList>

// What the three lists of a sector's addresses run (houses, streets,
// settlements): their statements, the conditions of the lists' own filter
// (institution, sector, house numbers, house index) with their values
// bound, the expressions the quick filter compares and the deletion of
// chosen house rows. The streets and settlements are grouped: their
// conditions take the place of Marker(), before the grouping.
namespace AddressLists {

// The token of the grouped statements that the conditions replace.
QString Marker();

// One line per address row (house), with its parts and full address.
TGridSql Houses();
// One line per street of a sector, with the number of its rows.
TGridSql Streets();
// One line per settlement code of a sector, with the number of its rows.
TGridSql Settlements();

// The rows of the institution; none without one (code 0).
TGridSql OfInstitution(int lpuCode);
// The rows of the sector; none when guid is not a GUID.
TGridSql OfSector(const QString &guid);
// House numbers from / to (inclusive).
TGridSql HousesFrom(int house);
TGridSql HousesTo(int house);
// The index of the house ("А").
TGridSql WithHouseIndex(const QString &index);

// The quick filter: the code (the given expression, StreetCode or
// SettlementCode), then district, town, village and street by their names,
// then a part of the full address.
QStringList FilterFields(const QString &codeField);
QString StreetCode();
QString SettlementCode();

// Deletes one house row; its parameters are the houses list's key fields.
QString DeleteHouseStatement();

} // namespace AddressLists
