#include "widgets/toolbar/ToolStrip.h"

#include "widgets/toolbar/ToolGroups.h"

namespace pennoxa {

namespace {

bool hasFixedPlace(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::strokeWidth:
    case DrawingTool::undo:
    case DrawingTool::redo:
    case DrawingTool::clear:
    case DrawingTool::screenshotFull:
    case DrawingTool::screenshotRegion:
    case DrawingTool::quickColors:
    case DrawingTool::colorPicker:
    case DrawingTool::laserPointer:
    case DrawingTool::magnifier:
    case DrawingTool::whiteboard:
    case DrawingTool::blur:
        return true;
    default:
        return false;
    }
}

QList<StripItem> dynamicTools(const QList<ToolbarToolEntry>& configs)
{
    QList<StripItem> items;
    bool drawPlaced = false;
    bool shapesPlaced = false;
    for (const auto& entry : configs) {
        if (!entry.enabled || hasFixedPlace(entry.tool)) {
            continue;
        }
        if (!items.isEmpty()) {
            items.append(StripItem::divider);
        }
        if (entry.tool == DrawingTool::cursor) {
            items.append(StripItem::cursor);
        } else if (entry.tool == DrawingTool::eraser) {
            items.append(StripItem::eraser);
        } else if (isDrawTool(entry.tool) || isShapeTool(entry.tool)) {
            bool& placed = isDrawTool(entry.tool) ? drawPlaced : shapesPlaced;
            if (!placed) {
                items.append(isDrawTool(entry.tool) ? StripItem::drawGroup : StripItem::shapesGroup);
                placed = true;
            } else if (!items.isEmpty() && items.last() == StripItem::divider) {
                items.removeLast();
            }
        } else if (!items.isEmpty() && items.last() == StripItem::divider) {
            // Entries the strip has no button for (settings identifiers) take no place.
            items.removeLast();
        }
    }
    return items;
}

} // namespace

QList<StripItem> composeToolStrip(const QList<ToolbarToolEntry>& configs)
{
    const auto enabled = [&](DrawingTool tool) { return isToolEnabled(configs, tool); };

    QList<StripItem> items = dynamicTools(configs);
    if (enabled(DrawingTool::strokeWidth)) {
        items << StripItem::divider << StripItem::strokeWidth;
    }
    items << StripItem::divider;
    if (enabled(DrawingTool::whiteboard)) {
        items << StripItem::whiteboard;
    }
    if (enabled(DrawingTool::laserPointer)) {
        items << StripItem::laserPointer;
    }
    const bool undo = enabled(DrawingTool::undo);
    const bool redo = enabled(DrawingTool::redo);
    const bool clear = enabled(DrawingTool::clear);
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
    if (enabled(DrawingTool::screenshotFull) || enabled(DrawingTool::screenshotRegion)) {
        items << StripItem::divider << StripItem::screenshotGroup;
        if (enabled(DrawingTool::blur)) {
            items << StripItem::divider << StripItem::blur;
        }
        if (enabled(DrawingTool::magnifier)) {
            items << StripItem::magnifier;
        }
        items << StripItem::divider;
    }
    items << StripItem::settings;
    if (enabled(DrawingTool::quickColors)) {
        items << StripItem::divider << StripItem::quickColors;
    }
    if (enabled(DrawingTool::colorPicker)) {
        items << StripItem::colorSelector;
    }
    items << StripItem::spacer;
    return items;
}

const char* stripItemName(StripItem item)
{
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
