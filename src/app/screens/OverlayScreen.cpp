#include "screens/OverlayScreen.h"

#include "models/DrawingDefaults.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/HotkeyScopeSync.h"
#include "screens/OverlayDecisions.h"
#include "widgets/DrawingCanvas.h"
#include "widgets/toolbar/FloatingToolbar.h"
#include "widgets/toolbar/ToolbarDesktopPort.h"
#include "widgets/toolbar/ToolbarModelPort.h"
#include "widgets/toolbar/ToolbarSettingsPort.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

namespace pennoxa {

namespace {

QList<QPair<QString, double>> widthPairs(const QMap<QString, double>& widths)
{
    QList<QPair<QString, double>> pairs;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        pairs.append({ it.key(), it.value() });
    }
    return pairs;
}

QMap<QString, double> widthMap(const QList<QPair<QString, double>>& pairs)
{
    QMap<QString, double> widths;
    for (const auto& [tool, width] : pairs) {
        widths.insert(tool, width);
    }
    return widths;
}

} // namespace

OverlayScreen::OverlayScreen(MultiWorkspaceState& model, SettingsState& settings, WindowFacility& window,
    HotkeyFacility& hotkeys, OverlayScreenHooks hooks, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , settings_(&settings)
    , window_(window)
    , hotkeys_(hotkeys)
    , hooks_(std::move(hooks))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    qApp->installEventFilter(this);
    window_.addListener(this);
    window_.setPreventClose(true);

    hotkeySync_ = std::make_unique<HotkeyScopeSync>(HotkeyScopeSync::Operations {
        [this] { return shouldEnableScopedHotkeys(); },
        [this] { hotkeyService_->registerHotkeys(); },
        [this] { hotkeyService_->unregisterHotkeys(); },
    });
    createHotkeyService({});

    lastDrawingMode_ = model.isDrawingMode();
    lastTool_ = model.currentTool();
    lastToolbarCollapsed_ = model.isToolbarCollapsed();
    lastTextEntry_ = model.isTextEntryActive();
    lastColor_ = model.currentColor();
    connect(&model, &MultiWorkspaceState::changed, this, &OverlayScreen::handleStateChange);

    lastDefaultColor_ = settings.defaultColor();
    lastSeparateWidths_ = settings.useSeparateStrokeWidths();
    lastClearOnMinimize_ = settings.clearAnnotationsOnMinimize();
    connect(&settings, &SettingsState::changed, this, &OverlayScreen::onSettingsChanged);

    canvas_ = new DrawingCanvas(model, settings, systemClock(), this);
    toolbarModel_ = std::make_unique<ToolbarModelPort>(model);
    toolbarSettings_ = std::make_unique<ToolbarSettingsPort>(settings);
    toolbarDesktop_ = std::make_unique<ToolbarDesktopPort>(
        window_,
        [this] {
            if (hooks_.hideApp) {
                hooks_.hideApp();
            }
        },
        [this] {
            if (hooks_.quitFromToolbar) {
                hooks_.quitFromToolbar();
            }
        });
    FloatingToolbarCallbacks callbacks;
    callbacks.onUndo = [this] {
        if (model_) {
            model_->undo();
        }
    };
    callbacks.onRedo = [this] {
        if (model_) {
            model_->redo();
        }
    };
    callbacks.onClear = [this] {
        if (model_) {
            model_->clearAll();
        }
    };
    callbacks.onHoverEnter = [this] { onToolbarHoverEnter(); };
    callbacks.onHoverExit = [this] { onToolbarHoverExit(); };
    callbacks.onMenuOpened = [this] { onMenuOpened(); };
    callbacks.onMenuClosed = [this] { onMenuClosed(); };
    callbacks.onToggleWhiteboard = [this] { onToggleWhiteboard(); };
    callbacks.onOpenSettingsTab = [this](int tab) { openSettingsTab(tab); };
    toolbar_ = new FloatingToolbar(*toolbarModel_, *toolbarSettings_, *toolbarDesktop_, callbacks, this);
    connect(toolbar_, &FloatingToolbar::inputRegionChanged, this, [this](const QRegion& region) {
        controlRegion_ = region;
        applyControlRegion();
    });
    controlRegion_ = toolbar_->inputRegion();

    // After the first frame, as the models may still be settling from start-up.
    QTimer::singleShot(0, this, &OverlayScreen::postFrameStart);

    syncHotkeyScope();
    refreshTrayMenu();
}

