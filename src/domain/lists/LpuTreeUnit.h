#pragma once

#include "database/GridQueryUnit.h"

#include <QStringList>
#include <optional>

class TClassConnectionBase;

// What the reference of institutions (a tree: territories, then their
// institutions) lists and looks up. Two sources: the view with the
// territories' names (0) and the table itself (1); the look-ups read the
// table. A look-up gives nothing when its statement failed, with the reason
// among the connection's errors.
namespace LpuTree {

enum TSource { kView = 0, kTable = 1 };

// Every institution of the source with its colour (red: excluded), in
// the order of their names.
TGridSql Institutions(int source);
QString InstitutionsOrder();
// The institutions on the level of the tree where the one with code npp stands.
TGridSql SameLevelAs(int source, int npp);
// Only those of the fund's system (the territories themselves stay).
TGridSql InFundSystem(int source);

// Where the quick filter looks for typed words.
enum class TMatch { Name, Address };

// The name of the institution npp; empty when there is none.
std::optional<QString> Name(TClassConnectionBase &connection, int npp);
// The least code whose name (or address) holds the words in order; empty
// when none does.
std::optional<QString> FirstMatching(TClassConnectionBase &connection, int source, TMatch match,
                                     const QStringList &words);
// How many institutions stand below npp.
std::optional<int> ChildCount(TClassConnectionBase &connection, int npp);
// The least code below npp; empty when there is none.
std::optional<QString> FirstChild(TClassConnectionBase &connection, int npp);

} // namespace LpuTree
