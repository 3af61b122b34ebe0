#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace pennoxa {

class CommandRegistry;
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

// Plugs the command registry (and through it the toolbar's commands, the shortcuts and the tray
// menu), hold-to-interact, the Delete key, the wheel, the screenshot flows and the tray's events into
// the overlay screen. Lives as long as the screen.
class OverlayInteraction final : public QObject {
    Q_OBJECT

public:
    // exitApp is the tray's "exit": hide, save when asked, end with status 0.
    OverlayInteraction(OverlayScreen& overlay, MultiWorkspaceState& model, SettingsState& settings,
        TrayService& tray, ScreenshotService& screenshots, std::function<void()> exitApp,
        QObject* parent = nullptr);
    ~OverlayInteraction() override;

    CommandRegistry& commands() const { return *commands_; }

private:
    std::unique_ptr<HoldToInteract> hold_;
    std::unique_ptr<RegionDeleteKey> regionDelete_;
    std::unique_ptr<WheelWidthPresets> wheel_;
    std::unique_ptr<TrayActionDispatch> trayActions_;
    std::unique_ptr<ScreenshotFlow> screenshotFlow_;
    std::unique_ptr<CommandRegistry> commands_;
};

} // namespace pennoxa
