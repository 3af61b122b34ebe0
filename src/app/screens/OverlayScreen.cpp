/*
 * Builds the full-screen overlay from a whiteboard, a drawing canvas, a floating toolbar and a
 * message bar, and keeps the drawing model and the settings in step with each other. Fine-grained
 * change signals only set flags; the model's and the settings' aggregate `changed` signals then
 * take those flags and act on them. Every change to menus, hover, focus, screenshots or tool state
 * ends in `updateClickThrough`, which either gives the whole window the mouse or narrows the input
 * region to the visible controls. It also ends in `syncHotkeyScope`, whose `HotkeyScopeSync` calls
 * back into `shouldEnableScopedHotkeys`, `registerScopedHotkeys` and `unregisterScopedHotkeys`. An
 * application-wide event filter passes each key event once to the installed key handler.
 */
#include "screens/OverlayScreen.h"

#include "models/DrawingDefaults.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "platform/Log.h"
#include "screens/OverlayDecisions.h"
#include "screens/WhiteboardBackground.h"
#include "services/DesktopOpener.h"
#include "services/MultiMonitorService.h"
#include "services/ScreenshotService.h"
#include "widgets/DrawingCanvas.h"
#include "widgets/MessageBar.h"
#include "widgets/PulsingCursor.h"
#include "widgets/RegionSelector.h"
#include "widgets/ScreenshotPreviewPopup.h"
#include "widgets/settings/SettingsWindow.h"
#include "widgets/toolbar/FloatingToolbar.h"
#include "widgets/toolbar/ToolbarDesktopPort.h"
#include "widgets/toolbar/ToolbarModelPort.h"
#include "widgets/toolbar/ToolbarSettingsPort.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

namespace pennoxa {

namespace {

// Lists the map's entries in QMap key order, in the form `loadStrokeWidths` takes; an empty map
// gives an empty list.
QList<QPair<QString, double>> widthPairs(const QMap<QString, double>& widths)
{
    QList<QPair<QString, double>> pairs;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        pairs.append({ it.key(), it.value() });
    }
    return pairs;
}

// Turns the model's per-tool width pairs back into a map for saving; if a tool appears twice,
// `insert` keeps the later width.
QMap<QString, double> widthMap(const QList<QPair<QString, double>>& pairs)
{
    QMap<QString, double> widths;
    for (const auto& [tool, width] : pairs) {
        widths.insert(tool, width);
    }
    return widths;
}

// The card's offsets from the overlay's bottom-right corner, and the message bar's from the bottom.
constexpr int previewRightInset = 20;
constexpr int previewBottomInset = 40;
constexpr int messageBarBottomInset = 24;
constexpr int messageBarSideInset = 24;
// How long the message bar is asked to show a screenshot message.
constexpr int snackBarMs = 2000;
// A backstop 100 ms after `snackBarMs`: the timer in `showScreenshotSnackBar` closes the bar and
// clears the flag even for a message shown with persist set.
constexpr int snackBarForcedCloseMs = 2100;

} // namespace

