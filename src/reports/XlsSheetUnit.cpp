#include "reports/XlsSheetUnit.h"

#include <QHash>
#include <algorithm>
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

double FittedWidth(int length, double fontSize)
{
    // The library's width unit is one digit of an 11-point font; a smaller
    // font needs proportionally less, and a little room for the borders.
    const double scale = (fontSize > 0 ? fontSize : 11.0) / 11.0;
    return std::clamp(length * scale * 1.1 + 1.5, 4.0, 120.0);
}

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
    TXlsStyle style = DefaultStyle.Over(ColumnStyles.value(column));
    if (const TXlsCell *cell = FindCell(row, column))
        style = style.Over(cell->style);
    return style;
}

bool TXlsSheet::Render(lxw_workbook *workbook, TXlsFormatCache &formats, bool active, QString &error) const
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
    QList<int> columns = ColumnWidths.keys() + ColumnStyles.keys() + longest.keys();
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (int c : columns) {
        double width = ColumnWidths.value(c, LXW_DEF_COL_WIDTH);
        if (FitColumns && longest.contains(c))
            width = FittedWidth(longest.value(c), EffectiveStyle(-1, c).fontSize);
        const TXlsStyle columnStyle = ColumnStyles.contains(c) ? DefaultStyle.Over(ColumnStyles.value(c)) : TXlsStyle();
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                             formats.Format(columnStyle));
    }
    for (auto it = RowHeights.begin(); it != RowHeights.end(); ++it)
        worksheet_set_row(ws, static_cast<lxw_row_t>(it.key()), it.value(), nullptr);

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
        case TXlsValue::Text:
            e = cell.value.text.isEmpty()
                    ? worksheet_write_blank(ws, row, col, format)
                    : worksheet_write_string(ws, row, col, Utf8(cell.value.text).constData(), format);
            break;
        case TXlsValue::Number:
            e = worksheet_write_number(ws, row, col, cell.value.number, format);
            break;
        case TXlsValue::Formula:
            e = worksheet_write_formula(ws, row, col, Utf8(cell.value.text).constData(), format);
            break;
        case TXlsValue::Boolean:
            e = worksheet_write_boolean(ws, row, col, cell.value.number != 0, format);
            break;
        case TXlsValue::Blank:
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
    if (Print.fitWidth >= 0 || Print.fitHeight >= 0)
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(std::max(0, Print.fitWidth)),
                               static_cast<uint16_t>(std::max(0, Print.fitHeight)));
    if (Print.repeatFirstRow >= 0)
        worksheet_repeat_rows(ws, static_cast<lxw_row_t>(Print.repeatFirstRow),
                              static_cast<lxw_row_t>(std::max(Print.repeatFirstRow, Print.repeatLastRow)));
    if (Print.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (!Print.header.isEmpty())
        worksheet_set_header(ws, Utf8(Print.header).constData());
    if (!Print.footer.isEmpty())
        worksheet_set_footer(ws, Utf8(Print.footer).constData());
    worksheet_set_selection(ws, static_cast<lxw_row_t>(Selection.firstRow),
                            static_cast<lxw_col_t>(Selection.firstColumn), static_cast<lxw_row_t>(Selection.lastRow),
                            static_cast<lxw_col_t>(Selection.lastColumn));
    if (active)
        worksheet_activate(ws);
    return true;
}
