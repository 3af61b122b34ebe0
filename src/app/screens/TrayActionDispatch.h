#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>

namespace pennoxa {

class MultiWorkspaceState;
class SettingsState;

// What the overlay does with the tray's own events (the icon pressed, the window hidden or shown,
// the menu to be rebuilt). The menu's entries are commands and run through the command registry.
class TrayActionDispatch final : public QObject {
    Q_OBJECT

public:
    // What is asked of the overlay screen while an event is handled.
    struct ScreenQueries {
        // False once the screen is gone: every action is then ignored.
        std::function<bool()> isScreenAlive;
    };

    // Where "locate_toolbar" puts the toolbar: centred on the area, by its length across.
    static QPointF locatePosition(const QRectF& overlayArea, bool isToolbarHorizontal);

    TrayActionDispatch(
        MultiWorkspaceState& model, SettingsState& settings, ScreenQueries screen, QObject* parent = nullptr);

    void dispatch(const QString& action);

Q_SIGNALS:
    void appVisibilityRequested(bool visible);
    void hotkeyScopeSyncRequested();
    // Rebuild the tray menu's labels from the toolbar state.
    void trayMenuRefreshRequested(bool isToolbarCollapsed, bool isToolbarHorizontal);

private:
    MultiWorkspaceState& model_;
    SettingsState& settings_;
    ScreenQueries screen_;
};

} // namespace pennoxa
