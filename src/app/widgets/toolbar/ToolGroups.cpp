/*
 * Helpers that sort tools and actions into toolbar groups, filter the configuration, build
 * shortcut labels and step through tools and stroke widths with the wheel. Drawing tools take
 * their group from their traits. Of the actions, only the two screenshot actions form a group.
 * strokePresets holds the single preset list read by both the wheel stepping and the stroke-width
 * popup.
 */
#include "widgets/toolbar/ToolGroups.h"

namespace pennoxa {

ToolGroup toolGroup(ToolbarEntry entry)
{
    if (const auto tool = entry.drawingTool()) {
        return traitsOf(*tool).group;
    }
    // An entry without a drawing tool is taken to carry an action.
    const ToolbarAction action = *entry.action();
    return action == ToolbarAction::screenshotFull || action == ToolbarAction::screenshotRegion
        ? ToolGroup::screenshot
        : ToolGroup::none;
}

bool isShapeTool(DrawingTool tool)
{
    return toolGroup(tool) == ToolGroup::shapes;
}

bool isDrawTool(DrawingTool tool)
{
    return toolGroup(tool) == ToolGroup::draw;
}

QList<ToolbarToolEntry> groupMembers(const QList<ToolbarToolEntry>& configs, ToolGroup group)
{
    QList<ToolbarToolEntry> members;
    for (const auto& entry : configs) {
        if (entry.enabled && toolGroup(entry.tool) == group) {
            members.append(entry);
        }
    }
    return members;
}

bool isToolEnabled(const QList<ToolbarToolEntry>& configs, ToolbarEntry tool)
{
    for (const auto& entry : configs) {
        // The first matching entry decides; later entries for the same tool are ignored.
        if (entry.tool == tool) {
            return entry.enabled;
        }
    }
    return true;
}

QString shortcutSuffix(const QList<ToolbarShortcut>& shortcuts, const std::optional<QString>& action)
{
    if (!action) {
        return {};
    }
    for (const auto& shortcut : shortcuts) {
        if (shortcut.action == *action) {
            // An empty key combination gives an empty suffix, the same as having no matching
            // shortcut.
            return shortcut.keyCombo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(shortcut.keyCombo);
        }
    }
    return {};
}

std::optional<QString> actionForTool(DrawingTool tool)
{
    const char* command = traitsOf(tool).selectCommand;
    // An empty select command means the tool has no action.
    return *command != '\0' ? std::optional(QString::fromLatin1(command)) : std::nullopt;
}

std::optional<DrawingTool> wheelStepInGroup(
    DrawingTool current, const QList<DrawingTool>& members, double verticalDelta)
{
    if (members.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype index = members.indexOf(current);
    // A current tool outside the list jumps to the first member instead of stepping.
    if (index < 0) {
        return members.first();
    }
    // Only the sign of the delta matters. The double modulo keeps a backward step in range: with 3
    // members at index 0, (0 - 1) % 3 is -1 in C++, and (-1 + 3) % 3 = 2 picks the last member.
    const qsizetype step = verticalDelta > 0 ? 1 : -1;
    const qsizetype count = members.size();
    return members.at(((index + step) % count + count) % count);
}

double wheelStepStrokeWidth(double width, double verticalDelta)
{
    const auto& presets = strokePresets();
    // Relies on the presets being in ascending order. A zero or positive delta steps down to the
    // largest preset more than 0.1 below the width; a negative delta steps up to the smallest
    // preset more than 0.1 above it. The tolerance stops a width equal to a preset from picking
    // itself. From 10 this gives 8 or 12, and from 2 stepping down stays 2.
    if (verticalDelta >= 0) {
        for (auto it = presets.crbegin(); it != presets.crend(); ++it) {
            if (it->width < width - 0.1) {
                return it->width;
            }
        }
        return width > 4 ? 4 : width;
    }
    for (const auto& preset : presets) {
        if (preset.width > width + 0.1) {
            return preset.width;
        }
    }
    // Past the largest preset a width stays as it is, and one below 24 is raised to 24.
    return width < 24 ? 24 : width;
}

const QList<StrokePreset>& strokePresets()
{
    static const QList<StrokePreset> presets {
        { "X-Small", 4 },
        { "Small", 8 },
        { "Medium", 12 },
        { "Large", 16 },
        { "X-Large", 24 },
    };
    return presets;
}

} // namespace pennoxa
