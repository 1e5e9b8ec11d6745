/*
 * Writes a grid of titles, data rows and footers into a new one-sheet workbook through
 * libxlsxwriter. Write builds the title rows and their merges with TitleRows and TitleMerges, then
 * opens a TFileReplacement and creates the book at its temporary path. It writes the titles, the
 * merges, an optional auto-filter, the data rows through XlsValue::FromField and the footers
 * through FooterNumber, then Commits. Every cell format comes from one TGridStyles per book. The
 * first library error is kept and turns the whole write into a failure.
 */
#include "reports/XlsGridWriterUnit.h"

#include "foundation/FileReplacementUnit.h"
#include "reports/XlsPackageUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <xlsxwriter.h>

namespace {

// The grey of the old palette's colour 15, behind the titles.
constexpr int kTitleGrey = 0xC0C0C0;
// Font size of every cell, also passed to FittedWidth so the widths match the font.
constexpr double kFontSize = 8;

// The longest word of a title: titles wrap, so a column needs only that.
int LongestWord(const QString &text)
{
    int longest = 0;
    for (const QString &w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, static_cast<int>(w.size()));
    return longest;
}

class TGridStyles {
public:
    // withDataRows decides whether horizontal lines are drawn between all rows or only at the top
    // and bottom of the written area.
    TGridStyles(lxw_workbook *workbook, bool withDataRows) : m_cache(workbook), m_withDataRows(withDataRows) {}

    // The whole written area has a frame, vertical lines inside and, with
    // data rows, horizontal lines inside.
    lxw_format *Cell(int row, int firstRow, int lastRow, bool title, const QString &numberFormat)
    {
        TXlsStyle s;
        s.fontName = QStringLiteral("Tahoma");
        s.fontSize = kFontSize;
        s.borderLeft = s.borderRight = TXlsStyle::bThin;
        const bool inner = m_withDataRows;
        // Without data rows, only the first row gets a top line and only the last row a bottom
        // line, so stacked title rows show no line between them. With data rows every cell is
        // boxed.
        s.borderTop = (row == firstRow || inner) ? TXlsStyle::bThin : TXlsStyle::bNone;
        s.borderBottom = (row == lastRow || inner) ? TXlsStyle::bThin : TXlsStyle::bNone;
        if (title) {
            s.fillColor = kTitleGrey;
            s.hAlign = TXlsStyle::hCenter;
            s.vAlign = TXlsStyle::vCenter;
            s.wrap = 1;
        }
        s.numberFormat = numberFormat;
        return m_cache.Format(s);
    }

private:
    TXlsFormatCache m_cache;
    bool m_withDataRows;
};

// marked is set once any formula is written, and such formulas carry XlsPackage::kNoResult as
// their stored result. An empty text is written as a blank cell with its format, so the frame
// still shows.
lxw_error WriteValue(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const TXlsValue &v, lxw_format *format,
                     bool &marked)
{
    switch (v.kind) {
    case TXlsValue::Text:
        if (!v.text.isEmpty())
            return worksheet_write_string(ws, row, col, v.text.toUtf8().constData(), format);
        return worksheet_write_blank(ws, row, col, format);
    case TXlsValue::Number:
        return worksheet_write_number(ws, row, col, v.number, format);
    case TXlsValue::Formula:
        marked = true;
        return worksheet_write_formula_str(ws, row, col, v.text.toUtf8().constData(), format, XlsPackage::kNoResult);
    case TXlsValue::Boolean:
        return worksheet_write_boolean(ws, row, col, v.number != 0, format);
    case TXlsValue::Blank:
        break;
    }
    return worksheet_write_blank(ws, row, col, format);
}

} // namespace