// The order matters: the hotkey service must exist before anything can sync the scope, and the
// final `syncHotkeyScope` runs only after every child and flag it reads is in place.
OverlayScreen::OverlayScreen(MultiWorkspaceState& model, SettingsState& settings, WindowFacility& window,
    HotkeyFacility& hotkeys, const MultiMonitorService& displays, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , settings_(&settings)
    , window_(window)
    , hotkeys_(hotkeys)
    , displays_(displays)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Filtering at the application level lets `eventFilter` see the keys of every widget,
    // including the settings window and the region selector.
    qApp->installEventFilter(this);
    window_.addListener(this);
    window_.setPreventClose(true);

    // Starts with an empty action table so `hotkeyService_` is never null;
    // `setHotkeyActionHandlers` replaces it later.
    createHotkeyService({});

    // What changed is said by the drawing state itself, just before the notification.
    const DrawingState& state = model.drawingState();
    connect(&state, &DrawingState::colorChanged, this, [this] { pendingModelChanges_.color = true; });
    connect(&state, &DrawingState::toolChanged, this, [this] { pendingModelChanges_.tool = true; });
    connect(&state, &DrawingState::toolbarCollapsedChanged, this,
        [this] { pendingModelChanges_.toolbarCollapsed = true; });
    connect(&state, &DrawingState::textEntryActiveChanged, this,
        [this] { pendingModelChanges_.textEntry = true; });
    connect(
        &state, &DrawingState::drawingModeChanged, this, [this] { pendingModelChanges_.drawingMode = true; });
    // `handleStateChange` takes and resets the flags set above, so each notification acts only on
    // what changed since the last one.
    connect(&model, &MultiWorkspaceState::changed, this, &OverlayScreen::handleStateChange);

    connect(&settings, &SettingsState::defaultColorChanged, this,
        [this] { pendingSettingsChanges_.defaultColor = true; });
    connect(&settings, &SettingsState::toolbarHorizontalChanged, this,
        [this] { pendingSettingsChanges_.toolbarHorizontal = true; });
    connect(&settings, &SettingsState::useSeparateStrokeWidthsChanged, this,
        [this] { pendingSettingsChanges_.separateWidths = true; });
    connect(&settings, &SettingsState::clearAnnotationsOnMinimizeChanged, this,
        [this] { pendingSettingsChanges_.clearOnMinimize = true; });
    // `onSettingsChanged` consumes `pendingSettingsChanges_` in the same way.
    connect(&settings, &SettingsState::changed, this, &OverlayScreen::onSettingsChanged);

    // Made first, so it lies under the canvas.
    whiteboard_ = new WhiteboardBackground(settings, displays_, this);
    whiteboard_->setShown(model.isWhiteboardMode());
    // The canvas draws from the same model and settings as the overlay and reads time from the
    // system clock.
    canvas_ = new DrawingCanvas(model, settings, systemClock(), this);
    canvas_->cursorIndicator()->setOverOpaqueBackdrop(model.isWhiteboardMode());
    toolbarModel_ = std::make_unique<ToolbarModelPort>(model);
    toolbarSettings_ = std::make_unique<ToolbarSettingsPort>(settings);
    // The desktop port hands the toolbar's hide and quit actions to this screen's signals rather
    // than acting on them itself.
    toolbarDesktop_ = std::make_unique<ToolbarDesktopPort>(
        window_, [this] { Q_EMIT hideAppRequested(); }, [this] { Q_EMIT quitFromToolbarRequested(); });
    toolbar_ = new FloatingToolbar(*toolbarModel_, *toolbarSettings_, *toolbarDesktop_, this);
    connect(toolbar_, &FloatingToolbar::hoverEntered, this, &OverlayScreen::onToolbarHoverEnter);
    connect(toolbar_, &FloatingToolbar::hoverExited, this, &OverlayScreen::onToolbarHoverExit);
    connect(toolbar_, &FloatingToolbar::menuOpened, this, &OverlayScreen::onMenuOpened);
    connect(toolbar_, &FloatingToolbar::menuClosed, this, &OverlayScreen::onMenuClosed);
    connect(toolbar_, &FloatingToolbar::settingsTabRequested, this, &OverlayScreen::openSettingsTab);
    // The toolbar region is stored so `applyControlRegion` can rebuild the input region; while the
    // window takes the whole mouse, that call returns without changing anything.
    connect(toolbar_, &FloatingToolbar::inputRegionChanged, this, [this](const QRegion& region) {
        toolbarRegion_ = region;
        applyControlRegion();
    });
    // The signal reports only later changes, so the first region is read directly.
    toolbarRegion_ = toolbar_->inputRegion();

    // These are the default file actions, which `setFileOpeners` may replace.
    openInViewer_ = desktop_opener::openInViewer;
    revealInFolder_ = desktop_opener::revealInFolder;
    messageBar_ = new MessageBar(this);
    connect(messageBar_, &MessageBar::closed, this, [this] {
        // Only the newest message's end clears the flag; a replaced one closes quietly.
        if (shownBarToken_ == snackBarToken_) {
            setSnackBarShown(false);
        }
    });

    // After the first frame, as the models may still be settling from start-up.
    QTimer::singleShot(0, this, &OverlayScreen::finishStartUp);

    // The first scope check runs with `appVisible_` and `windowFocused_` at their default of true.
    syncHotkeyScope();
}

