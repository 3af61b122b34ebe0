#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <optional>

namespace pennoxa {

// What the user draws with; the only kind of value that can become the current tool. The names
// are stable identifiers in files, settings and bridge messages: never rename them.
enum class DrawingTool {
    freehand,
    line,
    rectangle,
    circle,
    ellipse,
    arrow,
    highlighter,
    text,
    cursor,
    laserPointer,
    magnifier,
    eraser,
    blur,
};

inline constexpr int drawingToolCount = 13;

// Toolbar entries and settings identifiers that run something or open something instead of being
// drawn with. They share the stored names' namespace with the tools (the tool order lists both),
// but a name of one of these never becomes the current tool.
enum class ToolbarAction {
    strokeWidth,
    undo,
    redo,
    clear,
    screenshotFull,
    screenshotRegion,
    quickColors,
    colorPicker,
    settingsTools,
    settingsColors,
    settingsShortcuts,
    whiteboard,
    settingsOrientation,
};

inline constexpr int toolbarActionCount = 13;

const std::array<DrawingTool, drawingToolCount>& allDrawingTools();
QString toolName(DrawingTool tool); // "laserPointer"
QString toolDisplayString(DrawingTool tool); // "DrawingTool.laserPointer"
// Only the names of drawing tools; "undo" and the other action names give nothing.
std::optional<DrawingTool> toolFromName(const QString& name);

const std::array<ToolbarAction, toolbarActionCount>& allToolbarActions();
QString toolbarActionName(ToolbarAction action); // "screenshotFull"
std::optional<ToolbarAction> toolbarActionFromName(const QString& name);

// One entry of the tool configuration: a drawing tool or a toolbar action.
class ToolbarEntry {
public:
    // Either kind is an entry, so both convert implicitly.
    constexpr ToolbarEntry(DrawingTool tool)
        : isTool_(true)
        , value_(static_cast<int>(tool))
    {
    }
    constexpr ToolbarEntry(ToolbarAction action)
        : isTool_(false)
        , value_(static_cast<int>(action))
    {
    }

    constexpr std::optional<DrawingTool> drawingTool() const
    {
        return isTool_ ? std::optional(static_cast<DrawingTool>(value_)) : std::nullopt;
    }
    constexpr std::optional<ToolbarAction> action() const
    {
        return isTool_ ? std::nullopt : std::optional(static_cast<ToolbarAction>(value_));
    }

    constexpr bool operator==(const ToolbarEntry&) const = default;

private:
    bool isTool_;
    int value_;
};

QString entryName(ToolbarEntry entry);
std::optional<ToolbarEntry> entryFromName(const QString& name);

enum class DrawingEvent { undo, redo, clear };

QString eventName(DrawingEvent event);
QString eventDisplayString(DrawingEvent event); // "DrawingEvent.undo"

} // namespace pennoxa

// Carried by a queued signal.
Q_DECLARE_METATYPE(pennoxa::DrawingEvent)
