/*
 * Holds one worksheet in memory and writes it out with libxlsxwriter. Cells live in a map keyed by
 * (row, column), so every pass over them runs row by row and left to right within a row. A cell's
 * look is layered with TXlsStyle::Over: DefaultStyle, then the column's style, then the cell's
 * own. Render adds the worksheet and sets column widths (fitted to content under FitColumns),
 * fixed and wrap-derived row heights, merges, cell values, print setup, selection and activation,
 * taking formats from the shared TXlsFormatCache. Any formula other than the empty-text one sets
 * marked, and the caller must then run XlsPackage::DropMarkedResults on the saved file.
 */
#include "reports/XlsSheetUnit.h"

#include "reports/XlsPackageUnit.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace {

QByteArray Utf8(const QString &text)
{
    return text.toUtf8();
}

QString LibraryError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// Example: 20 characters at 8 points give 20 × (8/11) × 1.1 + 1.5 = 17.5. A size of 0 or less
// counts as 11 points, and the result is clamped to 4..120.
double FittedWidth(int length, double fontSize)
{
    // The library's width unit is one digit of an 11-point font; a smaller
    // font needs proportionally less, and a little room for the borders.
    const double scale = (fontSize > 0 ? fontSize : 11.0) / 11.0;
    return std::clamp(length * scale * 1.1 + 1.5, 4.0, 120.0);
}

// operator[] inserts a blank, unstyled cell on first use, so even a lookup through Cell adds the
// cell, and Render then writes it.
TXlsCell &TXlsSheet::Cell(int row, int column)
{
    return m_cells[{row, column}];
}