// The filter and the window listener are removed first, so no key or focus event reaches this
// object while it is being taken apart.
OverlayScreen::~OverlayScreen()
{
    qApp->removeEventFilter(this);
    window_.removeListener(this);
    if (hotkeySync_.isRegistered()) {
        hotkeyService_->unregisterHotkeys();
    }
    if (alwaysOnHotkeys_) {
        alwaysOnHotkeys_->unregisterHotkeys();
    }
    if (model_) {
        // The stroke-width callback captures `this` and would outlive it inside the model. The
        // QPointer is null here if the model is already gone.
        model_->setOnStrokeWidthChanged({});
        disconnect(model_, nullptr, this, nullptr);
    }
    if (settings_) {
        disconnect(settings_, nullptr, this, nullptr);
    }
    // The toolbar, the settings and the canvas refer to the ports and models; take them down first.
    delete settingsWindow_;
    delete regionSelector_;
    delete preview_;
    delete messageBar_;
    delete toolbar_;
    // The whiteboard is left to the QWidget destructor, which deletes the remaining children after
    // the port members are destroyed.
    delete canvas_;
}

// A registered service is unregistered before it is replaced, so its shortcuts do not stay bound.
// A forced sync then registers the new table. A service that was not registered stays unregistered
// until the next sync decides otherwise.
void OverlayScreen::createHotkeyService(HotkeyService::ActionHandlers handlers)
{
    const bool wasRegistered = hotkeyService_ && hotkeySync_.isRegistered();
    if (wasRegistered) {
        hotkeyService_->unregisterHotkeys();
    }
    hotkeyService_ = std::make_unique<HotkeyService>(hotkeys_, std::move(handlers));
    hotkeyService_->setSettings(settings_);
    if (wasRegistered) {
        syncHotkeyScope(true);
    }
}

void OverlayScreen::setHotkeyActionHandlers(HotkeyService::ActionHandlers handlers)
{
    createHotkeyService(std::move(handlers));
}

// Unlike the scoped service, this one is registered at once without consulting the scope. A
// replacement first drops the old registrations.
void OverlayScreen::setAlwaysOnHotkeyHandlers(HotkeyService::ActionHandlers handlers)
{
    if (alwaysOnHotkeys_) {
        alwaysOnHotkeys_->unregisterHotkeys();
    }
    alwaysOnHotkeys_ = std::make_unique<HotkeyService>(hotkeys_, std::move(handlers));
    alwaysOnHotkeys_->setSettings(settings_);
    alwaysOnHotkeys_->registerHotkeys();
}

bool OverlayScreen::areHotkeysRegistered() const
{
    return hotkeySync_.isRegistered();
}

// Runs once from the zero-delay timer. Settings reach the model in a fixed order: defaults, the
// two flags, and then the saved widths.
void OverlayScreen::finishStartUp()
{
    if (!model_ || !settings_) {
        return;
    }
    model_->initializeDefaults(drawingDefaultsOf(*settings_));
    model_->setUseSeparateStrokeWidths(settings_->useSeparateStrokeWidths());
    model_->setClearAnnotationsOnToolbarMinimize(settings_->clearAnnotationsOnMinimize());
    // An empty saved map leaves the model's default widths in place.
    if (!settings_->strokeWidthsByTool().isEmpty()) {
        model_->loadStrokeWidths(widthPairs(settings_->strokeWidthsByTool()));
    }
    // The callback is installed only after the saved widths are loaded, so no width change made
    // while loading is written back to the settings.
    model_->setOnStrokeWidthChanged([this] {
        if (model_ && settings_) {
            settings_->saveStrokeWidths(widthMap(model_->getStrokeWidthsMap()));
        }
    });
    if (settings_->rememberContentAfterExit()) {
        model_->loadContentInBackground();
    }
    // The first click-through decision and the first tray update are made once the model has its
    // start-up values.
    updateClickThrough();
    refreshTrayMenu();
}

// `std::exchange` takes the flags and clears them before acting. Changes raised while acting, such
// as `setDefaultColor` firing a settings notification, therefore gather for the next round instead
// of being lost. The whiteboard follows the model on every notification, whatever the flags say.
void OverlayScreen::handleStateChange()
{
    if (!model_) {
        return;
    }
    MultiWorkspaceState& model = *model_;
    const ModelChanges changes = std::exchange(pendingModelChanges_, {});
    whiteboard_->setShown(model.isWhiteboardMode());
    canvas_->cursorIndicator()->setOverOpaqueBackdrop(model.isWhiteboardMode());
    if (changes.color && settings_) {
        settings_->setDefaultColor(model.currentColor());
    }
    if (changes.toolbarCollapsed) {
        refreshTrayMenu();
    }
    if (changes.drawingMode) {
        updateClickThrough();
    }
    // Only the properties that `shouldEnableScopedHotkeys` reads trigger a scope sync; a colour
    // change alone does not.
    if (changes.tool || changes.toolbarCollapsed || changes.textEntry || changes.drawingMode) {
        syncHotkeyScope();
    }
}

