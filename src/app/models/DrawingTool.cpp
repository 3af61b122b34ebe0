/*
 * Maps DrawingTool and ToolbarAction values to and from the stable names used in files and
 * settings. Each enum value is the index of its name, so toolNames and actionNames must keep the
 * enum order. Lookups by name are linear searches that return the value at the matching index.
 * Entry names are tried as a tool first and then as an action.
 */
#include "models/DrawingTool.h"

namespace pennoxa {

namespace {

// Indexed by DrawingTool value; a new tool needs its name at the same position as in the enum.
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
    "blur",
};

constexpr std::array<const char*, toolbarActionCount> actionNames = {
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
};

template <typename Enum, size_t count> const std::array<Enum, count>& allValues()
{
    // Built once, on the first call, by casting 0 to count-1. This relies on the enum values
    // running from zero without gaps, as the enums are declared without initialisers.
    static const auto values = [] {
        std::array<Enum, count> result {};
        for (size_t i = 0; i < count; ++i) {
            result[i] = static_cast<Enum>(i);
        }
        return result;
    }();
    return values;
}

template <typename Enum, size_t count>
std::optional<Enum> fromName(const std::array<const char*, count>& names, const QString& name)
{
    for (size_t i = 0; i < count; ++i) {
        // An exact, case-sensitive comparison, so "Undo" finds nothing.
        if (name == QLatin1String(names[i])) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

} // namespace

const std::array<DrawingTool, drawingToolCount>& allDrawingTools()
{
    return allValues<DrawingTool, drawingToolCount>();
}

QString toolName(DrawingTool tool)
{
    // There is no range check: tool must be one of the declared values.
    return QString::fromLatin1(toolNames[static_cast<size_t>(tool)]);
}

QString toolDisplayString(DrawingTool tool)
{
    // For example, DrawingTool::eraser gives "DrawingTool.eraser".
    return QStringLiteral("DrawingTool.") + toolName(tool);
}

std::optional<DrawingTool> toolFromName(const QString& name)
{
    return fromName<DrawingTool>(toolNames, name);
}

const std::array<ToolbarAction, toolbarActionCount>& allToolbarActions()
{
    return allValues<ToolbarAction, toolbarActionCount>();
}

QString toolbarActionName(ToolbarAction action)
{
    return QString::fromLatin1(actionNames[static_cast<size_t>(action)]);
}

std::optional<ToolbarAction> toolbarActionFromName(const QString& name)
{
    return fromName<ToolbarAction>(actionNames, name);
}

QString entryName(ToolbarEntry entry)
{
    if (const auto tool = entry.drawingTool()) {
        return toolName(*tool);
    }
    // An entry holds either a tool or an action, so when drawingTool() is empty, action() has a
    // value.
    return toolbarActionName(*entry.action());
}

std::optional<ToolbarEntry> entryFromName(const QString& name)
{
    if (const auto tool = toolFromName(name)) {
        return *tool;
    }
    if (const auto action = toolbarActionFromName(name)) {
        return *action;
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
    // Reached only for a value outside the three enumerators, and gives an empty string.
    return {};
}

QString eventDisplayString(DrawingEvent event)
{
    return QStringLiteral("DrawingEvent.") + eventName(event);
}

} // namespace pennoxa
