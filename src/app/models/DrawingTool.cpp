#include "models/DrawingTool.h"

namespace pennoxa {

namespace {

constexpr std::array<const char*, drawingToolCount> toolNames = {
    "freehand",
    "line",
    "rectangle",
    "circle",
    "ellipse",
    "arrow",
    "highlighter",
    "text",
    "cursor",
    "laserPointer",
    "magnifier",
    "eraser",
    "strokeWidth",
    "undo",
    "redo",
    "clear",
    "screenshotFull",
    "screenshotRegion",
    "quickColors",
    "colorPicker",
    "settingsTools",
    "settingsColors",
    "settingsShortcuts",
    "whiteboard",
    "settingsOrientation",
    "blur",
};

} // namespace

const std::array<DrawingTool, drawingToolCount>& allDrawingTools()
{
    static const auto tools = [] {
        std::array<DrawingTool, drawingToolCount> result {};
        for (int i = 0; i < drawingToolCount; ++i) {
            result[static_cast<size_t>(i)] = static_cast<DrawingTool>(i);
        }
        return result;
    }();
    return tools;
}

QString toolName(DrawingTool tool)
{
    return QString::fromLatin1(toolNames[static_cast<size_t>(tool)]);
}

QString toolDisplayString(DrawingTool tool)
{
    return QStringLiteral("DrawingTool.") + toolName(tool);
}

std::optional<DrawingTool> toolFromName(const QString& name)
{
    for (int i = 0; i < drawingToolCount; ++i) {
        if (name == QLatin1String(toolNames[static_cast<size_t>(i)])) {
            return static_cast<DrawingTool>(i);
        }
    }
    return std::nullopt;
}

QString eventName(DrawingEvent event)
{
    switch (event) {
    case DrawingEvent::undo:
        return QStringLiteral("undo");
    case DrawingEvent::redo:
        return QStringLiteral("redo");
    case DrawingEvent::clear:
        return QStringLiteral("clear");
    }
    return {};
}

QString eventDisplayString(DrawingEvent event)
{
    return QStringLiteral("DrawingEvent.") + eventName(event);
}

} // namespace pennoxa
