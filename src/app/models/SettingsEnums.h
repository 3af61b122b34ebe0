#pragma once

#include <QString>

#include <optional>

namespace pennoxa {

// The names are stored as settings values: never rename.
enum class AppThemeMode { light, dark, system };
enum class ScreenshotOutputMode { clipboard, folder };

QString appThemeModeName(AppThemeMode mode);
std::optional<AppThemeMode> appThemeModeFromName(const QString& name);

QString screenshotOutputModeName(ScreenshotOutputMode mode);
std::optional<ScreenshotOutputMode> screenshotOutputModeFromName(const QString& name);

} // namespace pennoxa