QList<QStringList> TXlsGridWriter::TitleRows(const QStringList &titles, bool multiLevel)
{
    // Without multi-level titles the titles form a single row, unsplit.
    if (!multiLevel)
        return {titles};
    // The row count is the most pieces any title has. "Адрес|Город" and "Дом" give two rows, the
    // second holding "Город" and an empty text.
    qsizetype levels = 1;
    for (const QString &t : titles)
        levels = std::max(levels, t.count(QLatin1Char('|')) + 1);
    QList<QStringList> rows(levels);
    for (const QString &t : titles) {
        const QStringList pieces = t.split(QLatin1Char('|'));
        for (qsizetype k = 0; k < levels; ++k)
            rows[k] << pieces.value(k);
    }
    return rows;
}

// Scans row by row, left to right; covered marks cells already inside a merge so that none
// overlap. For "Адрес|Город", "Адрес|Улица", "Дом" the rows are [Адрес, Адрес, Дом] and [Город,
// Улица, ]. "Адрес" spans columns 0–1 of row 0 and stops above "Город". "Дом" extends down over
// the empty cell below, giving rows 0–1 in column 2.
QList<TXlsMerge> TXlsGridWriter::TitleMerges(const QList<QStringList> &rows)
{
    QList<TXlsMerge> merges;
    if (rows.isEmpty())
        return merges;
    const int columns = static_cast<int>(rows[0].size());
    const int levels = static_cast<int>(rows.size());
    std::vector<std::vector<bool>> covered(size_t(levels), std::vector<bool>(size_t(columns), false));
    auto text = [&rows](int r, int c) { return rows[r].value(c); };
    for (int r = 0; r < levels; ++r) {
        int c = 0;
        while (c < columns) {
            const QString t = text(r, c);
            if (t.isEmpty() || covered[size_t(r)][size_t(c)]) {
                ++c;
                continue;
            }
            int last = c;
            while (last + 1 < columns && !covered[size_t(r)][size_t(last + 1)] && text(r, last + 1) == t)
                ++last;
            // The cells above must belong to one heading (equal to the
            // first one above, or empty), or the run spans two headings.
            bool oneParent = true;
            if (r > 0)
                for (int k = c + 1; k <= last; ++k)
                    if (!text(r - 1, k).isEmpty() && text(r - 1, k) != text(r - 1, c))
                        oneParent = false;
            // A run under two different headings is cut back to its first cell, which may still
            // grow downward.
            if (!oneParent) {
                last = c;
            }
            int bottom = r;
            // A merge grows down while every cell below the run is free and either empty or holds
            // the same text.
            for (int below = r + 1; below < levels; ++below) {
                bool fits = true;
                for (int k = c; k <= last && fits; ++k)
                    fits = !covered[size_t(below)][size_t(k)] && (text(below, k).isEmpty() || text(below, k) == t);
                if (!fits)
                    break;
                bottom = below;
            }
            if (last > c || bottom > r) {
                merges.append({r, c, bottom, last});
                for (int rr = r; rr <= bottom; ++rr)
                    for (int k = c; k <= last; ++k)
                        covered[size_t(rr)][size_t(k)] = true;
            }
            c = last + 1;
        }
    }
    return merges;
}

QString TXlsGridWriter::NumberFormat(const QString &displayFormat)
{
    // The decimal point stays: a workbook's number formats are written in
    // one notation, and the spreadsheet shows the user's separator itself.
    QString format = displayFormat;
    format.replace(QLatin1Char(','), QLatin1Char(' '));
    return format;
}

bool TXlsGridWriter::FooterNumber(const QString &text, double &value)
{
    // Blanks, no-break spaces and a decimal comma are accepted, so "1 234,50" reads as 1234.5 with
    // the C locale. Zero, an empty text and anything not numeric return false, so such a footer is
    // written as its text.
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok && value != 0;
}

