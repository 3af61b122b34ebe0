/*
 * Gathers the drawing-related values of SettingsState into one DrawingDefaults, filled in the
 * aggregate's member order.
 */
#include "models/DrawingDefaults.h"

#include "models/SettingsState.h"

namespace pennoxa {

DrawingDefaults drawingDefaultsOf(const SettingsState& settings)
{
    return { settings.defaultColor(), settings.toolbarPosition(), settings.privacyEffect(),
        settings.blurClearOnMinimize(), settings.blurAllowUndoRedo(), settings.blurAllowEraser(),
        settings.blurAllowClearAll() };
}

} // namespace pennoxa
