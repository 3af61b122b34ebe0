#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace pennoxa {

class ScreenshotService;
struct UserScreenshot;
class SettingsState;

// The user's two screenshot flows: capture by the output mode in the settings, then the message
// and the preview. The overlay screen shows what the signals ask for.
class ScreenshotFlow : public QObject {
    Q_OBJECT

public:
    // A message at the bottom of the screen; action, when given, is offered as "Open".
    struct Message {
        QString text;
        std::function<void()> open;
    };

    static const QString unavailableMessage;
    // The desktop's own screenshot dialog was dismissed.
    static const QString cancelledMessage;

    // isScreenAlive says whether there is still a screen to capture for; without one nothing runs.
    ScreenshotFlow(ScreenshotService& service, SettingsState& settings, std::function<bool()> isScreenAlive,
        QObject* parent = nullptr);

    void takeScreenshot();
    void takeRegionScreenshot();

Q_SIGNALS:
    // True from the start of a capture until its result has been shown.
    void screenshotRunningChanged(bool running);
    void messageRequested(const pennoxa::ScreenshotFlow::Message& message);
    void previewRequested(const QString& path);
    // The user chose "Open" on a saved screenshot's message.
    void fileLocationRequested(const QString& path);

private:
    void run(bool region);
    void finish(bool region, bool clipboard, const UserScreenshot& shot);
    void end();
    bool screenAlive() const;

    ScreenshotService& service_;
    SettingsState& settings_;
    std::function<bool()> isScreenAlive_;
};

} // namespace pennoxa