void OverlayScreen::onSettingsChanged()
{
    // The flags are taken even when the settings are gone, so stale flags never carry into a later
    // notification.
    const SettingsChanges changes = std::exchange(pendingSettingsChanges_, {});
    if (!settings_) {
        return;
    }
    SettingsState& settings = *settings_;
    // While the shortcuts are registered, the refresh is forced so that changed bindings take
    // effect. Always-on shortcuts are registered again after every settings change.
    syncHotkeyScope(hotkeySync_.isRegistered());
    if (alwaysOnHotkeys_) {
        alwaysOnHotkeys_->registerHotkeys();
    }
    if (changes.toolbarHorizontal) {
        refreshTrayMenu();
    }
    if (!model_) {
        return;
    }
    // A colour the model itself passed to the settings comes back equal and is not set again.
    if (changes.defaultColor && model_->currentColor() != settings.defaultColor()) {
        model_->setColor(settings.defaultColor());
    }
    if (changes.separateWidths) {
        model_->setUseSeparateStrokeWidths(settings.useSeparateStrokeWidths());
    }
    if (changes.clearOnMinimize) {
        model_->setClearAnnotationsOnToolbarMinimize(settings.clearAnnotationsOnMinimize());
    }
    // The drawing defaults are rebuilt on every settings notification, not just for the flagged
    // fields.
    model_->initializeDefaults(drawingDefaultsOf(settings));
}

// `windowTakesMouse` makes the decision from the current flags. When it says yes, the whole window
// takes input. When it says no, only the controls do, and a focused window gives up the keyboard.
void OverlayScreen::updateClickThrough()
{
    if (!model_) {
        return;
    }
    takesMouse_ = windowTakesMouse({
        .hasModel = true,
        .drawingMode = model_->isDrawingMode(),
        .tool = model_->currentTool(),
        .modifierClickThrough = modifierClickThrough_,
        .openMenus = openMenus_,
        .screenshotRunning = screenshotRunning_,
        .previewShown = previewPath_.has_value(),
        .snackBarShown = snackBarShown_,
        .pointerOverUi = pointerOverUi_,
    });
    if (takesMouse_) {
        window_.setInputRegion(InputRegion::wholeWindow());
        return;
    }
    applyControlRegion();
    // Held for hold-to-interact, the keys must keep reaching the window, or their release (and
    // the blur itself) would end the pass-through at once.
    if (windowFocused_ && !modifierClickThrough_) {
        window_.blur();
    }
}

void OverlayScreen::applyControlRegion()
{
    // While the whole window takes input, this region would wrongly narrow it.
    if (takesMouse_) {
        return;
    }
    // The controls stay in the input region, so the pointer entering them is seen.
    // The screenshot card, the message bar and the region selection take clicks in every mode.
    QRegion region = toolbarRegion_;
    // `data()` on a QPointer is null once the widget is deleted; hidden widgets add nothing.
    for (const QWidget* widget : { static_cast<QWidget*>(messageBar_), static_cast<QWidget*>(preview_.data()),
             static_cast<QWidget*>(regionSelector_.data()) }) {
        if (widget != nullptr && widget->isVisible()) {
            region += widget->geometry();
        }
    }
    if (preview_) {
        // The card's resting rectangle is added whether or not the card is visible or has reached
        // that position yet.
        region += preview_->restingGeometry();
    }
    // The region is split into rectangles because `InputRegion` is built from a list of them.
    QList<QRect> rects;
    for (const QRect& rect : region) {
        rects.append(rect);
    }
    // The settings window counts only once it has been placed; its rectangle then follows each
    // `positionChanged`.
    if (settingsWindow_ != nullptr && settingsWindow_->isPlaced()) {
        rects.append(settingsWindow_->geometry());
    }
    window_.setInputRegion(InputRegion::rectangles(rects));
}

