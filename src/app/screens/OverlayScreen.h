#pragma once

#include "models/DrawingTool.h"
#include "platform/WindowFacility.h"
#include "screens/HotkeyScopeSync.h"
#include "services/HotkeyService.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWheelEvent;

namespace pennoxa {

class DrawingCanvas;
class FloatingToolbar;
class MessageBar;
class MultiMonitorService;
class MultiWorkspaceState;
class RegionSelector;
class ScreenshotPreviewPopup;
class SettingsState;
class SettingsWindow;
class ToolbarDesktopPort;
class ToolbarModelPort;
class ToolbarSettingsPort;
class WhiteboardBackground;

// The one full-screen view of the program. It stacks the drawing canvas and the floating toolbar,
// listens to the annotation and settings models, decides whether the window takes the mouse and
// whether the scoped shortcuts are registered, and reacts to the window's focus, blur and close.
class OverlayScreen final : public QWidget, private WindowEventListener, private HotkeyScopeSync::Registrar {
    Q_OBJECT

public:
    // displays say where the monitors lie, for the whiteboard and the settings window.
    OverlayScreen(MultiWorkspaceState& model, SettingsState& settings, WindowFacility& window,
        HotkeyFacility& hotkeys, const MultiMonitorService& displays, QWidget* parent = nullptr);
    ~OverlayScreen() override;

    // Plug-in points for the shortcut handlers, hold-to-interact, the wheel and the tray.
    // The action table of the scoped shortcuts; registrations that are active are renewed.
    void setHotkeyActionHandlers(HotkeyService::ActionHandlers handlers);
    // Shortcuts that stay registered whatever the scope, so they reach Pennoxa from any
    // application; registered at once and again after every settings change.
    void setAlwaysOnHotkeyHandlers(HotkeyService::ActionHandlers handlers);
    // Runs for every key press and release of the application; true consumes the event.
    void setKeyHandler(std::function<bool(QKeyEvent&)> handler) { keyHandler_ = std::move(handler); }
    // Runs for every wheel turn over the overlay; true consumes the event.
    void setWheelHandler(std::function<bool(QWheelEvent&)> handler) { wheelHandler_ = std::move(handler); }
    // Hold-to-interact: while active, clicks pass through even with a drawing tool.
    void setModifierClickThrough(bool active);
    // Whether the overlay is shown as the tray sees it.
    void setAppVisible(bool visible);
    void setScreenshotRunning(bool running);
    void setSnackBarShown(bool shown);
    void setPreviewPath(std::optional<QString> path);
    // Stops drawing and shows the settings window on a tab (0 General ... 9 Help); the one way to
    // open it.
    void openSettingsTab(int tab);
    // How files are opened in the desktop's viewer and shown in its file manager.
    void setFileOpeners(
        std::function<void(const QString&)> openInViewer, std::function<void(const QString&)> revealInFolder);
    // A screenshot message at the bottom of the screen; open, when given, is offered as "Open".
    void showScreenshotSnackBar(const QString& text, std::function<void()> open = {});
    void showScreenshotPreview(const QString& path);
    void dismissScreenshotPreview();
    void openFileLocation(const QString& path);
    // Lets the user drag a rectangle over the frozen picture; a newer request cancels an older one.
    void selectRegion(const QImage& frozen, std::function<void(std::optional<QRect>)> done);
    // The primary monitor in overlay coordinates (less the desktop's panels when availableOnly);
    // the whole overlay when no monitor lies on it.
    QRect primaryDisplayArea(bool availableOnly = false) const;
    // The annotations (over the whiteboard while it is on) as they are drawn on screen, without the
    // toolbar and the other controls, at the size of a device-pixel capture.
    QImage renderAnnotations(QSize deviceSize) const;
    MessageBar* messageBar() const { return messageBar_; }
    ScreenshotPreviewPopup* screenshotPreview() const;
    RegionSelector* regionSelector() const;
    bool isSnackBarShown() const { return snackBarShown_; }
    void openSettings(int tab) { openSettingsTab(tab); }
    // Gives the overlay window the keyboard focus, as a press on it would.
    void takeKeyboardFocus();
    void closeSettings();
    SettingsWindow* settingsWindow() const { return settingsWindow_; }
    bool isShortcutRecording() const { return shortcutRecording_; }

