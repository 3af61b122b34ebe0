#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>

namespace pennoxa {

class MultiWorkspaceState;
class SettingsState;

// What the overlay does with each action the tray publishes: the model and the settings change
// here; what the overlay screen must do goes out as a signal.
class TrayActionDispatch final : public QObject {
    Q_OBJECT

public:
    // The two questions asked of the overlay screen while an action runs; their answers decide
    // what the action does, so they are asked, not signalled.
    struct ScreenQueries {
        // False once the screen is gone: every action is then ignored.
        std::function<bool()> isScreenAlive;
        // The area the toolbar is located on: the primary monitor less the desktop's panels, in
        // overlay coordinates.
        std::function<QRectF()> overlayArea;
    };

    // Where "locate_toolbar" puts the toolbar: centred on the area, by its length across.
    static QPointF locatePosition(const QRectF& overlayArea, bool isToolbarHorizontal);

    TrayActionDispatch(
        MultiWorkspaceState& model, SettingsState& settings, ScreenQueries screen, QObject* parent = nullptr);

    void dispatch(const QString& action);

Q_SIGNALS:
    void appVisibilityRequested(bool visible);
    void hotkeyScopeSyncRequested();
    // tab counts from 0 (General), as the settings window's tab list does.
    void settingsTabRequested(int tab);
    // Rebuild the tray menu's labels from the toolbar state.
    void trayMenuRefreshRequested(bool isToolbarCollapsed, bool isToolbarHorizontal);
    void screenshotRequested();
    void regionScreenshotRequested();
    // Hide the window, save the content when the settings ask for it, and end with status 0.
    void exitRequested();

private:
    MultiWorkspaceState& model_;
    SettingsState& settings_;
    ScreenQueries screen_;
};

} // namespace pennoxa
