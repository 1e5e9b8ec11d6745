/*
 * Implements TXlsStyle's layering, its identity key and its parsing from layout JSON, plus the
 * per-workbook cache that turns a style into a libxlsxwriter format. Each member has a "not set"
 * value (empty text, size 0 or below, -1, hNone or vNone), which Over skips and Format does not
 * apply. Key gives one text per distinct look: equal keys share one lxw_format, and the key of a
 * default-constructed style means no format at all (nullptr). FromJson sets only the members
 * present in the object, so it can add to a style that already holds values.
 */
#include "reports/XlsStyleUnit.h"

#include <xlsxwriter.h>

namespace {

// Accepts "#" plus six characters; a non-hex digit makes toInt clear ok, so "#12345G" and "#fff"
// both fail, while "#1F4E79" gives 0x1F4E79.
int ColorValue(const QString &text, bool &ok)
{
    ok = text.size() == 7 && text.startsWith(QLatin1Char('#'));
    return ok ? text.mid(1).toInt(&ok, 16) : -1;
}

// The returned numbers are the TBorder values, which the format cache passes to the library
// unchanged.
int BorderValue(const QString &text, bool &ok)
{
    ok = true;
    if (text == QLatin1String("none"))
        return TXlsStyle::bNone;
    if (text == QLatin1String("thin"))
        return TXlsStyle::bThin;
    if (text == QLatin1String("medium"))
        return TXlsStyle::bMedium;
    ok = false;
    return -1;
}

} // namespace

// The int members use -1 for "not set", so an explicit 0 (e.g. bold off) still replaces a 1
// beneath it.
TXlsStyle TXlsStyle::Over(const TXlsStyle &top) const
{
    TXlsStyle r = *this;
    if (!top.fontName.isEmpty())
        r.fontName = top.fontName;
    if (top.fontSize > 0)
        r.fontSize = top.fontSize;
    auto take = [](int &target, int value) {
        if (value >= 0)
            target = value;
    };
    take(r.bold, top.bold);
    take(r.italic, top.italic);
    take(r.underline, top.underline);
    take(r.wrap, top.wrap);
    take(r.fontColor, top.fontColor);
    take(r.fillColor, top.fillColor);
    take(r.borderTop, top.borderTop);
    take(r.borderBottom, top.borderBottom);
    take(r.borderLeft, top.borderLeft);
    take(r.borderRight, top.borderRight);
    if (top.hAlign != hNone)
        r.hAlign = top.hAlign;
    if (top.vAlign != vNone)
        r.vAlign = top.vAlign;
    if (!top.numberFormat.isEmpty())
        r.numberFormat = top.numberFormat;
    return r;
}

void TXlsStyle::SetBorders(int border)
{
    borderTop = borderBottom = borderLeft = borderRight = border;
}

bool TXlsStyle::IsEmpty() const
{
    return Key() == TXlsStyle().Key();
}

// Fields are separated by | and . except the four switches and the two alignments, which run
// together. A default style gives "|0|-1-1-1-1|-1|-1|00|-1.-1.-1.-1|". numberFormat is appended
// after the arg chain, so its text is never scanned for % placeholders.
QString TXlsStyle::Key() const
{
    return QStringLiteral("%1|%2|%3%4%5%6|%7|%8|%9%10|%11.%12.%13.%14|")
               .arg(fontName)
               .arg(fontSize)
               .arg(bold)
               .arg(italic)
               .arg(underline)
               .arg(wrap)
               .arg(fontColor)
               .arg(fillColor)
               .arg(hAlign)
               .arg(vAlign)
               .arg(borderTop)
               .arg(borderBottom)
               .arg(borderLeft)
               .arg(borderRight) +
           numberFormat;
}