// Gathers the current state for the decision function; with no model, scoped shortcuts stay off.
bool OverlayScreen::shouldEnableScopedHotkeys() const
{
    if (!model_) {
        return false;
    }
    return pennoxa::shouldEnableScopedHotkeys({
        .appVisible = appVisible_,
        .hasModel = true,
        .windowFocused = windowFocused_,
        .toolbarCollapsed = model_->isToolbarCollapsed(),
        .tool = model_->currentTool(),
        .drawingMode = model_->isDrawingMode(),
        .textEntryActive = model_->isTextEntryActive(),
        .pointerOverUi = pointerOverUi_,
        .openMenus = openMenus_,
        .shortcutRecording = shortcutRecording_,
    });
}

// An open settings window is shown which bindings failed to register.
void OverlayScreen::registerScopedHotkeys()
{
    hotkeyService_->registerHotkeys();
    if (settingsWindow_ != nullptr) {
        settingsWindow_->setShortcutErrors(hotkeyService_->registrationErrors());
    }
}

void OverlayScreen::unregisterScopedHotkeys()
{
    hotkeyService_->unregisterHotkeys();
}

// `HotkeyScopeSync` decides through the three Registrar methods above. The forced form is used
// wherever the registrations must be renewed, such as after the service is replaced or the
// settings change.
void OverlayScreen::syncHotkeyScope(bool forceRefresh)
{
    hotkeySync_.sync(forceRefresh);
}

void OverlayScreen::refreshScope(bool forceHotkeyRefresh)
{
    updateClickThrough();
    syncHotkeyScope(forceHotkeyRefresh);
}

// The hover flag feeds both the click-through decision and the hotkey scope, so both are
// re-evaluated.
void OverlayScreen::onToolbarHoverEnter()
{
    pointerOverUi_ = true;
    updateClickThrough();
    syncHotkeyScope();
}

void OverlayScreen::onToolbarHoverExit()
{
    pointerOverUi_ = false;
    updateClickThrough();
    syncHotkeyScope();
}

// Open menus are counted, not flagged, so nested menus keep the state until the last one closes.
void OverlayScreen::onMenuOpened()
{
    ++openMenus_;
    updateClickThrough();
    syncHotkeyScope();
}

void OverlayScreen::onMenuClosed()
{
    // The count is clamped so an unmatched close cannot push it below zero.
    openMenus_ = std::max(0, openMenus_ - 1);
    updateClickThrough();
    syncHotkeyScope();
}

// Drawing stops first by switching to the cursor tool. An existing window is reused, switched to
// the new tab and raised. Otherwise a new window is built, connected and placed.
void OverlayScreen::openSettingsTab(int tab)
{
    if (!model_ || !settings_) {
        return;
    }
    model_->setTool(DrawingTool::cursor);
    settings_->setActiveSettingsTab(tab);
    if (settingsWindow_ != nullptr) {
        settingsWindow_->setInitialTab(tab);
        settingsWindow_->raise();
        updateClickThrough();
        return;
    }
    settingsWindow_ = new SettingsWindow(*settings_, *model_, displays_, tab, this);
    connect(settingsWindow_, &SettingsWindow::closeRequested, this, &OverlayScreen::closeSettings);
    connect(settingsWindow_, &SettingsWindow::hoverEntered, this, [this] {
        pointerOverUi_ = true;
        updateClickThrough();
    });
    connect(settingsWindow_, &SettingsWindow::hoverExited, this, [this] {
        pointerOverUi_ = false;
        updateClickThrough();
    });
    connect(settingsWindow_, &SettingsWindow::dialogOpened, this, &OverlayScreen::onSettingsDialogOpened);
    connect(settingsWindow_, &SettingsWindow::dialogClosed, this, &OverlayScreen::onSettingsDialogClosed);
    // The window's rectangle is part of the input region, so it follows every drag step.
    connect(settingsWindow_, &SettingsWindow::positionChanged, this, &OverlayScreen::applyControlRegion);
    connect(settingsWindow_, &SettingsWindow::recordingChanged, this, &OverlayScreen::setShortcutRecording);
    // The first source gives the monitors in overlay coordinates. For example, with a union origin
    // of (-1920, 0), a primary monitor at (0, 0) becomes (1920, 0). The second source gives the
    // toolbar's centre as the anchor point.
    settingsWindow_->setPlacementSources(
        [this] {
            // Program coordinates start at the primary display; the overlay's at the union's corner.
            const QPointF origin = displays_.getTotalOffset();
            QList<QRectF> displays;
            for (const QRectF& bounds : displays_.getAllDisplayBounds()) {
                displays.append(bounds.translated(-origin));
            }
            return displays;
        },
        [this]() -> std::optional<QPointF> { return QRectF(toolbar_->geometry()).center(); });
    settingsWindow_->place();
    settingsWindow_->fadeIn();
    settingsWindow_->setFocus(Qt::OtherFocusReason);
    // Registration errors are passed on only when the scoped shortcuts are registered.
    if (hotkeySync_.isRegistered()) {
        settingsWindow_->setShortcutErrors(hotkeyService_->registrationErrors());
    }
    updateClickThrough();
}

