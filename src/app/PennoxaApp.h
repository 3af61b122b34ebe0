#pragma once

#include "screens/OverlayScreen.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace pennoxa {

class HotkeyFacility;
class MultiMonitorService;
class MultiWorkspaceState;
class SettingsState;
class SystemAppearance;
class ThemeApplier;
class WindowFacility;
struct ThemeData;

// The root of the application: holds the models every screen shares, puts the overlay screen into
// the window and keeps the theme in line with the settings and the desktop's appearance.
class PennoxaApp final : public QObject {
    Q_OBJECT

public:
    static const QString title;

    PennoxaApp(SettingsState& settings, SystemAppearance& appearance, WindowFacility& window,
        HotkeyFacility& hotkeys, const MultiMonitorService& displays, QObject* parent = nullptr);
    ~PennoxaApp() override;

    SettingsState& settings() const { return settings_; }
    // The annotation model, created on first use.
    MultiWorkspaceState& workspace();
    // Creates the overlay screen and hands it to the window; once.
    void show();
    OverlayScreen* overlay() const { return overlay_; }

    // The theme the settings ask for, given the desktop's appearance for "system".
    static ThemeData themeFor(const SettingsState& settings);

private:
    void applyTheme();

    SettingsState& settings_;
    SystemAppearance& appearance_;
    WindowFacility& window_;
    HotkeyFacility& hotkeys_;
    const MultiMonitorService& displays_;
    std::unique_ptr<MultiWorkspaceState> workspace_;
    std::unique_ptr<ThemeApplier> theme_;
    QPointer<OverlayScreen> overlay_;
};

} // namespace pennoxa
