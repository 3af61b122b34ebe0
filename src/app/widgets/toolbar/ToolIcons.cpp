#include "widgets/toolbar/ToolIcons.h"

#include "widgets/color/ColorRules.h"

namespace pennoxa {

QString toolIconName(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::cursor:
        return QStringLiteral("pointer");
    case DrawingTool::freehand:
        return QStringLiteral("pencil");
    case DrawingTool::highlighter:
    case DrawingTool::strokeWidth:
        return QStringLiteral("highlight");
    case DrawingTool::text:
        return QStringLiteral("typography");
    case DrawingTool::line:
        return QStringLiteral("line");
    case DrawingTool::rectangle:
        return QStringLiteral("square-rounded");
    case DrawingTool::circle:
        return QStringLiteral("circle");
    case DrawingTool::ellipse:
        return QStringLiteral("oval-vertical");
    case DrawingTool::arrow:
        return QStringLiteral("arrow-up-right");
    case DrawingTool::eraser:
        return QStringLiteral("eraser");
    case DrawingTool::whiteboard:
        return QStringLiteral("presentation");
    case DrawingTool::laserPointer:
        return QStringLiteral("wand");
    case DrawingTool::undo:
        return QStringLiteral("arrow-back-up");
    case DrawingTool::redo:
        return QStringLiteral("arrow-forward-up");
    case DrawingTool::clear:
        return QStringLiteral("trash");
    case DrawingTool::screenshotFull:
        return QStringLiteral("device-desktop");
    case DrawingTool::screenshotRegion:
        return QStringLiteral("marquee-2");
    case DrawingTool::blur:
        return QStringLiteral("droplet-half-2");
    case DrawingTool::magnifier:
        return QStringLiteral("zoom-in-area");
    case DrawingTool::colorPicker:
        return QStringLiteral("color-picker");
    default:
        return QStringLiteral("settings");
    }
}

QString drawGroupIconName(DrawingTool remembered)
{
    switch (remembered) {
    case DrawingTool::text:
    case DrawingTool::highlighter:
        return toolIconName(remembered);
    default:
        return toolIconName(DrawingTool::freehand);
    }
}

QString shapesGroupIconName(DrawingTool remembered)
{
    switch (remembered) {
    case DrawingTool::rectangle:
    case DrawingTool::circle:
    case DrawingTool::ellipse:
    case DrawingTool::arrow:
        return toolIconName(remembered);
    default:
        return toolIconName(DrawingTool::line);
    }
}

QByteArray toolbarHandleIconSvg(bool isDark, QRgb accentColor)
{
    const QString stroke = isDark ? QStringLiteral("#F9FAFB") : QStringLiteral("#1F2937");
    const QString ring = QStringLiteral("#") + hexDigits(accentColor);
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