void OverlayScreen::takeKeyboardFocus()
{
    window_.focus();
    setFocus(Qt::OtherFocusReason);
}

// The pointer is cleared at once, so the rest of this object treats the window as closed. Only the
// open menus that came from settings dialogs are removed; with 3 open menus and 2 settings
// dialogs, 1 is left.
void OverlayScreen::closeSettings()
{
    if (settingsWindow_ == nullptr) {
        return;
    }
    // Called from the window's own close button: it goes once that press is delivered.
    settingsWindow_->hide();
    settingsWindow_->deleteLater();
    settingsWindow_ = nullptr;
    pointerOverUi_ = false;
    openMenus_ = std::max(0, openMenus_ - settingsDialogs_);
    settingsDialogs_ = 0;
    shortcutRecording_ = false;
    setFocus(Qt::OtherFocusReason);
    applyControlRegion();
    updateClickThrough();
    syncHotkeyScope();
}

// Each dialog is counted both as a settings dialog and as an open menu, so `closeSettings` can
// remove exactly its own share.
void OverlayScreen::onSettingsDialogOpened()
{
    ++settingsDialogs_;
    ++openMenus_;
    updateClickThrough();
}

void OverlayScreen::onSettingsDialogClosed()
{
    // A close with no matching open is ignored, so both counters stay balanced.
    if (settingsDialogs_ == 0) {
        return;
    }
    --settingsDialogs_;
    openMenus_ = std::max(0, openMenus_ - 1);
    updateClickThrough();
}

// An unchanged value returns early. The flag feeds `shouldEnableScopedHotkeys`, so each real
// change triggers a scope sync.
void OverlayScreen::setShortcutRecording(bool recording)
{
    if (shortcutRecording_ == recording) {
        return;
    }
    shortcutRecording_ = recording;
    // The row records from the window's own keyboard focus.
    if (recording && !windowFocused_) {
        window_.focus();
    }
    syncHotkeyScope();
}

// The value is mirrored into the model. An unchanged value does nothing, which keeps repeated
// key-repeat calls cheap.
void OverlayScreen::setModifierClickThrough(bool active)
{
    if (modifierClickThrough_ == active) {
        return;
    }
    modifierClickThrough_ = active;
    if (model_) {
        model_->setModifierClickThroughActive(active);
    }
    updateClickThrough();
}

// Visibility affects only the hotkey scope, not the input region.
void OverlayScreen::setAppVisible(bool visible)
{
    appVisible_ = visible;
    syncHotkeyScope();
}

// This and the next two setters store one input of `windowTakesMouse` and recompute the input
// region straight away.
void OverlayScreen::setScreenshotRunning(bool running)
{
    screenshotRunning_ = running;
    updateClickThrough();
}

void OverlayScreen::setSnackBarShown(bool shown)
{
    snackBarShown_ = shown;
    updateClickThrough();
}

void OverlayScreen::setPreviewPath(std::optional<QString> path)
{
    previewPath_ = std::move(path);
    updateClickThrough();
}

void OverlayScreen::refreshTrayMenu()
{
    if (!model_ || !settings_) {
        return;
    }
    // Sends the two toolbar states the tray menu labels depend on; nothing is sent while the model
    // or the settings are gone.
    Q_EMIT trayMenuStateChanged(model_->isToolbarCollapsed(), settings_->isToolbarHorizontal());
}

