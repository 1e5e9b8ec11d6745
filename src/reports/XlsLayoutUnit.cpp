/*
 * Reads a report form from a JSON file into TXlsSheet objects. Each sheet gets styles, column
 * widths and styles, row heights, cell texts, styles and merges, and a print setup. Read parses
 * the file and reads the top-level named styles shared by all sheets. ReadSheet then builds each
 * sheet on those, and ReadPrint fills in its print setup. Cell references in A1 notation become
 * 0-based indexes through ParseCell, ParseBlock and ColumnNumber. Any failure stops the read with
 * a message naming the file, the sheet and the item.
 */
#include "reports/XlsLayoutUnit.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

using TStyles = QHash<QString, TXlsStyle>;

// Margins are given in centimetres in the form and stored in inches, so 2.54 cm becomes 1.
constexpr double kInchPerCm = 1.0 / 2.54;

// A later entry replaces an earlier one of the same name, so a sheet's styles override the shared
// ones. A failure message is prefixed with the style's name.
bool ReadStyles(const QJsonObject &object, TStyles &styles, QString &error)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        TXlsStyle style;
        if (!TXlsStyle::FromJson(it.value().toObject(), style, error)) {
            error = QStringLiteral("стиль \"%1\": %2").arg(it.key(), error);
            return false;
        }
        styles.insert(it.key(), style);
    }
    return true;
}

bool StyleOf(const QJsonValue &value, const TStyles &styles, TXlsStyle &style, QString &error)
{
    // A missing or null style leaves style unchanged and is not an error.
    if (value.isUndefined() || value.isNull())
        return true;
    if (value.isString()) {
        // Several names may be combined: "head wrap".
        for (const QString &name : value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!styles.contains(name)) {
                error = QStringLiteral("нет стиля \"%1\"").arg(name);
                return false;
            }
            style = style.Over(styles.value(name));
        }
        return true;
    }
    // Anything else is read as an inline style object.
    return TXlsStyle::FromJson(value.toObject(), style, error);
}

// Expects uppercase Latin letters, as ParseCell ensures. "AB" gives 1*26+2 = 28, minus one, so
// column 27.
int ColumnNumber(const QString &letters)
{
    int column = 0;
    for (QChar ch : letters)
        column = column * 26 + (ch.unicode() - 'A' + 1);
    return column - 1;
}

bool ParseBlock(const QString &ref, TXlsMerge &block)
{
    // "A1:C3" gives rows 0–2 and columns 0–2, and a single cell gives a block of one cell. A
    // reversed block such as "C3:A1", or a third part, is refused.
    const QStringList parts = ref.split(QLatin1Char(':'));
    if (parts.size() > 2 || !XlsLayout::ParseCell(parts[0], block.firstRow, block.firstColumn))
        return false;
    block.lastRow = block.firstRow;
    block.lastColumn = block.firstColumn;
    if (parts.size() == 2 && !XlsLayout::ParseCell(parts[1], block.lastRow, block.lastColumn))
        return false;
    return block.lastRow >= block.firstRow && block.lastColumn >= block.firstColumn;
}

bool ReadPrint(const QJsonObject &o, TXlsPrintSetup &print, QString &error)
{
    // Only A4 is known; an absent paper key leaves print.paper as it was.
    if (o.contains(QLatin1String("paper"))) {
        const QString paper = o.value(QLatin1String("paper")).toString();
        if (paper != QLatin1String("A4")) {
            error = QStringLiteral("неизвестный формат бумаги \"%1\"").arg(paper);
            return false;
        }
        print.paper = 9;
    }
    print.landscape = o.value(QLatin1String("orientation")).toString() == QLatin1String("landscape");
    const QJsonArray margins = o.value(QLatin1String("margins")).toArray();
    // Margins are taken only when all four are given, in the order left, right, top, bottom.
    if (margins.size() == 4) {
        print.marginLeft = margins[0].toDouble() * kInchPerCm;
        print.marginRight = margins[1].toDouble() * kInchPerCm;
        print.marginTop = margins[2].toDouble() * kInchPerCm;
        print.marginBottom = margins[3].toDouble() * kInchPerCm;
    }
    // Absent fit settings read as -1.
    print.fitWidth = o.value(QLatin1String("fitWidth")).toInt(-1);
    print.fitHeight = o.value(QLatin1String("fitHeight")).toInt(-1);
    const QString repeat = o.value(QLatin1String("repeatRows")).toString();
    if (!repeat.isEmpty()) {
        // "1:3" gives rows 0 to 2, and a single "2" gives row 1 for both ends.
        const QStringList rows = repeat.split(QLatin1Char(':'));
        print.repeatFirstRow = rows.value(0).toInt() - 1;
        print.repeatLastRow = rows.value(rows.size() - 1).toInt() - 1;
    }
    print.centerHorizontally = o.value(QLatin1String("centerHorizontally")).toBool();
    print.header = o.value(QLatin1String("header")).toString();
    print.footer = o.value(QLatin1String("footer")).toString();
    return true;
}

