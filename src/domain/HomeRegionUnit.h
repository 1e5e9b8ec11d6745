#pragma once

#include <QLatin1String>

// The region of the address classifier this installation serves (Ивановская
// область). New addresses start from it, and reference loading keeps only the
// cities and streets whose codes begin with it. Changing the region means
// changing this one line.
inline constexpr QLatin1String kHomeRegion("37");