// Boolean keys become 1 or 0, so an explicit false is a set value that overrides the layers below.
// Parsing stops at the first bad key, leaving members set before it in style.
bool TXlsStyle::FromJson(const QJsonObject &object, TXlsStyle &style, QString &error)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        bool ok = true;
        if (key == QLatin1String("font"))
            style.fontName = v.toString();
        else if (key == QLatin1String("size"))
            style.fontSize = v.toDouble();
        else if (key == QLatin1String("bold"))
            style.bold = v.toBool() ? 1 : 0;
        else if (key == QLatin1String("italic"))
            style.italic = v.toBool() ? 1 : 0;
        else if (key == QLatin1String("underline"))
            style.underline = v.toBool() ? 1 : 0;
        else if (key == QLatin1String("wrap"))
            style.wrap = v.toBool() ? 1 : 0;
        else if (key == QLatin1String("color"))
            style.fontColor = ColorValue(v.toString(), ok);
        else if (key == QLatin1String("fill"))
            style.fillColor = ColorValue(v.toString(), ok);
        else if (key == QLatin1String("align")) {
            // An unknown word leaves -1 in hAlign, which ok reports as an error.
            const QString a = v.toString();
            style.hAlign = a == QLatin1String("left")     ? hLeft
                           : a == QLatin1String("center") ? hCenter
                           : a == QLatin1String("right")  ? hRight
                                                          : -1;
            ok = style.hAlign >= 0;
        } else if (key == QLatin1String("valign")) {
            const QString a = v.toString();
            style.vAlign = a == QLatin1String("top")      ? vTop
                           : a == QLatin1String("center") ? vCenter
                           : a == QLatin1String("bottom") ? vBottom
                                                          : -1;
            ok = style.vAlign >= 0;
        } else if (key == QLatin1String("border"))
            style.SetBorders(BorderValue(v.toString(), ok));
        else if (key == QLatin1String("borderTop"))
            style.borderTop = BorderValue(v.toString(), ok);
        else if (key == QLatin1String("borderBottom"))
            style.borderBottom = BorderValue(v.toString(), ok);
        else if (key == QLatin1String("borderLeft"))
            style.borderLeft = BorderValue(v.toString(), ok);
        else if (key == QLatin1String("borderRight"))
            style.borderRight = BorderValue(v.toString(), ok);
        else if (key == QLatin1String("format"))
            style.numberFormat = v.toString();
        else {
            error = QStringLiteral("неизвестное свойство стиля \"%1\"").arg(key);
            return false;
        }
        if (!ok) {
            error = QStringLiteral("недопустимое значение свойства стиля \"%1\"").arg(key);
            return false;
        }
    }
    return true;
}

// The lookup is by Key, so two styles that differ only in unset members share a format. A new
// format applies only members that are set and positive: bold 0 or border "none" adds nothing and
// looks like the default, yet gets a format of its own because its key differs.
lxw_format *TXlsFormatCache::Format(const TXlsStyle &style)
{
    const QString key = style.Key();
    if (key == TXlsStyle().Key())
        return nullptr;
    auto found = m_formats.constFind(key);
    if (found != m_formats.constEnd())
        return found.value();
    lxw_format *f = workbook_add_format(m_workbook);
    if (!style.fontName.isEmpty())
        format_set_font_name(f, style.fontName.toUtf8().constData());
    if (style.fontSize > 0)
        format_set_font_size(f, style.fontSize);
    if (style.bold > 0)
        format_set_bold(f);
    if (style.italic > 0)
        format_set_italic(f);
    if (style.underline > 0)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (style.wrap > 0)
        format_set_text_wrap(f);
    if (style.fontColor >= 0)
        format_set_font_color(f, static_cast<lxw_color_t>(style.fontColor));
    // A fill color shows only with a pattern, hence the solid pattern before the background color.
    if (style.fillColor >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, static_cast<lxw_color_t>(style.fillColor));
    }
    switch (style.hAlign) {
    case TXlsStyle::hLeft:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case TXlsStyle::hCenter:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case TXlsStyle::hRight:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    default:
        break;
    }
    // The same format_set_align call sets the vertical alignment; the library keeps horizontal and
    // vertical apart, so both can be set on one format.
    switch (style.vAlign) {
    case TXlsStyle::vTop:
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        break;
    case TXlsStyle::vCenter:
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        break;
    case TXlsStyle::vBottom:
        format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        break;
    default:
        break;
    }
    auto border = [](int value) { return static_cast<uint8_t>(value > 0 ? value : 0); };
    if (style.borderTop > 0)
        format_set_top(f, border(style.borderTop));
    if (style.borderBottom > 0)
        format_set_bottom(f, border(style.borderBottom));
    if (style.borderLeft > 0)
        format_set_left(f, border(style.borderLeft));
    if (style.borderRight > 0)
        format_set_right(f, border(style.borderRight));
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    // Formats made by workbook_add_format belong to the workbook, so the cache must not be used
    // after the workbook is closed.
    m_formats.insert(key, f);
    return f;
}
