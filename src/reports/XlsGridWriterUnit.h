#pragma once

#include "database/FieldTypeUnit.h"
#include "reports/XlsSheetUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// What a data grid shows, handed over by the grid's side: the shown columns
// in display order, the rows to write and the footers.
struct TXlsGridColumn {
    QString title; // "Адрес|Город" with multi-level titles
    TFieldType type = TFieldType::String;
    QString displayFormat; // the grid's display format, "#,##0.00"
};

struct TXlsGridContent {
    QList<TXlsGridColumn> columns;
    bool showTitles = true;
    bool multiLevelTitles = false;
    int rowCount = 0;
    // The value of a written row (0-based among rowCount) and column.
    std::function<QVariant(int row, int column)> value;
    // One text per column in each footer row.
    QList<QStringList> footers;
};

// Writes a grid into a new workbook, row after row: the title band (split at
// "|" into several rows with multi-level titles, equal neighbours merged),
// the rows with the value rules of every workbook of the program, the
// footers, a frame around the whole, Tahoma 8, fitted widths. Rows are
// streamed to disk as they are written (the library's constant-memory mode)
// unless titles are merged over several rows, which that mode cannot do.
class TXlsGridWriter {
public:
    // mode 1 adds a row of column numbers under the titles and an
    // auto-filter on the title band; frameData frames the data rows; the
    // first cell is 1-based. Number of data rows written, -1 on failure
    // with the reason in error.
    static int Write(const TXlsGridContent &grid, const QString &fileName, int mode, bool frameData, int firstRow,
                     int firstColumn, QString &error);

    // The title rows of multi-level titles: row k holds piece k of every
    // title (empty where a title has fewer pieces).
    static QList<QStringList> TitleRows(const QStringList &titles, bool multiLevel);
    // Runs of equal title texts as merges (0-based within the title rows).
    static QList<TXlsMerge> TitleMerges(const QList<QStringList> &rows);
    // The number format of a grid display format: thousands commas become
    // blanks.
    static QString NumberFormat(const QString &displayFormat);
    // A footer text that reads as a non-zero number.
    static bool FooterNumber(const QString &text, double &value);
};
