/*
 * Converts the two stored enums to and from their setting names; each FromName tries every
 * enumerator through the matching Name function, so the two directions cannot disagree.
 */
#include "models/SettingsEnums.h"

namespace pennoxa {

QString appThemeModeName(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::light:
        return QStringLiteral("light");
    case AppThemeMode::dark:
        return QStringLiteral("dark");
    case AppThemeMode::system:
        return QStringLiteral("system");
    }
    // Reached only for a value outside the enumerators; the empty name it returns matches no mode
    // when read back.
    return {};
}

std::optional<AppThemeMode> appThemeModeFromName(const QString& name)
{
    for (const auto mode : { AppThemeMode::light, AppThemeMode::dark, AppThemeMode::system }) {
        // The comparison is case-sensitive: "Dark" or any unknown name gives nullopt, which the
        // caller replaces with its own default.
        if (name == appThemeModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

QString screenshotOutputModeName(ScreenshotOutputMode mode)
{
    switch (mode) {
    case ScreenshotOutputMode::clipboard:
        return QStringLiteral("clipboard");
    case ScreenshotOutputMode::folder:
        return QStringLiteral("folder");
    }
    return {};
}

std::optional<ScreenshotOutputMode> screenshotOutputModeFromName(const QString& name)
{
    for (const auto mode : { ScreenshotOutputMode::clipboard, ScreenshotOutputMode::folder }) {
        if (name == screenshotOutputModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace pennoxa
