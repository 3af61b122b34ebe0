/*
 * Turns the toolbar configuration into the ordered list of strip items, and names each item. The
 * configurable part comes first: enabled drawing tools without a fixed place, in configuration
 * order. All draw tools fold into one group button and all shape tools into another. The fixed
 * part follows in a set order; each item appears only when its tool or action counts as enabled,
 * with dividers between clusters. Settings and the trailing spacer are always present.
 */
#include "widgets/toolbar/ToolStrip.h"

#include "widgets/toolbar/ToolGroups.h"

namespace pennoxa {

namespace {

QList<StripItem> dynamicTools(const QList<ToolbarToolEntry>& configs)
{
    QList<StripItem> items;
    bool drawPlaced = false;
    bool shapesPlaced = false;
    for (const auto& entry : configs) {
        // Toolbar actions all have fixed places, or none (the settings identifiers).
        const auto tool = entry.tool.drawingTool();
        if (!entry.enabled || !tool || traitsOf(*tool).hasFixedStripPlace) {
            continue;
        }
        // A divider goes before every item but the first. A tool joining a group already placed
        // takes its divider back, so the group stays where its first member was.
        if (!items.isEmpty()) {
            items.append(StripItem::divider);
        }
        if (*tool == DrawingTool::cursor) {
            items.append(StripItem::cursor);
        } else if (*tool == DrawingTool::eraser) {
            items.append(StripItem::eraser);
        } else {
            const bool draw = isDrawTool(*tool);
            bool& placed = draw ? drawPlaced : shapesPlaced;
            if (!placed) {
                items.append(draw ? StripItem::drawGroup : StripItem::shapesGroup);
                placed = true;
            } else if (!items.isEmpty() && items.last() == StripItem::divider) {
                items.removeLast();
            }
        }
    }
    return items;
}

} // namespace

QList<StripItem> composeToolStrip(const QList<ToolbarToolEntry>& configs)
{
    // Tools missing from the configuration count as enabled, so each fixed item shows unless its
    // entry is disabled.
    const auto enabled = [&](ToolbarEntry entry) { return isToolEnabled(configs, entry); };

    QList<StripItem> items = dynamicTools(configs);
    if (enabled(ToolbarAction::strokeWidth)) {
        items << StripItem::divider << StripItem::strokeWidth;
    }
    // Always added, so with no configurable tools and stroke width disabled the strip starts with
    // a divider.
    items << StripItem::divider;
    if (enabled(ToolbarAction::whiteboard)) {
        items << StripItem::whiteboard;
    }
    if (enabled(DrawingTool::laserPointer)) {
        items << StripItem::laserPointer;
    }
    const bool undo = enabled(ToolbarAction::undo);
    const bool redo = enabled(ToolbarAction::redo);
    const bool clear = enabled(ToolbarAction::clear);
    if (undo || redo || clear) {
        items << StripItem::divider;
        if (undo) {
            items << StripItem::undo;
        }
        if (redo) {
            items << StripItem::redo;
        }
        if (clear) {
            items << StripItem::clear;
        }
    }
    // Blur and magnifier appear only along with a screenshot action; without one they are left out
    // even when enabled.
    if (enabled(ToolbarAction::screenshotFull) || enabled(ToolbarAction::screenshotRegion)) {
        items << StripItem::divider << StripItem::screenshotGroup;
        if (enabled(DrawingTool::blur)) {
            items << StripItem::divider << StripItem::blur;
        }
        if (enabled(DrawingTool::magnifier)) {
            items << StripItem::magnifier;
        }
        // Only this branch adds a divider before settings; without screenshot actions settings
        // directly follows whatever came before.
        items << StripItem::divider;
    }
    items << StripItem::settings;
    if (enabled(ToolbarAction::quickColors)) {
        items << StripItem::divider << StripItem::quickColors;
    }
    if (enabled(ToolbarAction::colorPicker)) {
        // The colour selector has no divider of its own and follows quick colours or settings
        // directly.
        items << StripItem::colorSelector;
    }
    items << StripItem::spacer;
    return items;
}

const char* stripItemName(StripItem item)
{
    // Each item has a fixed name, and the three group items drop the word group; a value not
    // listed gives an empty string.
    switch (item) {
    case StripItem::divider:
        return "divider";
    case StripItem::cursor:
        return "cursor";
    case StripItem::eraser:
        return "eraser";
    case StripItem::drawGroup:
        return "draw";
    case StripItem::shapesGroup:
        return "shapes";
    case StripItem::strokeWidth:
        return "strokeWidth";
    case StripItem::whiteboard:
        return "whiteboard";
    case StripItem::laserPointer:
        return "laserPointer";
    case StripItem::undo:
        return "undo";
    case StripItem::redo:
        return "redo";
    case StripItem::clear:
        return "clear";
    case StripItem::screenshotGroup:
        return "screenshot";
    case StripItem::blur:
        return "blur";
    case StripItem::magnifier:
        return "magnifier";
    case StripItem::settings:
        return "settings";
    case StripItem::quickColors:
        return "quickColors";
    case StripItem::colorSelector:
        return "colorSelector";
    case StripItem::spacer:
        return "spacer";
    }
    return "";
}

} // namespace pennoxa