OverlayScreen::~OverlayScreen()
{
    qApp->removeEventFilter(this);
    window_.removeListener(this);
    if (hotkeySync_->isRegistered()) {
        hotkeyService_->unregisterHotkeys();
    }
    if (model_) {
        model_->setOnStrokeWidthChanged({});
        disconnect(model_, nullptr, this, nullptr);
    }
    if (settings_) {
        disconnect(settings_, nullptr, this, nullptr);
    }
    // The toolbar and canvas refer to the ports and models; take them down first.
    delete toolbar_;
    delete canvas_;
}

void OverlayScreen::createHotkeyService(HotkeyService::ActionHandlers handlers)
{
    const bool wasRegistered = hotkeyService_ && hotkeySync_->isRegistered();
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

bool OverlayScreen::areHotkeysRegistered() const
{
    return hotkeySync_->isRegistered();
}

void OverlayScreen::postFrameStart()
{
    if (!model_ || !settings_) {
        return;
    }
    model_->initializeDefaults(drawingDefaultsOf(*settings_));
    model_->setUseSeparateStrokeWidths(settings_->useSeparateStrokeWidths());
    model_->setClearAnnotationsOnToolbarMinimize(settings_->clearAnnotationsOnMinimize());
    if (!settings_->strokeWidthsByTool().isEmpty()) {
        model_->loadStrokeWidths(widthPairs(settings_->strokeWidthsByTool()));
    }
    model_->setOnStrokeWidthChanged([this] {
        if (model_ && settings_) {
            settings_->saveStrokeWidths(widthMap(model_->getStrokeWidthsMap()));
        }
    });
    if (settings_->rememberContentAfterExit()) {
        model_->loadContentInBackground();
    }
    updateClickThrough();
}

void OverlayScreen::handleStateChange()
{
    if (!model_) {
        return;
    }
    MultiWorkspaceState& model = *model_;
    if (model.currentColor() != lastColor_) {
        lastColor_ = model.currentColor();
        // Remembered first, so the settings' notification is not echoed back into the model.
        lastDefaultColor_ = lastColor_;
        if (settings_) {
            settings_->setDefaultColor(lastColor_);
        }
    }
    bool scopeChanged = false;
    if (model.currentTool() != lastTool_) {
        lastTool_ = model.currentTool();
        scopeChanged = true;
    }
    if (model.isToolbarCollapsed() != lastToolbarCollapsed_) {
        lastToolbarCollapsed_ = model.isToolbarCollapsed();
        scopeChanged = true;
        refreshTrayMenu();
    }
    if (model.isTextEntryActive() != lastTextEntry_) {
        lastTextEntry_ = model.isTextEntryActive();
        scopeChanged = true;
    }
    if (model.isDrawingMode() != lastDrawingMode_) {
        lastDrawingMode_ = model.isDrawingMode();
        updateClickThrough();
        scopeChanged = true;
    }
    if (scopeChanged) {
        syncHotkeyScope();
    }
}

void OverlayScreen::onSettingsChanged()
{
    if (!settings_) {
        return;
    }
    SettingsState& settings = *settings_;
    syncHotkeyScope(hotkeySync_->isRegistered());
    refreshTrayMenu();
    if (!model_) {
        return;
    }
    if (settings.defaultColor() != lastDefaultColor_) {
        lastDefaultColor_ = settings.defaultColor();
        model_->setColor(lastDefaultColor_);
    }
    if (settings.useSeparateStrokeWidths() != lastSeparateWidths_) {
        lastSeparateWidths_ = settings.useSeparateStrokeWidths();
        model_->setUseSeparateStrokeWidths(lastSeparateWidths_);
    }
    if (settings.clearAnnotationsOnMinimize() != lastClearOnMinimize_) {
        lastClearOnMinimize_ = settings.clearAnnotationsOnMinimize();
        model_->setClearAnnotationsOnToolbarMinimize(lastClearOnMinimize_);
    }
    model_->initializeDefaults(drawingDefaultsOf(settings));
}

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
    if (takesMouse_) {
        return;
    }
    // The controls stay in the input region, so the pointer entering them is seen.
    QList<QRect> rects;
    for (const QRect& rect : controlRegion_) {
        rects.append(rect);
    }
    window_.setInputRegion(InputRegion::rectangles(rects));
}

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
    });
}

