/*
 * Maps the look's dark flag and accent to fixed colours: each accessor picks one colour per mode,
 * and several of them set an opacity through withAlpha.
 */
#include "widgets/toolbar/ToolbarLook.h"

namespace pennoxa {

QColor withAlpha(QColor color, double opacity)
{
    // Replaces the alpha rather than scaling it, so a colour that is already partly transparent
    // ends at exactly opacity; an opacity of 0.95 gives alpha 242 of 255.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor ToolbarLook::accentAt(double opacity) const
{
    // fromRgb drops the alpha stored in accent, so only opacity decides the transparency.
    return withAlpha(QColor::fromRgb(accent), opacity);
}

QColor ToolbarLook::panelBackground() const
{
    return withAlpha(dark ? QColor(0x2D, 0x2D, 0x2D) : QColor(Qt::white), 0.95);
}

QColor ToolbarLook::popupBackground() const
{
    // The opaque counterpart of panelBackground.
    return dark ? QColor(0x2D, 0x2D, 0x2D) : QColor(Qt::white);
}

QColor ToolbarLook::neutralBorder() const
{
    return dark ? QColor(0x61, 0x61, 0x61) : withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.2);
}

QColor ToolbarLook::divider() const
{
    return dark ? withAlpha(QColor(0x61, 0x61, 0x61), 0.5) : withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.15);
}

QColor ToolbarLook::icon() const
{
    return dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x61, 0x61, 0x61);
}

QColor ToolbarLook::hoverFill() const
{
    // The same in both modes.
    return withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.1);
}

QColor ToolbarLook::rowText() const
{
    return dark ? QColor(0xFA, 0xFA, 0xFA) : QColor(0x42, 0x42, 0x42);
}

QColor ToolbarLook::rowIcon() const
{
    return dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
}

QColor ToolbarLook::rowHover() const
{
    return dark ? withAlpha(QColor(0x61, 0x61, 0x61), 0.5) : withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.1);
}

QColor ToolbarLook::tooltipBackground() const
{
    return dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x42, 0x42, 0x42, 0xF0);
}

QColor ToolbarLook::tooltipText() const
{
    return dark ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white);
}

} // namespace pennoxa
