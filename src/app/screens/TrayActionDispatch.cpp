/*
 * Maps the tray's event names to model changes and signals for the overlay; names it does not know
 * are ignored. It also computes where the toolbar goes when it is located.
 */
#include "screens/TrayActionDispatch.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"

namespace pennoxa {

namespace {

// Half the toolbar's length and half its thickness, so its middle lands on the centre.
constexpr double halfLength = 250;
constexpr double halfThickness = 22;

} // namespace

QPointF TrayActionDispatch::locatePosition(const QRectF& overlayArea, bool isToolbarHorizontal)
{
    const QPointF centre = overlayArea.center();
    // For an area of 1920×1080 at the origin the centre is (960, 540); horizontal gives (710,
    // 518), vertical gives (938, 290).
    return isToolbarHorizontal ? centre - QPointF(halfLength, halfThickness)
                               : centre - QPointF(halfThickness, halfLength);
}

TrayActionDispatch::TrayActionDispatch(
    MultiWorkspaceState& model, SettingsState& settings, ScreenQueries screen, QObject* parent)
    : QObject(parent)
    , model_(model)
    , settings_(settings)
    , screen_(std::move(screen))
{
}

void TrayActionDispatch::dispatch(const QString& action)
{
    if (screen_.isScreenAlive && !screen_.isScreenAlive()) {
        return;
    }
    if (action == QLatin1String("tray_icon_click")) {
        Q_EMIT appVisibilityRequested(true);
        // A click only expands the toolbar; it never collapses one that is already open.
        if (model_.isToolbarCollapsed()) {
            model_.toggleToolbarCollapse();
        }
        // Each visibility change is followed by a request to sync the hotkey scope with the new
        // state.
        Q_EMIT hotkeyScopeSyncRequested();
    } else if (action == QLatin1String("app_hidden")) {
        Q_EMIT appVisibilityRequested(false);
        // Hiding also ends drawing mode, so the app is not left drawing while hidden.
        if (model_.isDrawingMode()) {
            model_.setDrawingMode(false);
        }
        Q_EMIT hotkeyScopeSyncRequested();
    } else if (action == QLatin1String("app_shown")) {
        Q_EMIT appVisibilityRequested(true);
        Q_EMIT hotkeyScopeSyncRequested();
    } else if (action == QLatin1String("refresh_tray_menu")) {
        Q_EMIT trayMenuRefreshRequested(model_.isToolbarCollapsed(), settings_.isToolbarHorizontal());
    }
}

} // namespace pennoxa
