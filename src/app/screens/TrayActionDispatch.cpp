#include "screens/TrayActionDispatch.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"

namespace pennoxa {

namespace {

// Half the toolbar's length and half its thickness, so its middle lands on the centre.
constexpr double halfLength = 250;
constexpr double halfThickness = 22;
constexpr int generalSettingsTab = 0;

} // namespace

QPointF TrayActionDispatch::locatePosition(const QRectF& overlayArea, bool isToolbarHorizontal)
{
    const QPointF centre = overlayArea.center();
    return isToolbarHorizontal ? centre - QPointF(halfLength, halfThickness)
                               : centre - QPointF(halfThickness, halfLength);
}

TrayActionDispatch::TrayActionDispatch(MultiWorkspaceState& model, SettingsState& settings, Screen screen)
    : model_(model)
    , settings_(settings)
    , screen_(std::move(screen))
{
}

void TrayActionDispatch::dispatch(const QString& action)
{
    if (screen_.isScreenAlive && !screen_.isScreenAlive()) {
        return;
    }
    const auto sync = [this] {
        if (screen_.syncHotkeyScope) {
            screen_.syncHotkeyScope();
        }
    };
    const auto setVisible = [this](bool visible) {
        if (screen_.setAppVisible) {
            screen_.setAppVisible(visible);
        }
    };

    if (action == QLatin1String("toggle_toolbar")) {
        model_.toggleToolbarCollapse();
    } else if (action == QLatin1String("toggle_orientation")) {
        settings_.setToolbarHorizontal(!settings_.isToolbarHorizontal());
    } else if (action == QLatin1String("locate_toolbar")) {
        const QRectF area = screen_.overlayArea ? screen_.overlayArea() : QRectF();
        const QPointF position = locatePosition(area, settings_.isToolbarHorizontal());
        model_.triggerLocateToolbar(position);
        settings_.setToolbarPosition(position);
    } else if (action == QLatin1String("tray_icon_click")) {
        setVisible(true);
        if (model_.isToolbarCollapsed()) {
            model_.toggleToolbarCollapse();
        }
        sync();
    } else if (action == QLatin1String("app_hidden")) {
        setVisible(false);
        if (model_.isDrawingMode()) {
            model_.setDrawingMode(false);
        }
        sync();
    } else if (action == QLatin1String("app_shown")) {
        setVisible(true);
        sync();
    } else if (action == QLatin1String("refresh_tray_menu")) {
        if (screen_.updateTrayMenu) {
            screen_.updateTrayMenu(model_.isToolbarCollapsed(), settings_.isToolbarHorizontal());
        }
    } else if (action == QLatin1String("open_settings")) {
        if (screen_.openSettingsTab) {
            screen_.openSettingsTab(generalSettingsTab);
        }
    } else if (action == QLatin1String("screenshot_full") && screen_.takeScreenshot) {
        screen_.takeScreenshot();
    } else if (action == QLatin1String("screenshot_region") && screen_.takeRegionScreenshot) {
        screen_.takeRegionScreenshot();
    } else if (action == QLatin1String("exit") && screen_.exitApp) {
        screen_.exitApp();
    }
}

} // namespace pennoxa