bool ReadSheet(const QJsonObject &o, const TStyles &shared, TXlsSheet &sheet, QString &error)
{
    sheet.Name = o.value(QLatin1String("name")).toString();
    if (sheet.Name.isEmpty()) {
        error = QStringLiteral("лист без имени");
        return false;
    }
    // Each sheet starts from a copy of the shared styles, so its own styles stay local to it.
    TStyles styles = shared;
    if (!ReadStyles(o.value(QLatin1String("styles")).toObject(), styles, error) ||
        !StyleOf(o.value(QLatin1String("font")), styles, sheet.DefaultStyle, error))
        return false;
    for (const QJsonValue &v : o.value(QLatin1String("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        TXlsMerge block;
        const QString letters = c.value(QLatin1String("col")).toString();
        // A column is checked by turning it into its row-1 cell, so "C" becomes "C1"; only its
        // column index is used.
        if (!ParseBlock(letters + QLatin1Char('1'), block)) {
            error = QStringLiteral("неверный столбец \"%1\"").arg(letters);
            return false;
        }
        if (c.contains(QLatin1String("width")))
            sheet.ColumnWidths.insert(block.firstColumn, c.value(QLatin1String("width")).toDouble());
        TXlsStyle style;
        if (!StyleOf(c.value(QLatin1String("style")), styles, style, error))
            return false;
        if (!style.IsEmpty())
            sheet.ColumnStyles.insert(block.firstColumn, style);
    }
    for (const QJsonValue &v : o.value(QLatin1String("rows")).toArray()) {
        const QJsonObject r = v.toObject();
        // Row numbers in the form are 1-based.
        sheet.RowHeights.insert(r.value(QLatin1String("row")).toInt() - 1, r.value(QLatin1String("height")).toDouble());
    }
    for (const QJsonValue &v : o.value(QLatin1String("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        const QString ref = c.value(QLatin1String("ref")).toString();
        TXlsMerge block;
        if (!ParseBlock(ref, block)) {
            error = QStringLiteral("неверная ссылка на ячейки \"%1\"").arg(ref);
            return false;
        }
        TXlsStyle style;
        if (!StyleOf(c.value(QLatin1String("style")), styles, style, error))
            return false;
        // The style covers the whole block, while a text goes only into its top-left cell, which
        // is also the cell a merge shows.
        sheet.AddStyle(block, style);
        if (c.contains(QLatin1String("text")))
            sheet.SetValue(block.firstRow, block.firstColumn,
                           TXlsValue::MakeText(c.value(QLatin1String("text")).toString()));
        if (c.value(QLatin1String("merge")).toBool())
            sheet.Merges.append(block);
    }
    return ReadPrint(o.value(QLatin1String("print")).toObject(), sheet.Print, error);
}

} // namespace

namespace XlsLayout {

bool ParseCell(const QString &ref, int &row, int &column)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    // Trimming and uppercasing let " b12 " read as column 1, row 11. Up to three letters and a row
    // from 1 to 9999999 are accepted.
    const QRegularExpressionMatch m = pattern.match(ref.trimmed().toUpper());
    if (!m.hasMatch())
        return false;
    column = ColumnNumber(m.captured(1));
    row = m.captured(2).toInt() - 1;
    return true;
}

bool Read(const QString &fileName, std::vector<TXlsSheet> &sheets, QString &error)
{
    // sheets is emptied first and again on a failed sheet, so a failure never leaves part of a
    // form behind.
    sheets.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удалось открыть файл шаблона %1:\r\n%2").arg(fileName, file.errorString());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (doc.isNull() || !doc.isObject()) {
        error = QStringLiteral("Файл шаблона %1 не читается (позиция %2):\r\n%3")
                    .arg(fileName)
                    .arg(parse.offset)
                    .arg(parse.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    TStyles shared;
    QString reason;
    if (!ReadStyles(root.value(QLatin1String("styles")).toObject(), shared, reason)) {
        error = QStringLiteral("Файл шаблона %1: %2").arg(fileName, reason);
        return false;
    }
    for (const QJsonValue &v : root.value(QLatin1String("sheets")).toArray()) {
        TXlsSheet sheet;
        if (!ReadSheet(v.toObject(), shared, sheet, reason)) {
            error = QStringLiteral("Файл шаблона %1, лист \"%2\": %3").arg(fileName, sheet.Name, reason);
            sheets.clear();
            return false;
        }
        sheets.push_back(std::move(sheet));
    }
    // A form must hold at least one sheet.
    if (sheets.empty()) {
        error = QStringLiteral("Файл шаблона %1 не содержит листов.").arg(fileName);
        return false;
    }
    return true;
}

} // namespace XlsLayout
