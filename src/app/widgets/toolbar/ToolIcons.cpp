/*
 * Maps tools, toolbar actions and tool groups to outline icon names, and builds the SVG markup for
 * the toolbar handle. Drawing tools take their icon from their traits, each listed action has a
 * fixed name, and a group shows the icon of one of its tools.
 */
#include "widgets/toolbar/ToolIcons.h"

#include "models/ToolTraits.h"
#include "widgets/color/ColorRules.h"

namespace pennoxa {

QString toolIconName(ToolbarEntry entry)
{
    if (const auto tool = entry.drawingTool()) {
        return QString::fromLatin1(traitsOf(*tool).icon);
    }
    switch (*entry.action()) {
    case ToolbarAction::strokeWidth:
        // The stroke-width action borrows the highlighter's icon.
        return toolIconName(DrawingTool::highlighter);
    case ToolbarAction::whiteboard:
        return QStringLiteral("presentation");
    case ToolbarAction::undo:
        return QStringLiteral("arrow-back-up");
    case ToolbarAction::redo:
        return QStringLiteral("arrow-forward-up");
    case ToolbarAction::clear:
        return QStringLiteral("trash");
    case ToolbarAction::screenshotFull:
        return QStringLiteral("device-desktop");
    case ToolbarAction::screenshotRegion:
        return QStringLiteral("marquee-2");
    case ToolbarAction::colorPicker:
        return QStringLiteral("color-picker");
    // Any action not listed, quick colours included, falls back to the settings icon.
    default:
        return QStringLiteral("settings");
    }
}

QString groupIconName(ToolGroup group, DrawingTool remembered, DrawingTool first)
{
    return toolIconName(traitsOf(remembered).group == group ? remembered : first);
}

QByteArray toolbarHandleIconSvg(bool isDark, QRgb accentColor)
{
    // The chevrons take a light stroke on a dark look and a dark stroke on a light look. The ring
    // takes the accent as hex digits after a '#'.
    const QString stroke = isDark ? QStringLiteral("#F9FAFB") : QStringLiteral("#1F2937");
    const QString ring = QStringLiteral("#") + hexDigits(accentColor);
    // Both chevron paths use %1, so the one arg call fills in the stroke twice and the ring once.
    return QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
        "fill=\"none\" stroke-width=\"1.6\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
        "<path d=\"M7.5 8l4 4l-4 4\" stroke=\"%1\"/>"
        "<path d=\"M12.5 8l4 4l-4 4\" stroke=\"%1\"/>"
        "<circle cx=\"12\" cy=\"12\" r=\"11\" stroke=\"%2\"/>"
        "</svg>")
        .arg(stroke, ring)
        .toUtf8();
}

} // namespace pennoxa