    bool isAppVisible() const { return appVisible_; }
    bool isWindowFocused() const { return windowFocused_; }
    bool isPointerOverUi() const { return pointerOverUi_; }
    int openMenus() const { return openMenus_; }
    bool areHotkeysRegistered() const;
    const std::optional<QString>& previewPath() const { return previewPath_; }
    DrawingCanvas* canvas() const { return canvas_; }
    WhiteboardBackground* whiteboard() const { return whiteboard_; }
    FloatingToolbar* toolbar() const { return toolbar_; }

    // Re-evaluates only which shortcuts are registered.
    void syncScopedHotkeys() { syncHotkeyScope(); }
    // Re-evaluates which parts of the window take the mouse and which shortcuts are registered.
    void refreshScope(bool forceHotkeyRefresh = false);

Q_SIGNALS:
    // Hide the overlay to the tray.
    void hideAppRequested();
    // End the process: after the window was closed (or the session ends) and releasing the
    // single-instance lock is wanted, or after the toolbar's quit item saved what it had to.
    void quitAfterWindowCloseRequested();
    void quitFromToolbarRequested();
    // The tray menu's labels follow the toolbar; first sent once the event loop runs.
    void trayMenuStateChanged(bool isToolbarCollapsed, bool isToolbarHorizontal);
    // The window lost the keyboard focus; sent before the screen reacts to it.
    void windowBlurred();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onWindowFocus() override;
    void onWindowBlur() override;
    void onWindowClose() override;
    void onWindowRestore() override { }

    void finishStartUp();
    void handleStateChange();
    void onSettingsChanged();
    void updateClickThrough();
    void applyControlRegion();
    void placeScreenshotWidgets();
    bool shouldEnableScopedHotkeys() const override;
    void registerScopedHotkeys() override;
    void unregisterScopedHotkeys() override;
    void syncHotkeyScope(bool forceRefresh = false);
    void setShortcutRecording(bool recording);
    void onSettingsDialogOpened();
    void onSettingsDialogClosed();
    void onToolbarHoverEnter();
    void onToolbarHoverExit();
    void onMenuOpened();
    void onMenuClosed();
    void refreshTrayMenu();
    void createHotkeyService(HotkeyService::ActionHandlers handlers);

    QPointer<MultiWorkspaceState> model_;
    QPointer<SettingsState> settings_;
    WindowFacility& window_;
    HotkeyFacility& hotkeys_;
    const MultiMonitorService& displays_;
    std::unique_ptr<HotkeyService> hotkeyService_;
    std::unique_ptr<HotkeyService> alwaysOnHotkeys_;
    HotkeyScopeSync hotkeySync_ { *this };
    std::function<bool(QKeyEvent&)> keyHandler_;
    std::function<bool(QWheelEvent&)> wheelHandler_;

    // What the model said changed since its last notification; acted on, in a fixed order, when
    // that notification arrives.
    struct ModelChanges {
        bool color = false;
        bool tool = false;
        bool toolbarCollapsed = false;
        bool textEntry = false;
        bool drawingMode = false;
    };
    ModelChanges pendingModelChanges_;
    // The same for the settings.
    struct SettingsChanges {
        bool defaultColor = false;
        bool toolbarHorizontal = false;
        bool separateWidths = false;
        bool clearOnMinimize = false;
    };
    SettingsChanges pendingSettingsChanges_;

    bool pointerOverUi_ = false;
    int openMenus_ = 0;
    bool screenshotRunning_ = false;
    bool snackBarShown_ = false;
    std::optional<QString> previewPath_;
    bool appVisible_ = true;
    bool windowFocused_ = true;
    bool modifierClickThrough_ = false;
    bool takesMouse_ = false;
    QRegion toolbarRegion_;
    SettingsWindow* settingsWindow_ = nullptr;
    int settingsDialogs_ = 0;
    bool shortcutRecording_ = false;
    int snackBarToken_ = 0;
    int shownBarToken_ = 0;
    std::function<void(const QString&)> openInViewer_;
    std::function<void(const QString&)> revealInFolder_;

    std::unique_ptr<ToolbarModelPort> toolbarModel_;
    std::unique_ptr<ToolbarSettingsPort> toolbarSettings_;
    std::unique_ptr<ToolbarDesktopPort> toolbarDesktop_;
    WhiteboardBackground* whiteboard_ = nullptr;
    DrawingCanvas* canvas_ = nullptr;
    FloatingToolbar* toolbar_ = nullptr;
    MessageBar* messageBar_ = nullptr;
    QPointer<ScreenshotPreviewPopup> preview_;
    QPointer<RegionSelector> regionSelector_;
};

} // namespace pennoxa
