#pragma once

#include <QRectF>
#include <QString>

#include <functional>

namespace pennoxa {

class MultiWorkspaceState;
class SettingsState;

// What the overlay does with each action the tray publishes.
class TrayActionDispatch {
public:
    // The overlay screen's side of the actions.
    struct Screen {
        std::function<bool()> isScreenAlive;
        std::function<void(bool)> setAppVisible;
        std::function<void()> syncHotkeyScope;
        std::function<void(int tab)> openSettingsTab;
        // The overlay's area less the desktop's insets, in overlay coordinates.
        std::function<QRectF()> overlayArea;
        // Rebuilds the tray menu labels from the toolbar state.
        std::function<void(bool isToolbarCollapsed, bool isToolbarHorizontal)> updateTrayMenu;
        // The screenshot flows.
        std::function<void()> takeScreenshot;
        std::function<void()> takeRegionScreenshot;
        // Hides the window, saves the content when the settings ask for it, and ends with status 0.
        std::function<void()> exitApp;
    };

    // Where "locate_toolbar" puts the toolbar: centred on the overlay area, by its length across.
    static QPointF locatePosition(const QRectF& overlayArea, bool isToolbarHorizontal);

    TrayActionDispatch(MultiWorkspaceState& model, SettingsState& settings, Screen screen);

    void dispatch(const QString& action);

private:
    MultiWorkspaceState& model_;
    SettingsState& settings_;
    Screen screen_;
};

} // namespace pennoxa
