#include "ui/framework/ColorMapUnit.h"

namespace {

// Indices of the classic system colours that have a palette counterpart.
QPalette::ColorRole SystemRole(int index)
{
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 15: // button face
        return QPalette::Button;
    case 18: // button text
        return QPalette::ButtonText;
    case 23: // info-tip text
        return QPalette::ToolTipText;
    case 24: // info-tip background
        return QPalette::ToolTipBase;
    case 8: // window text
    default:
        return QPalette::Text;
    }
}

} // namespace

QColor ColorToQColor(TColor color, const QPalette &palette)
{
    if (color == Colors::clNone || color == Colors::clDefault)
        return palette.color(QPalette::Text);
    const quint32 value = static_cast<quint32>(color);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        if ((value & 0xFF) == 17) // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        return palette.color(SystemRole(int(value & 0xFF)));
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
