#pragma once

#include "database/GridQueryUnit.h"

#include <QString>
#include <QStringList>

class TClassConnectionBase;
class TClassLpu;
class TIBDatabase;

// The sector registry's data the benchmarks share: one institution with one
// doctor and one department, sectors of four types, and a street of its own
// for every sector holding housesPerSector houses.
namespace BenchSectors {

// The statement committed; false with the statement and the reason on stderr.
bool Run(TClassConnectionBase &c, const QString &sql);
// sectors up to 10 000 (the numbers come from two levels of recursion).
bool Fill(TIBDatabase &db, int lpu, int sectors, int housesPerSector);

// What the sector registry's list is given: its statement with the values
// it binds, its columns and the rows it asks of the result at a time.
struct TList {
    TGridSql statement;
    QStringList columns;
    int pageSize = 0;
};
// Read from the registry window of lpu, shown once.
TList RegistryList(TIBDatabase &db, const TClassLpu &lpu);

struct TRun {
    double ms = 0;
    int rows = 0;
};
// Opens the statement in a fresh grid frame and draws the first screen;
// with whole, reads every row first (the "Выбрать все записи" button).
TRun OpenGrid(TIBDatabase &db, const TList &list, bool whole);

} // namespace BenchSectors
