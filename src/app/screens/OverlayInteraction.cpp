#include "screens/OverlayInteraction.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/HoldToInteract.h"
#include "screens/OverlayScreen.h"
#include "screens/OverlayShortcutActions.h"
#include "screens/RegionDeleteKey.h"
#include "screens/ScreenshotFlow.h"
#include "screens/TrayActionDispatch.h"
#include "screens/WheelWidthPresets.h"
#include "services/TrayService.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace pennoxa {

OverlayInteraction::OverlayInteraction(OverlayScreen& overlay, MultiWorkspaceState& model,
    SettingsState& settings, TrayService& tray, ScreenshotService& screenshots, std::function<void()> exitApp,
    QObject* parent)
    : QObject(parent)
{
    const QPointer<OverlayScreen> screen(&overlay);
    const auto screenAlive = [screen] { return !screen.isNull(); };

    screenshotFlow_ = std::make_unique<ScreenshotFlow>(screenshots, settings, screenAlive);
    ScreenshotFlow* flow = screenshotFlow_.get();
    connect(flow, &ScreenshotFlow::screenshotRunningChanged, &overlay, &OverlayScreen::setScreenshotRunning);
    connect(flow, &ScreenshotFlow::messageRequested, &overlay,
        [target = &overlay](const ScreenshotFlow::Message& message) {
            target->showScreenshotSnackBar(message.text, message.open);
        });
    connect(flow, &ScreenshotFlow::previewRequested, &overlay, &OverlayScreen::showScreenshotPreview);
    connect(flow, &ScreenshotFlow::fileLocationRequested, &overlay, &OverlayScreen::openFileLocation);
    connect(
        overlay.toolbar(), &FloatingToolbar::screenshotFullRequested, flow, &ScreenshotFlow::takeScreenshot);
    connect(overlay.toolbar(), &FloatingToolbar::screenshotRegionRequested, flow,
        &ScreenshotFlow::takeRegionScreenshot);

    overlay.setHotkeyActionHandlers(OverlayShortcutActions::handlers(
        model, settings, screenAlive, [flow] { flow->takeScreenshot(); },
        [flow] { flow->takeRegionScreenshot(); }));

    hold_ = std::make_unique<HoldToInteract>(settings);
    connect(hold_.get(), &HoldToInteract::activeChanged, &overlay, &OverlayScreen::setModifierClickThrough);
    regionDelete_ = std::make_unique<RegionDeleteKey>(model);
    overlay.setKeyHandler([this](QKeyEvent& event) {
        hold_->handleKeyEvent(event);
        // A text being typed keeps its own Delete and Backspace.
        const QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled)) {
            return false;
        }
        return regionDelete_->handleKeyPress(event);
    });
    connect(&overlay, &OverlayScreen::windowBlurred, hold_.get(), &HoldToInteract::windowBlurred);

    wheel_ = std::make_unique<WheelWidthPresets>(model);
    overlay.setWheelHandler([this, screen](QWheelEvent& event) {
        return screen && wheel_->handleWheel(event, screen->isPointerOverUi());
    });

    TrayActionDispatch::ScreenQueries queries;
    queries.isScreenAlive = screenAlive;
    // Centred on a monitor, never across a seam or in a corner that no monitor shows.
    queries.overlayArea = [screen] { return screen ? QRectF(screen->primaryDisplayArea(true)) : QRectF(); };
    trayActions_ = std::make_unique<TrayActionDispatch>(model, settings, std::move(queries));
    connect(trayActions_.get(), &TrayActionDispatch::appVisibilityRequested, &overlay,
        &OverlayScreen::setAppVisible);
    connect(trayActions_.get(), &TrayActionDispatch::hotkeyScopeSyncRequested, &overlay,
        &OverlayScreen::syncScopedHotkeys);
    connect(trayActions_.get(), &TrayActionDispatch::settingsTabRequested, &overlay,
        &OverlayScreen::openSettings);
    connect(trayActions_.get(), &TrayActionDispatch::trayMenuRefreshRequested, &tray,
        &TrayService::updateContextMenuState);
    connect(
        trayActions_.get(), &TrayActionDispatch::screenshotRequested, flow, &ScreenshotFlow::takeScreenshot);
    connect(trayActions_.get(), &TrayActionDispatch::regionScreenshotRequested, flow,
        &ScreenshotFlow::takeRegionScreenshot);
    if (exitApp) {
        connect(trayActions_.get(), &TrayActionDispatch::exitRequested, this, std::move(exitApp));
    }
    connect(&tray, &TrayService::actionStream, trayActions_.get(), &TrayActionDispatch::dispatch);
}

OverlayInteraction::~OverlayInteraction() = default;

} // namespace pennoxa
