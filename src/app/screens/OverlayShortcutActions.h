#pragma once

#include "services/HotkeyService.h"

#include <functional>

namespace pennoxa {

class MultiWorkspaceState;
class SettingsState;

// The overlay's handlers for the configured shortcuts, one per action that does something.
// "hold_to_interact" and "toggle_browser_mode" have none by design.
class OverlayShortcutActions {
public:
    static constexpr double strokeWidthStep = 2.0;

    // Every handler first asks isScreenAlive and does nothing once the screen is gone, or once either
    // model has been destroyed.
    // screenshotFull and screenshotRegion start the screenshot flows; without them the two
    // actions have no handler.
    static HotkeyService::ActionHandlers handlers(MultiWorkspaceState& model, SettingsState& settings,
        std::function<bool()> isScreenAlive, std::function<void()> screenshotFull = {},
        std::function<void()> screenshotRegion = {});
};

} // namespace pennoxa
