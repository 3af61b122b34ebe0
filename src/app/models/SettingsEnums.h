#pragma once

#include <QString>

#include <optional>

namespace pennoxa {

// The names are stored as settings values: never rename.
enum class AppThemeMode { light, dark, system };
enum class ScreenshotOutputMode { clipboard, folder };

// The settings window's tabs in their order; `activeSettingsTab` holds one of them, or -1 while the
// window is closed.
enum class SettingsTab {
    general,
    appearance,
    screenshot,
    colors,
    whiteboard,
    blur,
    tools,
    shortcuts,
    about,
    help
};

QString appThemeModeName(AppThemeMode mode);
std::optional<AppThemeMode> appThemeModeFromName(const QString& name);

QString screenshotOutputModeName(ScreenshotOutputMode mode);
std::optional<ScreenshotOutputMode> screenshotOutputModeFromName(const QString& name);

} // namespace pennoxa
