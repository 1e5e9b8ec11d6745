#pragma once

#include "database/GridQueryUnit.h"
#include "domain/period/DatePeriodUnit.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

class TClassConnectionBase;

// What the list of an institution's attachment applications runs: the
// statement, the expressions its quick filter compares, and the conditions
// of its own filter, stated as typed values and bound when the list runs.
namespace ApplList {

// The applications with their policy kind, sector, doctor and the colours
// of status, type, sector and age. The age is counted in whole years at
// today (the sector's age category needs the birthday passed).
TGridSql Of(int lpuCode);
// By name ("<F1>..</F1>" template of the multi-word kind), by policy
// number, by date, by GUID.
QStringList FilterFields();

// The filter of the list; an unset value does not filter. Texts are bound
// wider than their columns, so that a text too long for a column is
// compared (and matches nothing) rather than refused by the engine.
struct TFilter {
    std::optional<int> Status; // 0 new, 1 sent
    std::optional<int> Type;   // 1 attachment, 2 detachment
    QString File;              // the exchange file, upper-cased, as a whole
    TDatePeriod Date;          // of the application
    std::optional<int> SectorType;
    std::optional<int> SectorNumber;
    QString Note; // a part of the remark, upper-cased
    // 0 any; 1 without a sector; 2 a sector the registry does not have.
    int Sector = 0;
};
// Every condition of the filter by its name, an empty one where the filter
// leaves a value unset: setting them all on the list states the filter whole.
QList<QPair<QString, TGridSql>> Conditions(const TFilter &filter);

// The number of the institution's sectors; -1 with the reason in errors
// when the statement failed.
int SectorCount(TClassConnectionBase &connection, int lpuCode, QString &error);
// The name of the institution with code npp; empty when there is none.
QString LpuName(TClassConnectionBase &connection, int npp);
// "Territory, name" of the institution with code npp (its name alone
// without a territory); empty when there is none.
QString LpuNameWithTerritory(TClassConnectionBase &connection, int npp);

} // namespace ApplList
