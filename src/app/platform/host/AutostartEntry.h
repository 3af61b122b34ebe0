#pragma once

#include <QString>

#include <optional>

namespace pennoxa {

// The XDG autostart entry that makes the desktop session start the program at login.
class AutostartEntry {
public:
    AutostartEntry(QString filePath, QString executablePath);

    // "pennoxa.desktop" in the autostart folder below $XDG_CONFIG_HOME (~/.config by default).
    static QString defaultFilePath();
    // The entry's text; the executable path is quoted and escaped so any path survives.
    static QString contents(const QString& executablePath);

    const QString& filePath() const { return filePath_; }

    // Present and not switched off by "Hidden" or "X-GNOME-Autostart-enabled".
    bool isEnabled() const;
    // Each returns the reason on failure.
    std::optional<QString> enable() const;
    std::optional<QString> disable() const;

private:
    QString filePath_;
    QString executablePath_;
};

} // namespace pennoxa
