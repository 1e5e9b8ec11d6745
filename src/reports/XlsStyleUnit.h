#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

struct lxw_workbook;
struct lxw_format;

// How one cell looks. Every member has a "not set" value, so that styles can
// be laid over each other: the sheet's font, then the column's style, then
// the cell's own (Over).
struct TXlsStyle {
    enum THAlign { hNone, hLeft, hCenter, hRight };
    enum TVAlign { vNone, vTop, vCenter, vBottom };
    enum TBorder { bNone = 0, bThin = 1, bMedium = 2 }; // the library's own numbers

    QString fontName;
    double fontSize = 0;
    int bold = -1; // -1 not set, 0 off, 1 on
    int italic = -1;
    int underline = -1;
    int wrap = -1;
    int fontColor = -1; // 0xRRGGBB
    int fillColor = -1;
    int hAlign = hNone;
    int vAlign = vNone;
    int borderTop = -1;
    int borderBottom = -1;
    int borderLeft = -1;
    int borderRight = -1;
    QString numberFormat;

    // The members set in top replace those of this style.
    TXlsStyle Over(const TXlsStyle &top) const;
    void SetBorders(int border);
    bool IsEmpty() const;
    // One text per distinct look: the key of the format cache.
    QString Key() const;

    // From a layout's style object: "font", "size", "bold", "italic",
    // "underline", "wrap", "color" and "fill" ("#RRGGBB"), "align"
    // (left|center|right), "valign" (top|center|bottom), "border" (all four
    // sides) or "borderTop" and the like (none|thin|medium), "format".
    // Unknown members are errors (the layout is ours: a typo must not pass).
    static bool FromJson(const QJsonObject &object, TXlsStyle &style, QString &error);
};

// The workbook's formats, one per distinct look, made as they are first asked for.
class TXlsFormatCache {
public:
    explicit TXlsFormatCache(lxw_workbook *workbook) : m_workbook(workbook) {}
    // nullptr for an empty style (the library's default look).
    lxw_format *Format(const TXlsStyle &style);

private:
    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_formats;
};
