#pragma once

#include "foundation/ClassBaseOneUnit.h"
#include "reports/XlsSheetUnit.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;
class TClassXLS;

// A block of cells of the active sheet, 1-based as the reports address them.
class TXlsRange {
public:
    TXlsRange(TClassXLS *owner, int firstRow, int firstColumn, int lastRow, int lastColumn);
    // The block becomes the sheet's selection (and its first cell the active one).
    void Select();

private:
    TClassXLS *m_owner;
    TXlsMerge m_block; // 0-based
};

// The small spreadsheet writer of the reports. A workbook is built from a
// report form kept as a layout file (the library writes workbooks but cannot
// read them), its sheets are trimmed to the one the report needs, single
// cells and whole query results are written over it, and it is saved as an
// .xlsx file and opened for the user.
//
// Rows and columns are 1-based. Nothing is written to disk until SaveAs:
// the workbook is kept in memory, so the looks a block gets after its data
// (FormatBlock) cost nothing extra.
class TClassXLS : public TClassBaseOne {
public:
    TClassXLS();
    ~TClassXLS() override;

    // Builds the workbook from the layout file; the first sheet is active.
    bool OpenWorkbook(const QString &layoutFile);
    bool IsOpen() const { return !m_sheets.empty(); }
    // With deleteOthers: every sheet but name is deleted; fails, deleting
    // nothing, when there is no sheet name. Without it only the sheet name
    // is deleted. Sheet names compare without regard to letter case.
    bool KeepSheet(const QString &name, bool deleteOthers);
    QStringList SheetNames() const;
    // Kept for the reports' order of work: the workbook has its formulas
    // computed by the spreadsheet when it opens, whichever is set.
    void SetAutoCalculation(bool on) { m_autoCalculation = on; }
    bool AutoCalculation() const { return m_autoCalculation; }

    // A value of the report's: a text is written as a text whatever its
    // first character.
    void SetCell(int row, int column, const QVariant &value);
    TXlsRange GetRange(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Writes the whole result from (firstRow, firstColumn); block options
    // "[HEADER]" (the field names above the data) and "[FORMULA]" (texts
    // that read as numbers become numbers; no value of the data ever becomes
    // a formula), format options as FormatBlock. The number of rows written (the
    // header included), -1 on failure.
    int WriteDataSet(TDataSet &dataSet, const QString &formatOptions, const QString &blockOptions, int firstColumn,
                     int firstRow);
    // Options "[autowidth]", "[bold]", "[notrunclast]", "[noborders]",
    // "[aligncenter]", "[wraptext]" (any case, blanks ignored). Without
    // options the block gets continuous borders and the stop column (a
    // column right of the block whose cells look empty but keep long texts
    // from running over). 0, or -1 on failure.
    int FormatBlock(int firstRow, const QString &formatOptions, int lastColumn, int firstColumn, int lastRow);

    // Writes the workbook to fileName (first completely beside it, then
    // moved into place) and closes it. A fileName that is a folder or a
    // device is refused; on any failure an earlier file stays as it was.
    bool SaveAs(const QString &fileName);
    void Close();

    TXlsSheet *ActiveSheet();

    // True when the file exists and the desktop was asked to open it.
    static bool OpenInSpreadsheet(const QString &fileName);
    // Who opens a finished file: the desktop's default program (xdg-open)
    // unless replaced (tests record the request instead).
    using TOpener = std::function<bool(const QString &fileName)>;
    static TOpener &Opener();

private:
    void Fail(const QString &operation, const QString &reason);

    std::vector<TXlsSheet> m_sheets;
    int m_active = 0;
    bool m_autoCalculation = true;
};
