#pragma once

#include "models/DrawingTool.h"

namespace pennoxa {

// What decides whether the overlay window takes the mouse.
struct ClickThroughInputs {
    bool hasModel = true;
    bool drawingMode = false;
    DrawingTool tool = DrawingTool::cursor;
    bool modifierClickThrough = false;
    int openMenus = 0;
    bool screenshotRunning = false;
    bool previewShown = false;
    bool snackBarShown = false;
    bool pointerOverUi = false;
};

// True when the whole window must take the mouse; otherwise only the on-screen controls do.
bool windowTakesMouse(const ClickThroughInputs& in);

// What decides whether the scoped shortcuts are registered.
struct HotkeyScopeInputs {
    bool appVisible = true;
    bool hasModel = true;
    bool windowFocused = true;
    bool toolbarCollapsed = false;
    DrawingTool tool = DrawingTool::cursor;
    bool drawingMode = false;
    bool textEntryActive = false;
    bool pointerOverUi = false;
    int openMenus = 0;
    // A shortcut row of the settings window is recording: its keys must reach the row.
    bool shortcutRecording = false;
};

bool shouldEnableScopedHotkeys(const HotkeyScopeInputs& in);

} // namespace pennoxa
