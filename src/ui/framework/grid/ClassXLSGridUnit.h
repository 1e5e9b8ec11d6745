#pragma once

#include <QString>

class TFrameEhGrid4DS;

// Writes what a data grid shows into a new workbook: the shown columns in
// display order with their titles (several title rows with multi-level
// titles, equal neighbours merged), all rows or the marked ones, the footers,
// the display formats, a frame, a grey title band, Tahoma 8 and fitted
// widths. The grid's side is read here; the workbook is written by the
// reports layer's grid writer.
class TClassXLSGrid {
public:
    // mode 1 adds a row of column numbers and an auto-filter (the grid frame
    // uses -1); frameData frames the data rows; allRows writes every row the
    // grid shows (with its footers), otherwise the marked rows in marking
    // order, or the current row when none is marked. The number of data
    // rows written, -1 on failure (LastError). An existing file of that name
    // is replaced only by a whole new one; a folder or device is refused.
    static int ExportGrid(TFrameEhGrid4DS &grid, const QString &fileName, int mode, bool frameData, int firstRow,
                          int firstColumn, bool allRows);
    // Why the last export failed.
    static QString LastError();
};
