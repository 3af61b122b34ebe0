#pragma once

#include "widgets/toolbar/ToolbarPorts.h"

#include <QList>

namespace pennoxa {

// The kinds of item the tool strip is made of, in the order the toolbar lays them out.
enum class StripItem {
    divider,
    cursor,
    eraser,
    drawGroup,
    shapesGroup,
    strokeWidth,
    whiteboard,
    laserPointer,
    undo,
    redo,
    clear,
    screenshotGroup,
    blur,
    magnifier,
    settings,
    quickColors,
    colorSelector,
    spacer,
};

// The strip for a tool configuration: the configurable tools in configuration order (each group
// once, at its first enabled member), then the fixed sections.
QList<StripItem> composeToolStrip(const QList<ToolbarToolEntry>& configs);

const char* stripItemName(StripItem item);

} // namespace pennoxa
