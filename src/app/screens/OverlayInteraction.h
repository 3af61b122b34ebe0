#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace pennoxa {

class HoldToInteract;
class MultiWorkspaceState;
class OverlayScreen;
class RegionDeleteKey;
class ScreenshotFlow;
class ScreenshotService;
class SettingsState;
class TrayActionDispatch;
class TrayService;
class WheelWidthPresets;

// Plugs the shortcut handlers, hold-to-interact, the Delete key, the wheel, the screenshot flows
// and the tray actions into the overlay screen. Lives as long as the screen.
class OverlayInteraction final : public QObject {
    Q_OBJECT

public:
    // exitApp is the tray's "exit": hide, save when asked, end with status 0.
    OverlayInteraction(OverlayScreen& overlay, MultiWorkspaceState& model, SettingsState& settings,
        TrayService& tray, ScreenshotService& screenshots, std::function<void()> exitApp,
        QObject* parent = nullptr);
    ~OverlayInteraction() override;

private:
    std::unique_ptr<HoldToInteract> hold_;
    std::unique_ptr<RegionDeleteKey> regionDelete_;
    std::unique_ptr<WheelWidthPresets> wheel_;
    std::unique_ptr<TrayActionDispatch> trayActions_;
    std::unique_ptr<ScreenshotFlow> screenshotFlow_;
};

} // namespace pennoxa
