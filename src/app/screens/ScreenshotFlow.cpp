#include "screens/ScreenshotFlow.h"

#include "models/SettingsState.h"
#include "platform/Log.h"
#include "services/ScreenshotService.h"

#include <exception>

namespace pennoxa {

const QString ScreenshotFlow::unavailableMessage = QStringLiteral(
    "Screen capture is not available. Pennoxa needs an X11 display that allows reading the screen.");

ScreenshotFlow::ScreenshotFlow(ScreenshotService& service, SettingsState& settings, Screen screen)
    : service_(service)
    , settings_(settings)
    , screen_(std::move(screen))
{
}

void ScreenshotFlow::takeScreenshot()
{
    run(false);
}

void ScreenshotFlow::takeRegionScreenshot()
{
    run(true);
}

bool ScreenshotFlow::screenAlive() const
{
    return !screen_.isScreenAlive || screen_.isScreenAlive();
}

void ScreenshotFlow::run(bool region)
{
    if (!screenAlive()) {
        return;
    }
    screen_.setScreenshotRunning(true);
    try {
        if (!service_.isAccessAllowed()) {
            screen_.showMessage({ unavailableMessage, {} });
            service_.requestAccess();
            end();
            return;
        }
        const bool clipboard = settings_.screenshotOutputMode() == ScreenshotOutputMode::clipboard;
        const auto done = [this, region, clipboard](const UserScreenshot& shot) {
            try {
                finish(region, clipboard, shot);
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Screenshot error: "), QString::fromUtf8(error.what()));
            }
            end();
        };
        const std::optional<QString>& folder = settings_.screenshotPath();
        if (clipboard) {
            region ? service_.captureRegionToClipboard(done) : service_.captureToClipboard(done);
        } else if (!folder || folder->isEmpty()) {
            region ? service_.captureRegion(done) : service_.captureScreen(done);
        } else {
            region ? service_.captureRegionToDirectory(*folder, done)
                   : service_.captureToDirectory(*folder, done);
        }
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Screenshot error: "), QString::fromUtf8(error.what()));
        if (screenAlive()) {
            screen_.showMessage(
                { region ? QStringLiteral("Screenshot failed.")
                         : QStringLiteral("Screenshot failed. Please ensure permissions are granted."),
                    {} });
        }
        end();
    }
}

void ScreenshotFlow::finish(bool region, bool clipboard, const UserScreenshot& shot)
{
    if (!screenAlive()) {
        return;
    }
    switch (shot.outcome) {
    case UserScreenshot::Outcome::cancelled:
        // The user changed their mind: nothing to report.
        return;
    case UserScreenshot::Outcome::failed:
        logFailure(
            region ? QStringLiteral("Region screenshot failed: ") : QStringLiteral("Screenshot failed: "),
            shot.error);
        screen_.showMessage({ QStringLiteral("Screenshot failed")
                + (shot.error.isEmpty() ? QString() : QStringLiteral(": ") + shot.error),
            {} });
        return;
    case UserScreenshot::Outcome::saved:
    case UserScreenshot::Outcome::copied:
        break;
    }
    if (settings_.showScreenshotSnackbar()) {
        Message message { clipboard ? QStringLiteral("Screenshot copied to clipboard!")
                                    : QStringLiteral("Screenshot saved!"),
            {} };
        if (!clipboard && !shot.path.isEmpty()) {
            message.open = [open = screen_.openFileLocation, path = shot.path] {
                if (open) {
                    open(path);
                }
            };
        }
        screen_.showMessage(message);
    }
    if (settings_.autoOpenScreenshotPreview() && !shot.path.isEmpty()) {
        screen_.showPreview(shot.path);
    }
}

void ScreenshotFlow::end()
{
    if (screenAlive()) {
        screen_.setScreenshotRunning(false);
    }
}

} // namespace pennoxa