void OverlayScreen::syncHotkeyScope(bool forceRefresh)
{
    hotkeySync_->sync(forceRefresh);
}

void OverlayScreen::refreshScope(bool forceHotkeyRefresh)
{
    updateClickThrough();
    syncHotkeyScope(forceHotkeyRefresh);
}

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

void OverlayScreen::onMenuOpened()
{
    ++openMenus_;
    updateClickThrough();
    syncHotkeyScope();
}

void OverlayScreen::onMenuClosed()
{
    openMenus_ = std::max(0, openMenus_ - 1);
    updateClickThrough();
    syncHotkeyScope();
}

void OverlayScreen::onToggleWhiteboard()
{
    if (!model_) {
        return;
    }
    const bool keepTool = settings_ && settings_->activeSettingsTab() == whiteboardTab;
    model_->toggleWhiteboardMode(keepTool);
}

void OverlayScreen::openSettingsTab(int tab)
{
    if (!model_) {
        return;
    }
    model_->setTool(DrawingTool::cursor);
    if (settings_) {
        settings_->setActiveSettingsTab(tab);
    }
    updateClickThrough();
}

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

void OverlayScreen::setAppVisible(bool visible)
{
    appVisible_ = visible;
    syncHotkeyScope();
}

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
    if (!hooks_.updateTrayMenu || !model_ || !settings_) {
        return;
    }
    const std::pair<bool, bool> state { model_->isToolbarCollapsed(), settings_->isToolbarHorizontal() };
    if (lastTrayMenuState_ == state) {
        return;
    }
    lastTrayMenuState_ = state;
    hooks_.updateTrayMenu(state.first, state.second);
}

void OverlayScreen::onWindowFocus()
{
    windowFocused_ = true;
    setFocus(Qt::ActiveWindowFocusReason);
    toolbar_->refresh();
    syncHotkeyScope();
}

void OverlayScreen::onWindowBlur()
{
    windowFocused_ = false;
    if (blurHandler_) {
        blurHandler_();
    }
    toolbar_->refresh();
    syncHotkeyScope();
    if (modifierClickThrough_) {
        setModifierClickThrough(false);
    }
}

void OverlayScreen::onWindowClose()
{
    if (hooks_.quitAfterWindowClose) {
        hooks_.quitAfterWindowClose();
    }
}

void OverlayScreen::resizeEvent(QResizeEvent*)
{
    canvas_->setGeometry(rect());
}

void OverlayScreen::wheelEvent(QWheelEvent* event)
{
    if (wheelHandler_ && wheelHandler_(*event)) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

bool OverlayScreen::eventFilter(QObject* watched, QEvent* event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (isKey && keyHandler_ && watched->isWidgetType()) {
        // Every widget on the way sees the same event; handle it once, at its target.
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* target = QApplication::focusWidget();
        if (target != nullptr ? widget == target : widget->isWindow()) {
            if (keyHandler_(static_cast<QKeyEvent&>(*event))) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pennoxa
