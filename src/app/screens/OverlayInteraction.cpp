/*
 * Builds the overlay's input helpers and ties them to the screen: the screenshot flow, the command
 * registry with its context callbacks, global shortcuts split into always-on and scoped,
 * hold-to-interact and the Delete key through the key handler, the wheel presets and the tray
 * dispatch. Callbacks that touch the screen capture a QPointer to it and do nothing once it is
 * gone. The flow must exist before the context captures it, and the registry before the shortcut
 * handlers, toolbar and tray are connected to it.
 */
#include "screens/OverlayInteraction.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/CommandRegistry.h"
#include "screens/HoldToInteract.h"
#include "screens/OverlayScreen.h"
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
    // One liveness check shared by the screenshot flow, the command context and the tray dispatch.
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

    CommandContext context;
    context.model = &model;
    context.settings = &settings;
    context.isScreenAlive = screenAlive;
    // flow is owned by screenshotFlow_; commands_ is declared later and so destroyed first, so
    // these lambdas never outlive it.
    context.screenshotFull = [flow] { flow->takeScreenshot(); };
    context.screenshotRegion = [flow] { flow->takeRegionScreenshot(); };
    context.toggleAppVisibility = [tray = QPointer<TrayService>(&tray)] {
        if (tray) {
            tray->toggleAppVisibility();
        }
    };
    context.openSettingsTab = [screen](int tab) {
        if (screen) {
            screen->openSettings(tab);
        }
    };
    // Centred on a monitor, never across a seam or in a corner that no monitor shows.
    context.overlayArea = [screen] { return screen ? QRectF(screen->primaryDisplayArea(true)) : QRectF(); };
    context.exitApp = exitApp;
    context.takeKeyboardFocus = [screen] {
        if (screen) {
            screen->takeKeyboardFocus();
        }
    };
    // Has no Qt parent; the unique_ptr owns it.
    commands_ = std::make_unique<CommandRegistry>(std::move(context));
    CommandRegistry* commands = commands_.get();
    // The toolbar's ids go straight to trigger, whose Outcome is dropped.
    connect(overlay.toolbar(), &FloatingToolbar::commandRequested, commands, &CommandRegistry::trigger);
    HotkeyService::ActionHandlers scoped = commands->hotkeyHandlers();
    // Starting to draw must work from any application, so its key is never scoped.
    const QString toggleDrawing = QStringLiteral("toggle_drawing");
    // take() removes "toggle_drawing" from the scoped set, so it is registered only as always-on.
    overlay.setAlwaysOnHotkeyHandlers({ { toggleDrawing, scoped.take(toggleDrawing) } });
    overlay.setHotkeyActionHandlers(std::move(scoped));

    hold_ = std::make_unique<HoldToInteract>(settings);
    connect(hold_.get(), &HoldToInteract::activeChanged, &overlay, &OverlayScreen::setModifierClickThrough);
    regionDelete_ = std::make_unique<RegionDeleteKey>(model);
    overlay.setKeyHandler([this](QKeyEvent& event) {
        // Runs before the focus check, so held keys are tracked even while a text field has the
        // focus.
        hold_->handleKeyEvent(event);
        // A text being typed keeps its own Delete and Backspace.
        const QWidget* focus = QApplication::focusWidget();
        // A focused widget with input-method support is taken to be a text entry, and the key is
        // left to it.
        if (focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled)) {
            return false;
        }
        return regionDelete_->handleKeyPress(event);
    });
    connect(&overlay, &OverlayScreen::windowBlurred, hold_.get(), &HoldToInteract::windowBlurred);

    wheel_ = std::make_unique<WheelWidthPresets>(model);
    overlay.setWheelHandler([this, screen](QWheelEvent& event) {
        // Reports the wheel as not handled once the screen is gone.
        return screen && wheel_->handleWheel(event, screen->isPointerOverUi());
    });

    TrayActionDispatch::ScreenQueries queries;
    queries.isScreenAlive = screenAlive;
    trayActions_ = std::make_unique<TrayActionDispatch>(model, settings, std::move(queries));
    connect(trayActions_.get(), &TrayActionDispatch::appVisibilityRequested, &overlay,
        &OverlayScreen::setAppVisible);
    connect(trayActions_.get(), &TrayActionDispatch::hotkeyScopeSyncRequested, &overlay,
        &OverlayScreen::syncScopedHotkeys);
    connect(trayActions_.get(), &TrayActionDispatch::trayMenuRefreshRequested, &tray,
        &TrayService::updateContextMenuState);
    connect(&tray, &TrayService::actionStream, trayActions_.get(), &TrayActionDispatch::dispatch);
    // Tray menu keys trigger commands by id; after the registry is destroyed they do nothing.
    tray.setCommandTrigger([commands = QPointer<CommandRegistry>(commands)](const QString& id) {
        if (commands) {
            commands->trigger(id);
        }
    });
}

OverlayInteraction::~OverlayInteraction() = default;

} // namespace pennoxa
