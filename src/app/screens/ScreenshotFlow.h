#pragma once

#include <QString>

#include <functional>

namespace pennoxa {

class ScreenshotService;
struct UserScreenshot;
class SettingsState;

// The user's two screenshot flows: capture by the output mode in the settings, then the message
// and the preview. The overlay screen supplies the screen side.
class ScreenshotFlow {
public:
    // A message at the bottom of the screen; action, when given, is offered as "Open".
    struct Message {
        QString text;
        std::function<void()> open;
    };

    struct Screen {
        std::function<bool()> isScreenAlive;
        std::function<void(bool)> setScreenshotRunning;
        std::function<void(const Message&)> showMessage;
        std::function<void(const QString& path)> showPreview;
        std::function<void(const QString& path)> openFileLocation;
    };

    static const QString unavailableMessage;

    ScreenshotFlow(ScreenshotService& service, SettingsState& settings, Screen screen);

    void takeScreenshot();
    void takeRegionScreenshot();

private:
    void run(bool region);
    void finish(bool region, bool clipboard, const UserScreenshot& shot);
    void end();
    bool screenAlive() const;

    ScreenshotService& service_;
    SettingsState& settings_;
    Screen screen_;
};

} // namespace pennoxa
