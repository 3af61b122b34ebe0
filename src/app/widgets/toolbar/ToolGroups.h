#pragma once

#include "models/ToolTraits.h"
#include "widgets/toolbar/ToolbarPorts.h"

#include <QList>
#include <QString>

#include <optional>

namespace pennoxa {

ToolGroup toolGroup(ToolbarEntry entry);
bool isShapeTool(DrawingTool tool);
bool isDrawTool(DrawingTool tool);

// The enabled configuration entries of a group, in configuration order.
QList<ToolbarToolEntry> groupMembers(const QList<ToolbarToolEntry>& configs, ToolGroup group);

// A tool without an entry in the configuration counts as enabled.
bool isToolEnabled(const QList<ToolbarToolEntry>& configs, ToolbarEntry tool);

// " (Ctrl+Z)" for an action with a key combination, "" otherwise.
QString shortcutSuffix(const QList<ToolbarShortcut>& shortcuts, const std::optional<QString>& action);

// The shortcut action that selects a tool ("tool_freehand"), none for tools without one.
std::optional<QString> actionForTool(DrawingTool tool);

// The tool the mouse wheel selects over a group button: the first member when the current tool is
// not a member, otherwise the next (positive vertical delta) or previous member, wrapping around.
std::optional<DrawingTool> wheelStepInGroup(
    DrawingTool current, const QList<DrawingTool>& members, double verticalDelta);

// The stroke width the wheel selects over the stroke-width button, stepping through the presets.
double wheelStepStrokeWidth(double width, double verticalDelta);

// The presets offered by the stroke-width popup, with their labels, top to bottom.
struct StrokePreset {
    const char* label;
    double width;
};
const QList<StrokePreset>& strokePresets();

} // namespace pennoxa
