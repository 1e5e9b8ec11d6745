#pragma once

#include "foundation/ColorUnit.h"

#include <QColor>
#include <QPalette>

// A colour as the data speaks of it (0x00BBGGRR, or a system colour in the
// high byte) in the toolkit's terms. System colours follow the palette of
// the control they are drawn on; clNone and clDefault give the palette's
// text colour.
QColor ColorToQColor(TColor color, const QPalette &palette);
