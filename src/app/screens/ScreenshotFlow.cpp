/*
 * Runs a screenshot from start to message. run announces that a capture is running, checks access,
 * picks the service call from the clipboard mode and the folder setting, and passes a callback
 * that calls finish and then end. finish turns the outcome into a message and, when asked for, a
 * preview; end clears the running state. Each stage checks that the screen still exists first, and
 * the overlay learns everything through the signals.
 */
#include "screens/ScreenshotFlow.h"

#include "models/SettingsState.h"
#include "platform/Log.h"
#include "services/ScreenshotService.h"

#include <QPointer>

#include <exception>

namespace pennoxa {

const QString ScreenshotFlow::unavailableMessage = QStringLiteral(
    "Screen capture is not available. Pennoxa needs an X11 display that allows reading the screen.");
const QString ScreenshotFlow::cancelledMessage = QStringLiteral("Screenshot cancelled.");

ScreenshotFlow::ScreenshotFlow(
    ScreenshotService& service, SettingsState& settings, std::function<bool()> isScreenAlive, QObject* parent)
    : QObject(parent)
    , service_(service)
    , settings_(settings)
    , isScreenAlive_(std::move(isScreenAlive))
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
    // Without a function the screen is taken to be alive.
    return !isScreenAlive_ || isScreenAlive_();
}

void ScreenshotFlow::run(bool region)
{
    if (!screenAlive()) {
        return;
    }
    Q_EMIT screenshotRunningChanged(true);
    try {
        if (!service_.isAccessAllowed()) {
            Q_EMIT messageRequested(Message { unavailableMessage, {} });
            // Access is requested after the message, and the flow ends without capturing; the user
            // starts the screenshot again once access is granted.
            service_.requestAccess();
            end();
            return;
        }
        const bool clipboard = settings_.screenshotOutputMode() == ScreenshotOutputMode::clipboard;
        // finish is wrapped so that an exception from it is logged and end still runs, and the
        // running state is always cleared.
        const auto done = [this, region, clipboard](const UserScreenshot& shot) {
            try {
                finish(region, clipboard, shot);
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("Screenshot error: "), QString::fromUtf8(error.what()));
            }
            end();
        };
        const std::optional<QString>& folder = settings_.screenshotPath();
        // Clipboard mode wins. Otherwise a missing or empty folder uses the service's own capture,
        // and a named folder saves there.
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
        // The failure message is only shown while there is still a screen to show it on.
        if (screenAlive()) {
            Q_EMIT messageRequested(Message { region
                    ? QStringLiteral("Screenshot failed.")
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
        // Cancelled in our own selection the user knows it; in the desktop's dialog, say so, as a
        // screenshot that silently never comes reads as a failure.
        if (!shot.error.isEmpty()) {
            Q_EMIT messageRequested(Message { cancelledMessage, {} });
        }
        return;
    case UserScreenshot::Outcome::failed:
        logFailure(
            region ? QStringLiteral("Region screenshot failed: ") : QStringLiteral("Screenshot failed: "),
            shot.error);
        // Yields "Screenshot failed: <error>", or just "Screenshot failed" when the service gave
        // no error text.
        Q_EMIT messageRequested(Message { QStringLiteral("Screenshot failed")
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
        // "Open" is offered only for a file that was saved and has a path, never for a clipboard
        // copy.
        if (!clipboard && !shot.path.isEmpty()) {
            // The message may outlive the flow.
            message.open = [self = QPointer<ScreenshotFlow>(this), path = shot.path] {
                if (self) {
                    Q_EMIT self->fileLocationRequested(path);
                }
            };
        }
        Q_EMIT messageRequested(message);
    }
    // The preview is independent of the message setting and needs a saved path.
    if (settings_.autoOpenScreenshotPreview() && !shot.path.isEmpty()) {
        Q_EMIT previewRequested(shot.path);
    }
}

void ScreenshotFlow::end()
{
    // Once the screen is gone nothing is emitted, as no one is left to show the state.
    if (screenAlive()) {
        Q_EMIT screenshotRunningChanged(false);
    }
}

} // namespace pennoxa
