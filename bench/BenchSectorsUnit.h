#pragma once

#include <QString>

class TClassConnectionBase;
class TIBDatabase;

// The sector registry's data the benchmarks share: one institution with one
// doctor and one department, sectors of four types, and a street of its own
// for every sector holding housesPerSector houses.
namespace BenchSectors {

// The statement committed; false with the statement and the reason on stderr.
bool Run(TClassConnectionBase &c, const QString &sql);
// sectors up to 10 000 (the numbers come from two levels of recursion).
bool Fill(TIBDatabase &db, int lpu, int sectors, int housesPerSector);

} // namespace BenchSectors
