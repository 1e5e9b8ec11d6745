#pragma once

#include "reports/XlsCellUnit.h"
#include "reports/XlsStyleUnit.h"

#include <QList>
#include <QMap>
#include <QString>
#include <map>
#include <utility>

struct lxw_workbook;

struct TXlsMerge {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// How a sheet goes on paper; a member left at its "not set" value leaves the
// library's default.
struct TXlsPrintSetup {
    int paper = 0; // 9 is A4
    bool landscape = false;
    double marginLeft = -1, marginRight = -1, marginTop = -1, marginBottom = -1; // inches
    int fitWidth = -1;                                                           // pages across; 0 any
    int fitHeight = -1;                                                          // pages down; 0 any
    int repeatFirstRow = -1, repeatLastRow = -1;                                 // 0-based
    bool centerHorizontally = false;
    QString header;
    QString footer;
};

struct TXlsCell {
    TXlsValue value;
    TXlsStyle style;
};

// One sheet of a workbook held in memory until it is saved: the layout's
// cells and whatever a report writes over them. Rows and columns are
// 0-based here; TClassXLS speaks 1-based to its callers.
class TXlsSheet {
public:
    QString Name;
    // Under every cell of the sheet: the font the sheet is set in.
    TXlsStyle DefaultStyle;
    // Under every cell of a column, as a formatted column gives its look to
    // a value typed into it.
    QMap<int, TXlsStyle> ColumnStyles;
    QMap<int, double> ColumnWidths; // in characters
    QMap<int, double> RowHeights;   // in points
    QList<TXlsMerge> Merges;
    TXlsPrintSetup Print;
    // Every column is fitted to what it holds when saved.
    bool FitColumns = false;
    TXlsMerge Selection;

    // The cell, made blank when it did not exist.
    TXlsCell &Cell(int row, int column);
    const TXlsCell *FindCell(int row, int column) const;
    // The value changes, the look stays.
    void SetValue(int row, int column, const TXlsValue &value);
    // Lays style over every cell of the block.
    void AddStyle(const TXlsMerge &block, const TXlsStyle &style);
    // The look a cell is written with: the sheet's, the column's, its own.
    TXlsStyle EffectiveStyle(int row, int column) const;

    using TCells = std::map<std::pair<int, int>, TXlsCell>;
    const TCells &Cells() const { return m_cells; }

    // Adds the sheet to the workbook; false with the library's reason.
    // marked: a formula was written for the spreadsheet to compute
    // (XlsPackage::DropMarkedResults must follow).
    bool Render(lxw_workbook *workbook, TXlsFormatCache &formats, bool active, bool &marked, QString &error) const;
    // The height a row needs for its wrapped texts; 0 when one line will do.
    double WrappedHeight(int row) const;

private:
    TCells m_cells;
};

// A fitted column width, in the library's characters, for a column whose
// longest text has length characters in a font of fontSize points.
double FittedWidth(int length, double fontSize);