void OverlayScreen::onWindowFocus()
{
    windowFocused_ = true;
    // The window manager's answer to the selection's own request for the keyboard may come after
    // the selection is up: it keeps the keys, or Escape could not cancel it.
    QWidget* keyTarget = regionSelector_ ? static_cast<QWidget*>(regionSelector_) : this;
    keyTarget->setFocus(Qt::ActiveWindowFocusReason);
    // The toolbar is refreshed on focus and on blur, as it may show the focus state.
    toolbar_->refresh();
    syncHotkeyScope();
}

void OverlayScreen::onWindowBlur()
{
    windowFocused_ = false;
    Q_EMIT windowBlurred();
    toolbar_->refresh();
    syncHotkeyScope();
    // Losing focus ends hold-to-interact. This also clears it in the model and recomputes the
    // input region.
    if (modifierClickThrough_) {
        setModifierClickThrough(false);
    }
}

void OverlayScreen::onWindowClose()
{
    // Closing the window is turned into a quit request for the owner to handle.
    Q_EMIT quitAfterWindowCloseRequested();
}

// Every full-overlay layer, and the selector while one is active, follows the overlay's size. The
// primary area may also move, so the screenshot widgets are placed again.
void OverlayScreen::resizeEvent(QResizeEvent*)
{
    whiteboard_->setGeometry(rect());
    canvas_->setGeometry(rect());
    if (regionSelector_) {
        regionSelector_->setGeometry(rect());
    }
    placeScreenshotWidgets();
}

ScreenshotPreviewPopup* OverlayScreen::screenshotPreview() const
{
    return preview_;
}

RegionSelector* OverlayScreen::regionSelector() const
{
    return regionSelector_;
}

void OverlayScreen::setFileOpeners(
    std::function<void(const QString&)> openInViewer, std::function<void(const QString&)> revealInFolder)
{
    openInViewer_ = std::move(openInViewer);
    revealInFolder_ = std::move(revealInFolder);
}

// Global coordinates are shifted by the overlay's global origin. For example, with the overlay at
// (-1920, 0), a primary monitor at (0, 0, 1920×1080) maps to (1920, 0, 1920×1080). The result is
// clipped to the overlay.
QRect OverlayScreen::primaryDisplayArea(bool availableOnly) const
{
    // The overlay spans every monitor, and on monitors of unequal size some corners of it are on
    // none; what must be seen goes on the primary monitor, where the user looks first.
    if (const QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
        const QRect global = availableOnly ? primary->availableGeometry() : primary->geometry();
        const QRect local = global.translated(-mapToGlobal(QPoint(0, 0)));
        if (local.intersects(rect())) {
            return local.intersected(rect());
        }
    }
    return rect();
}

// `QRect::right()` and `bottom()` are inclusive, hence the `+ 1`. For example, an area 1920 wide
// starting at 0 has a right edge of 1919, so the card's left edge is 1920 − 20 − `cardWidth`. The
// message bar is limited to the area's width less both side insets, never below zero, centred, and
// placed 24 px above the bottom.
void OverlayScreen::placeScreenshotWidgets()
{
    const QRect area = primaryDisplayArea();
    if (preview_) {
        preview_->setRestingPosition(
            QPoint(area.right() + 1 - previewRightInset - ScreenshotPreviewPopup::cardWidth,
                area.bottom() + 1 - previewBottomInset - preview_->cardSize().height()));
    }
    messageBar_->setMaximumWidth(std::max(0, area.width() - 2 * messageBarSideInset));
    messageBar_->resize(messageBar_->sizeHint());
    messageBar_->move(area.center().x() - messageBar_->width() / 2,
        area.bottom() + 1 - messageBarBottomInset - messageBar_->height());
}

// Each message gets a fresh token. `shownBarToken_` is set only after `showMessage`, so a `closed`
// signal from the message being replaced finds the tokens unequal and leaves the flag set. For
// example, after A (token 1) and then B (token 2), A's forced-close timer sees 2 ≠ 1 and does
// nothing.
void OverlayScreen::showScreenshotSnackBar(const QString& text, std::function<void()> open)
{
    const int token = ++snackBarToken_;
    setSnackBarShown(true);
    // A message with an "Open" action is shown with persist set; one without it is not.
    const bool persist = static_cast<bool>(open);
    messageBar_->showMessage(text, QStringLiteral("Open"), std::move(open), snackBarMs, persist);
    shownBarToken_ = token;
    placeScreenshotWidgets();
    applyControlRegion();
    QTimer::singleShot(snackBarForcedCloseMs, this, [this, token] {
        if (token == snackBarToken_ && snackBarShown_) {
            messageBar_->close();
            setSnackBarShown(false);
        }
    });
}

