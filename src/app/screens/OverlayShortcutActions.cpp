/*
 * Builds the table from action name to handler that the hotkey service runs. Each effect takes
 * both models and is wrapped by guarded, which checks guarded pointers to the models and the
 * optional screen check before running it. Tool selection gets one entry per drawing tool, named
 * by that tool's traits. The colour actions read the settings' quick colours at the moment the key
 * is pressed. The screenshot actions are added only when their callbacks are given.
 */
#include "screens/OverlayShortcutActions.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "models/ToolTraits.h"

#include <QPointer>

#include <algorithm>

namespace pennoxa {

HotkeyService::ActionHandlers OverlayShortcutActions::handlers(MultiWorkspaceState& model,
    SettingsState& settings, std::function<bool()> isScreenAlive, std::function<void()> screenshotFull,
    std::function<void()> screenshotRegion)
{
    // QPointer becomes null when its object is destroyed, so a handler that outlives a model sees
    // that and returns.
    const QPointer<MultiWorkspaceState> modelRef(&model);
    const QPointer<SettingsState> settingsRef(&settings);
    // Wraps an effect so it runs only while the screen and both models are still there.
    const auto guarded = [modelRef, settingsRef, isScreenAlive](
                             std::function<void(MultiWorkspaceState&, SettingsState&)> effect) {
        return [modelRef, settingsRef, isScreenAlive, effect] {
            // An empty isScreenAlive counts as alive; only a given function can stop the handler.
            if ((isScreenAlive && !isScreenAlive()) || !modelRef || !settingsRef) {
                return;
            }
            effect(*modelRef, *settingsRef);
        };
    };

    HotkeyService::ActionHandlers table;
    const auto add = [&table, &guarded](const char* action,
                         std::function<void(MultiWorkspaceState&, SettingsState&)> effect) {
        table.insert(QString::fromLatin1(action), guarded(std::move(effect)));
    };

    add("toggle_toolbar", [](MultiWorkspaceState& m, SettingsState&) { m.toggleToolbarCollapse(); });
    for (const DrawingTool tool : allDrawingTools()) {
        add(traitsOf(tool).selectCommand, [tool](MultiWorkspaceState& m, SettingsState&) { m.setTool(tool); });
    }
    add("toggle_whiteboard",
        [](MultiWorkspaceState& m, SettingsState& s) { m.toggleWhiteboardMode(s.isWhiteboardTabActive()); });
    add("undo", [](MultiWorkspaceState& m, SettingsState&) { m.undo(); });
    add("redo", [](MultiWorkspaceState& m, SettingsState&) { m.redo(); });
    add("clear", [](MultiWorkspaceState& m, SettingsState&) { m.clearAll(); });
    add("stroke_decrease", [](MultiWorkspaceState& m, SettingsState&) {
        // A width above maxShortcutStrokeWidth drops straight to it, and one near the bottom stops
        // at minStrokeWidth instead of going below it.
        m.setStrokeWidth(
            std::clamp(m.currentStrokeWidth() - strokeWidthStep, minStrokeWidth, maxShortcutStrokeWidth));
    });
    add("stroke_increase", [](MultiWorkspaceState& m, SettingsState&) {
        // A wheel preset may lie above the shortcut range; increasing must not shrink it.
        const double width = m.currentStrokeWidth();
        // At or above the shortcut maximum the width is left alone, e.g. a preset of 24 stays 24
        // if the maximum is lower.
        if (width < maxShortcutStrokeWidth) {
            m.setStrokeWidth(std::clamp(width + strokeWidthStep, minStrokeWidth, maxShortcutStrokeWidth));
        }
    });
    static const char* const colorActions[] = { "color_1", "color_2", "color_3", "color_4" };
    // Four fixed slots; a slot beyond the number of quick colours the settings hold does nothing.
    for (int index = 0; index < 4; ++index) {
        add(colorActions[index], [index](MultiWorkspaceState& m, SettingsState& s) {
            if (index < s.quickColors().size()) {
                m.setColor(s.quickColors().at(index));
            }
        });
    }
    // An empty std::function tests false, so no entry is made and the action stays unhandled.
    if (screenshotFull) {
        add("screenshot_full",
            [run = std::move(screenshotFull)](MultiWorkspaceState&, SettingsState&) { run(); });
    }
    if (screenshotRegion) {
        add("screenshot_region",
            [run = std::move(screenshotRegion)](MultiWorkspaceState&, SettingsState&) { run(); });
    }
    return table;
}

} // namespace pennoxa