const TXlsCell *TXlsSheet::FindCell(int row, int column) const
{
    auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

void TXlsSheet::SetValue(int row, int column, const TXlsValue &value)
{
    Cell(row, column).value = value;
}

// The bounds are inclusive; a block whose last row or column is below its first touches nothing.
// Every cell in the block is created, so a styled empty area is written as styled blanks, and a
// later AddStyle wins over an earlier one for each member it sets.
void TXlsSheet::AddStyle(const TXlsMerge &block, const TXlsStyle &style)
{
    for (int r = block.firstRow; r <= block.lastRow; ++r)
        for (int c = block.firstColumn; c <= block.lastColumn; ++c) {
            TXlsCell &cell = Cell(r, c);
            cell.style = cell.style.Over(style);
        }
}

TXlsStyle TXlsSheet::EffectiveStyle(int row, int column) const
{
    // A column without a style yields an empty TXlsStyle, and Over with that changes nothing.
    TXlsStyle style = DefaultStyle.Over(ColumnStyles.value(column));
    if (const TXlsCell *cell = FindCell(row, column))
        style = style.Over(cell->style);
    return style;
}

namespace {

// marked is only ever set, never cleared, so the caller starts it at false and reads it after all
// sheets are rendered.
lxw_error WriteFormula(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const QString &formula, lxw_format *format,
                       bool &marked)
{
    // The stop column's formula gives the empty text; any other is left for
    // the spreadsheet to compute (XlsPackage).
    if (formula == QLatin1String("=\"\""))
        return worksheet_write_formula_str(ws, row, col, "=\"\"", format, "");
    marked = true;
    return worksheet_write_formula_str(ws, row, col, formula.toUtf8().constData(), format, XlsPackage::kNoResult);
}

// The width of a text in digits of its font, roughly.
double TextWidth(const QString &text)
{
    double width = 0;
    for (QChar ch : text)
        width += ch.isDigit() ? 1.0 : (ch.isSpace() || ch.isPunct()) ? 0.5 : ch.isUpper() ? 1.3 : 1.1;
    return width;
}

} // namespace

// Example: one default-width column (LXW_DEF_COL_WIDTH, 8.43) in 11 points holds 8.43 × 0.92 ≈
// 7.76 per line. A text of width 20 needs ceil(2.58) = 3 lines, so the height is 3 × 11 × 1.3 + 3
// = 45.9 points. An empty paragraph still counts as one line.
double TXlsSheet::WrappedHeight(int row) const
{
    int lines = 1;
    double size = 0;
    // lower_bound on (row, 0) starts at the row's first cell of column 0 or beyond, and the loop
    // ends when the key's row changes.
    for (auto it = m_cells.lower_bound({row, 0}); it != m_cells.end() && it->first.first == row; ++it) {
        const int column = it->first.second;
        const TXlsStyle style = EffectiveStyle(row, column);
        if (style.wrap <= 0 || it->second.value.kind != TXlsValue::Text)
            continue;
        double width = 0;
        int lastColumn = column;
        // Only a merge that spans this row alone and starts at this column widens the room; a
        // merge over several rows leaves the single column's width.
        for (const TXlsMerge &m : Merges)
            if (m.firstRow == row && m.lastRow == row && m.firstColumn == column)
                lastColumn = m.lastColumn;
        for (int c = column; c <= lastColumn; ++c)
            width += ColumnWidths.value(c, LXW_DEF_COL_WIDTH);
        const double fontSize = style.fontSize > 0 ? style.fontSize : 11.0;
        // The column holds about width digits of the 11-point font; a
        // smaller font holds more. Blanks and punctuation take half a digit,
        // letters a little more than one; words do not break, hence the margin.
        const double perLine = std::max(1.0, width * 11.0 / fontSize * 0.92);
        int cellLines = 0;
        for (const QString &paragraph : it->second.value.text.split(QLatin1Char('\n')))
            cellLines += std::max(1, static_cast<int>(std::ceil(TextWidth(paragraph) / perLine)));
        // The cell needing the most lines sets the row, with its own font size; a tie keeps the
        // earlier cell's size.
        if (cellLines > lines) {
            lines = cellLines;
            size = fontSize;
        }
    }
    return lines > 1 ? lines * size * 1.3 + 3 : 0;
}

bool TXlsSheet::Render(lxw_workbook *workbook, TXlsFormatCache &formats, bool active, bool &marked,
                       QString &error) const
{
    lxw_worksheet *ws = workbook_add_worksheet(workbook, Utf8(Name).constData());
    if (!ws) {
        error = QStringLiteral("Лист \"%1\" не добавлен в книгу.").arg(Name);
        return false;
    }
    // Cells inside a merge of several columns do not count for fitting.
    QHash<int, int> longest;
    if (FitColumns) {
        auto inWideMerge = [this](int r, int c) {
            return std::any_of(Merges.begin(), Merges.end(), [r, c](const TXlsMerge &m) {
                return m.lastColumn > m.firstColumn && r >= m.firstRow && r <= m.lastRow && c >= m.firstColumn &&
                       c <= m.lastColumn;
            });
        };
        for (const auto &[key, cell] : m_cells)
            if (!inWideMerge(key.first, key.second))
                longest[key.second] = std::max(longest.value(key.second), XlsValue::DisplayLength(cell.value));
    }
    // Every column with a width, a style or measured content, each taken once; other columns keep
    // the library's default.
    QList<int> columns = ColumnWidths.keys() + ColumnStyles.keys() + longest.keys();
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (int c : columns) {
        double width = ColumnWidths.value(c, LXW_DEF_COL_WIDTH);
        // With FitColumns, a measured column's fitted width replaces any width set for it. Row -1
        // is asked so that, with no cell there, the size comes from DefaultStyle and the column's
        // style.
        if (FitColumns && longest.contains(c))
            width = FittedWidth(longest.value(c), EffectiveStyle(-1, c).fontSize);
        // Only columns with their own style get a column format; DefaultStyle alone reaches cells
        // through EffectiveStyle, and an empty style gives a null format.
        const TXlsStyle columnStyle = ColumnStyles.contains(c) ? DefaultStyle.Over(ColumnStyles.value(c)) : TXlsStyle();
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                             formats.Format(columnStyle));
    }
    for (auto it = RowHeights.begin(); it != RowHeights.end(); ++it)
        worksheet_set_row(ws, static_cast<lxw_row_t>(it.key()), it.value(), nullptr);
    // Spreadsheets size rows to wrapped texts only as they edit them, not
    // when they open a file: the rows get their height here.
    int lastRow = -1;
    // Since keys are ordered by row, lastRow lets each row be measured once; rows with a height of
    // their own keep it.
    for (const auto &[key, cell] : m_cells) {
        if (key.first == lastRow || RowHeights.contains(key.first))
            continue;
        lastRow = key.first;
        if (const double height = WrappedHeight(key.first); height > 0)
            worksheet_set_row(ws, static_cast<lxw_row_t>(key.first), height, nullptr);
    }

    // Merges first: the library fills a merged area with blanks, and the
    // cells' own values and looks are then written over them.
    for (const TXlsMerge &m : Merges) {
        const lxw_error e =
            worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow), static_cast<lxw_col_t>(m.firstColumn),
                                  static_cast<lxw_row_t>(m.lastRow), static_cast<lxw_col_t>(m.lastColumn), "",
                                  formats.Format(EffectiveStyle(m.firstRow, m.firstColumn)));
        if (e != LXW_NO_ERROR) {
            error = LibraryError(e);
            return false;
        }
    }
    for (const auto &[key, cell] : m_cells) {
        const auto row = static_cast<lxw_row_t>(key.first);
        const auto col = static_cast<lxw_col_t>(key.second);
        lxw_format *format = formats.Format(EffectiveStyle(key.first, key.second));
        lxw_error e = LXW_NO_ERROR;
        switch (cell.value.kind) {
        // Empty text is written as a formatted blank, not as an empty string.
        case TXlsValue::Text:
            e = cell.value.text.isEmpty()
                    ? worksheet_write_blank(ws, row, col, format)
                    : worksheet_write_string(ws, row, col, Utf8(cell.value.text).constData(), format);
            break;
        case TXlsValue::Number:
            e = worksheet_write_number(ws, row, col, cell.value.number, format);
            break;
        case TXlsValue::Formula:
            e = WriteFormula(ws, row, col, cell.value.text, format, marked);
            break;
        case TXlsValue::Boolean:
            e = worksheet_write_boolean(ws, row, col, cell.value.number != 0, format);
            break;
        case TXlsValue::Blank:
            // A blank with no format (empty style) is skipped, as writing it would add nothing.
            if (format)
                e = worksheet_write_blank(ws, row, col, format);
            break;
        }
        if (e != LXW_NO_ERROR) {
            error = LibraryError(e);
            return false;
        }
    }

    if (Print.paper > 0)
        worksheet_set_paper(ws, static_cast<uint8_t>(Print.paper));
    if (Print.landscape)
        worksheet_set_landscape(ws);
    if (Print.marginLeft >= 0 || Print.marginRight >= 0 || Print.marginTop >= 0 || Print.marginBottom >= 0)
        worksheet_set_margins(ws, Print.marginLeft, Print.marginRight, Print.marginTop, Print.marginBottom);
    // When only one direction is set, the other is sent as 0, which lets it use any number of
    // pages.
    if (Print.fitWidth >= 0 || Print.fitHeight >= 0)
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(std::max(0, Print.fitWidth)),
                               static_cast<uint16_t>(std::max(0, Print.fitHeight)));
    // A last row above the first repeats the first row alone; e.g. "7:8" in the layout arrives
    // here as rows 6 and 7.
    if (Print.repeatFirstRow >= 0)
        worksheet_repeat_rows(ws, static_cast<lxw_row_t>(Print.repeatFirstRow),
                              static_cast<lxw_row_t>(std::max(Print.repeatFirstRow, Print.repeatLastRow)));
    if (Print.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (!Print.header.isEmpty())
        worksheet_set_header(ws, Utf8(Print.header).constData());
    if (!Print.footer.isEmpty())
        worksheet_set_footer(ws, Utf8(Print.footer).constData());
    // A Selection left at its defaults selects the first cell.
    worksheet_set_selection(ws, static_cast<lxw_row_t>(Selection.firstRow),
                            static_cast<lxw_col_t>(Selection.firstColumn), static_cast<lxw_row_t>(Selection.lastRow),
                            static_cast<lxw_col_t>(Selection.lastColumn));
    if (active)
        worksheet_activate(ws);
    return true;
}