// The new card opens files through the current viewer opener, reveals them through
// `openFileLocation`, and logs clipboard copy failures. `setPreviewPath` comes last, so the
// click-through decision sees the card already shown and placed.
void OverlayScreen::showScreenshotPreview(const QString& path)
{
    // A newer screenshot replaces the card without the old one's dismissal.
    delete preview_;
    preview_ = new ScreenshotPreviewPopup(
        path,
        [this](const QString& file) {
            if (openInViewer_) {
                openInViewer_(file);
            }
        },
        [this] { dismissScreenshotPreview(); }, this);
    preview_->setFileActions([this](const QString& file) { openFileLocation(file); },
        [](const QString& file) {
            QString error;
            if (!ScreenshotService::copyFileToClipboard(file, &error)) {
                logFailure(QStringLiteral("Error copying screenshot: "), error);
            }
        });
    placeScreenshotWidgets();
    preview_->show();
    preview_->raise();
    setPreviewPath(path);
}

void OverlayScreen::dismissScreenshotPreview()
{
    // Without a path there is no card, so a second dismissal does nothing.
    if (!previewPath_) {
        return;
    }
    if (preview_) {
        preview_->hide();
        // The card calls this from its own dismiss callback, so its deletion waits for the event
        // loop.
        preview_->deleteLater();
        preview_ = nullptr;
    }
    setPreviewPath(std::nullopt);
}

void OverlayScreen::openFileLocation(const QString& path)
{
    if (revealInFolder_) {
        revealInFolder_(path);
    }
}

// Any older selection is cancelled before its pointer is replaced. The completion callback deletes
// whichever selector is current at that moment, rebuilds the input region without it, and only
// then reports the rectangle.
void OverlayScreen::selectRegion(const QImage& frozen, std::function<void(std::optional<QRect>)> done)
{
    if (regionSelector_) {
        regionSelector_->cancel();
    }
    auto* selector = new RegionSelector(
        frozen,
        [this, done = std::move(done)](std::optional<QRect> rect) {
            if (regionSelector_) {
                regionSelector_->deleteLater();
                regionSelector_ = nullptr;
            }
            applyControlRegion();
            done(rect);
        },
        this);
    regionSelector_ = selector;
    selector->show();
    selector->raise();
    applyControlRegion();
    // Escape has to reach the selection, so the window takes the keyboard.
    window_.focus();
    selector->setFocus(Qt::OtherFocusReason);
}

QImage OverlayScreen::renderAnnotations(QSize deviceSize) const
{
    // An overlay of zero size yields a fully transparent image of the requested size.
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (width() <= 0 || height() <= 0) {
        return image;
    }
    // The ratio lets widgets paint in logical coordinates: for example, 3840 device pixels over a
    // 1920-wide overlay gives 2. It is reset to 1 afterwards, so callers see plain device pixels.
    image.setDevicePixelRatio(qreal(deviceSize.width()) / width());
    // The whiteboard hides what lies below it on screen, so it hides it in the picture too.
    if (!whiteboard_->isHidden()) {
        whiteboard_->render(&image, whiteboard_->pos(), QRegion(), QWidget::DrawChildren);
    }
    canvas_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1.0);
    return image;
}

void OverlayScreen::wheelEvent(QWheelEvent* event)
{
    // A handler that returns true consumes the turn; otherwise the default handling runs.
    if (wheelHandler_ && wheelHandler_(*event)) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// The application filter sees the same key event once for each object it passes through. Comparing
// with the focus widget means it is handled once; when nothing has focus, it is handled at a
// top-level window. Returning true stops the event.
bool OverlayScreen::eventFilter(QObject* watched, QEvent* event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (isKey && keyHandler_ && watched->isWidgetType()) {
        // Every widget on the way sees the same event; handle it once, at its target.
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* target = QApplication::focusWidget();
        // The settings window keeps its keys (a shortcut being recorded, Escape to close it).
        const bool forSettings = settingsWindow_ != nullptr && target != nullptr
            && (target == settingsWindow_ || settingsWindow_->isAncestorOf(target));
        if (!forSettings && (target != nullptr ? widget == target : widget->isWindow())) {
            if (keyHandler_(static_cast<QKeyEvent&>(*event))) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pennoxa
