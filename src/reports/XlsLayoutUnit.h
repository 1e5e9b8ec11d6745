#pragma once

#include "reports/XlsSheetUnit.h"

#include <QString>
#include <vector>

// A report's form, kept as a layout file of ours (JSON) because the
// spreadsheet library can write workbooks but not read them:
//
//   { "styles": { "name": { style }, ... },
//     "sheets": [ { "name": "R1",
//                   "font": { style },                        the whole sheet
//                   "styles": { ... },                        this sheet's own names
//                   "columns": [ { "col": "A", "width": 30, "style": ... } ],
//                   "rows": [ { "row": 1, "height": 24 } ],
//                   "cells": [ { "ref": "A1:E1", "text": "...", "style": ..., "merge": true } ],
//                   "print": { "paper": "A4", "orientation": "landscape",
//                              "margins": [l, r, t, b] (cm), "fitWidth": 1, "fitHeight": 0,
//                              "repeatRows": "7:8", "centerHorizontally": true,
//                              "header": "...", "footer": "&P" } } ] }
//
// A style is a name from "styles" or an object (TXlsStyle::FromJson); a
// "ref" is one cell or a block whose every cell takes the style, the text
// going into its first cell.
namespace XlsLayout {

// Reads the layout file; false with a readable reason (position included).
bool Read(const QString &fileName, std::vector<TXlsSheet> &sheets, QString &error);
// "B7" into 0-based row 6 and column 1; false for anything else.
bool ParseCell(const QString &ref, int &row, int &column);

} // namespace XlsLayout
