/*
 * Turns text naming a colour into a TColor, by name first and by number second. Names come from a
 * table that is built once into a static hash keyed by the upper-cased name, so lookups ignore
 * letter case. Text that is not a name is read as "$" hex or as decimal, checked against the
 * 32-bit range, and then cut to its low 24 bits.
 */
#include "ui/framework/ColorNameUnit.h"

#include <QHash>

namespace {

const QHash<QString, TColor> &ColorNames()
{
    // Keys upper-cased: names are matched without regard to letter case.
    static const QHash<QString, TColor> names = [] {
        const struct {
            const char *name;
            quint32 value;
            // clang-format off
        } table[] = {
            {"clBlack", 0x000000},     {"clMaroon", 0x000080},        {"clGreen", 0x008000},
            {"clOlive", 0x008080},     {"clNavy", 0x800000},          {"clPurple", 0x800080},
            {"clTeal", 0x808000},      {"clGray", 0x808080},          {"clSilver", 0xC0C0C0},
            {"clRed", 0x0000FF},       {"clLime", 0x00FF00},          {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},       {"clAqua", 0xFFFF00},
            {"clWhite", 0xFFFFFF},     {"clLtGray", 0xC0C0C0},        {"clDkGray", 0x808080},
            {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},      {"clCream", 0xF0FBFF},
            {"clMedGray", 0xA4A0A0},   {"clNone", 0x1FFFFFFF},        {"clDefault", 0x20000000},
            {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
            {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
            {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
            {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
            {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
            {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010},   {"clGrayText", 0xFF000011},
            {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013},
            {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016},
            {"clInfoText", 0xFF000017}, {"clInfoBk", 0xFF000018},     {"clHotLight", 0xFF00001A},
            {"clGradientActiveCaption", 0xFF00001B}, {"clGradientInactiveCaption", 0xFF00001C},
            {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
        };
        // clang-format on
        QHash<QString, TColor> map;
        // Equal values under different names, such as clSilver and clLtGray, each keep their own
        // key.
        for (const auto &entry : table)
            map.insert(QString::fromLatin1(entry.name).toUpper(), static_cast<TColor>(entry.value));
        return map;
    }();
    return names;
}

} // namespace

bool TryStringToColor(const QString &text, TColor &color)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // Names are tried before numbers, so "clRed" gives 0x0000FF without reaching the number
    // parsing.
    const auto it = ColorNames().constFind(s.toUpper());
    if (it != ColorNames().constEnd()) {
        color = *it;
        return true;
    }
    bool ok = false;
    qint64 value = 0;
    // Example: "$FF" gives the digits "FF", so value is 255.
    if (s.startsWith(QLatin1Char('$'))) {
        const QStringView digits = QStringView(s).mid(1);
        // A sign or blank after "$" is not a number here.
        if (digits.isEmpty() || !digits.front().isLetterOrNumber())
            return false;
        value = static_cast<qint64>(digits.toULongLong(&ok, 16));
        // Hex text longer than eight digits fails here, or already in toULongLong.
        ok = ok && value <= 0xFFFFFFFFLL;
    } else {
        value = s.toLongLong(&ok, 10);
        // Negative input down to the 32-bit minimum is accepted. For example, "-1" becomes
        // 0xFFFFFFFF as quint32 and then 0x00FFFFFF after the mask.
        ok = ok && value >= -0x80000000LL && value <= 0xFFFFFFFFLL;
    }
    // On failure, color keeps whatever value the caller passed in.
    if (!ok)
        return false;
    // The mask drops the high byte, so "$FF000005" gives 0x000005 rather than clWindow.
    color = static_cast<TColor>(static_cast<quint32>(value) & 0x00FFFFFFu);
    return true;
}
