#pragma once

#include "foundation/ColorUnit.h"

#include <QString>

// Reads a colour the way list queries write it into their colour columns:
// a colour name ("clRed", "clMoneyGreen", "clBtnFace"; any letter case) or a
// whole number, decimal or hexadecimal after "$", whose lowest byte is red,
// the next green and the next blue (the top byte is ignored). False for
// anything else, including an empty text.
bool TryStringToColor(const QString &text, TColor &color);
