#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <optional>

namespace pennoxa {

// The order is the value's index and the names are stable identifiers in files, settings and
// bridge messages: never reorder or rename.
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
    blur,
};

inline constexpr int drawingToolCount = 26;

const std::array<DrawingTool, drawingToolCount>& allDrawingTools();
QString toolName(DrawingTool tool); // "laserPointer"
QString toolDisplayString(DrawingTool tool); // "DrawingTool.laserPointer"
std::optional<DrawingTool> toolFromName(const QString& name);

enum class DrawingEvent { undo, redo, clear };

QString eventName(DrawingEvent event);
QString eventDisplayString(DrawingEvent event); // "DrawingEvent.undo"

} // namespace pennoxa

// Carried by a queued signal.
Q_DECLARE_METATYPE(pennoxa::DrawingEvent)
