#include "screens/OverlayDecisions.h"

#include "models/ToolTraits.h"

namespace pennoxa {

bool windowTakesMouse(const ClickThroughInputs& in)
{
    if (!in.hasModel) {
        return false;
    }
    const bool drawing = in.drawingMode && !traitsOf(in.tool).isPassThrough && !in.modifierClickThrough;
    return drawing || in.openMenus > 0 || in.screenshotRunning || in.previewShown || in.snackBarShown
        || in.pointerOverUi;
}

bool shouldEnableScopedHotkeys(const HotkeyScopeInputs& in)
{
    if (!in.appVisible || !in.hasModel || !in.windowFocused || in.toolbarCollapsed || in.shortcutRecording) {
        return false;
    }
    if (traitsOf(in.tool).isPassThrough || !in.drawingMode) {
        // Without a drawing tool the shortcuts only matter while the user is at the toolbar.
        return in.pointerOverUi || in.openMenus >= 1;
    }
    return !(in.tool == DrawingTool::text && in.textEntryActive);
}

} // namespace pennoxa