int TXlsGridWriter::Write(const TXlsGridContent &grid, const QString &fileName, int mode, bool frameData, int firstRow,
                          int firstColumn, QString &error)
{
    const int columns = static_cast<int>(grid.columns.size());
    // Refuses a grid with no columns, a first cell before A1, or rows without a value function,
    // before any file is touched.
    if (columns == 0 || firstRow < 1 || firstColumn < 1 || (grid.rowCount > 0 && !grid.value)) {
        error = QStringLiteral("В таблице нет столбцов для выгрузки.");
        return -1;
    }
    QStringList titles;
    for (const TXlsGridColumn &c : grid.columns)
        titles << c.title;
    QList<QStringList> titleRows;
    QList<TXlsMerge> merges;
    if (grid.showTitles) {
        titleRows = TitleRows(titles, grid.multiLevelTitles);
        if (grid.multiLevelTitles) {
            for (QStringList &row : titleRows)
                for (QString &t : row)
                    t.remove(QLatin1Char('|'));
            merges = TitleMerges(titleRows);
        }
        // Mode 1 adds one more title row numbering the columns from 1. It takes the title styling
        // and is the row the auto-filter sits on.
        if (mode == 1) {
            QStringList numbers;
            for (int c = 1; c <= columns; ++c)
                numbers << QString::number(c);
            titleRows << numbers;
        }
    }
    // A merge over more than one title row cannot be made in constant-memory mode, so such titles
    // switch the whole book to normal memory mode.
    const bool vertical =
        std::any_of(merges.begin(), merges.end(), [](const TXlsMerge &m) { return m.lastRow > m.firstRow; });

    // Begin must succeed before the workbook is created. Each later failure goes through
    // out.WriteFailed, which yields the message returned to the caller.
    TFileReplacement out(fileName);
    if (!out.Begin(&error))
        return -1;
    // The library's scratch files (the rows streamed to disk) go where the
    // book goes: a full disk is then met, and named, in one folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(out.Target()).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = vertical ? LXW_FALSE : LXW_TRUE;
    options.tmpdir = const_cast<char *>(folder.constData());
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(out.TemporaryPath()).constData(), &options);
    if (!workbook) {
        error = out.WriteFailed(QStringLiteral("книга не создана"));
        return -1;
    }
    lxw_worksheet *ws = workbook_add_worksheet(workbook, nullptr);
    // firstRow and firstColumn are 1-based and the library's indexes are 0-based, so firstRow 3
    // puts the first title on index 2.
    const int r0 = firstRow - 1;
    const int c0 = firstColumn - 1;
    const int titleCount = static_cast<int>(titleRows.size());
    const int footerCount = grid.rowCount > 0 || !grid.footers.isEmpty() ? static_cast<int>(grid.footers.size()) : 0;
    // Index of the last written row, which TGridStyles needs for the bottom line. With firstRow 1,
    // two title rows, 10 data rows and one footer it is 0+2+10+1-1 = 12.
    const int lastRow = r0 + titleCount + grid.rowCount + footerCount - 1;
    TGridStyles styles(workbook, grid.rowCount > 0);
    std::vector<int> longest(static_cast<size_t>(columns), 0);
    std::vector<QString> numberFormats(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        numberFormats[size_t(c)] = NumberFormat(grid.columns[c].displayFormat);

    lxw_error e = LXW_NO_ERROR;
    bool marked = false;
    // Retains only the first error; later calls still run, but their results are ignored.
    auto keep = [&e](lxw_error result) {
        if (e == LXW_NO_ERROR)
            e = result;
    };
    int row = r0;
    for (int t = 0; t < titleCount; ++t, ++row) {
        for (int c = 0; c < columns; ++c) {
            const QString &text = titleRows[t][c];
            longest[size_t(c)] = std::max(longest[size_t(c)], LongestWord(text));
            lxw_format *f = styles.Cell(row, r0, lastRow, true, QString());
            keep(WriteValue(ws, lxw_row_t(row), lxw_col_t(c0 + c), TXlsValue::MakeText(text), f, marked));
        }
        // Merges of one row are made while their row is the current one,
        // as the streaming mode requires.
        if (!vertical)
            for (const TXlsMerge &m : merges)
                if (m.firstRow == t)
                    keep(worksheet_merge_range(ws, lxw_row_t(r0 + t), lxw_col_t(c0 + m.firstColumn), lxw_row_t(r0 + t),
                                               lxw_col_t(c0 + m.lastColumn),
                                               titleRows[t][m.firstColumn].toUtf8().constData(),
                                               styles.Cell(row, r0, lastRow, true, QString())));
    }
    // In normal memory mode all merges are made after the title rows, each over its full height,
    // showing its top-left text.
    if (vertical)
        for (const TXlsMerge &m : merges)
            keep(worksheet_merge_range(ws, lxw_row_t(r0 + m.firstRow), lxw_col_t(c0 + m.firstColumn),
                                       lxw_row_t(r0 + m.lastRow), lxw_col_t(c0 + m.lastColumn),
                                       titleRows[m.firstRow][m.firstColumn].toUtf8().constData(),
                                       styles.Cell(r0 + m.firstRow, r0, lastRow, true, QString())));
    // The auto-filter covers only the last title row, which in mode 1 is the row of column
    // numbers.
    if (mode == 1 && titleCount > 0)
        keep(worksheet_autofilter(ws, lxw_row_t(r0 + titleCount - 1), lxw_col_t(c0), lxw_row_t(r0 + titleCount - 1),
                                  lxw_col_t(c0 + columns - 1)));

    std::vector<lxw_format *> rowFormats(static_cast<size_t>(columns));
    for (int r = 0; r < grid.rowCount && e == LXW_NO_ERROR; ++r, ++row) {
        // Every data row but the first and the last looks the same: the
        // formats are looked up once for them.
        if (r == 0 || r == 1 || row == lastRow)
            for (int c = 0; c < columns; ++c)
                rowFormats[size_t(c)] = styles.Cell(row, r0, lastRow, false, numberFormats[size_t(c)]);
        for (int c = 0; c < columns; ++c) {
            // Values are not in formula mode here, so a text reading "12" stays a text; the
            // column's field type picks number, boolean or text.
            const TXlsValue v = XlsValue::FromField(grid.value(r, c), grid.columns[c].type);
            longest[size_t(c)] = std::max(longest[size_t(c)], XlsValue::DisplayLength(v));
            keep(WriteValue(ws, lxw_row_t(row), lxw_col_t(c0 + c), v, rowFormats[size_t(c)], marked));
        }
    }
    (void)frameData; // every written cell is framed already
    // Each footer cell that reads as a non-zero number is written as a number in its column's
    // format; the others stay texts.
    for (int k = 0; k < footerCount; ++k, ++row) {
        for (int c = 0; c < columns; ++c) {
            const QString text = grid.footers[k].value(c);
            double number = 0;
            const TXlsValue v = FooterNumber(text, number) ? TXlsValue::MakeNumber(number) : TXlsValue::MakeText(text);
            longest[size_t(c)] = std::max(longest[size_t(c)], XlsValue::DisplayLength(v));
            keep(WriteValue(ws, lxw_row_t(row), lxw_col_t(c0 + c), v,
                            styles.Cell(row, r0, lastRow, false, numberFormats[size_t(c)]), marked));
        }
    }
    // Widths are set after all rows are written, from the longest title word or the longest value
    // or footer in each column.
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(ws, lxw_col_t(c0 + c), lxw_col_t(c0 + c), FittedWidth(longest[size_t(c)], kFontSize),
                             nullptr);
    worksheet_set_selection(ws, 0, 0, 0, 0);
    worksheet_activate(ws);
    // The book is closed even after an error; the close result counts only when nothing failed
    // before.
    const lxw_error closed = workbook_close(workbook);
    if (e == LXW_NO_ERROR)
        e = closed;
    if (e != LXW_NO_ERROR) {
        error = out.WriteFailed(QString::fromUtf8(lxw_strerror(e)));
        return -1;
    }
    // When formulas were written, the temporary file goes through XlsPackage::DropMarkedResults
    // before Commit.
    if (marked && !XlsPackage::DropMarkedResults(out.TemporaryPath(), error)) {
        error = out.WriteFailed(error);
        return -1;
    }
    if (!out.Commit(&error))
        return -1;
    // Returns the number of data rows, which is zero for a book of titles alone.
    return grid.rowCount;
}
