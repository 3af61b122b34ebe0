#include "platform/wayland/WaylandDesktopCapture.h"

#include "platform/Log.h"
#include "platform/TimingLog.h"
#include "platform/Worker.h"
#include "platform/wayland/LayoutPicture.h"
#include "platform/wayland/PortalScreenshot.h"

#include <QPromise>
#include <QTimer>

#include <stdexcept>

namespace pennoxa {

namespace {

// A compositor answers a copy within a frame or two; one that takes this long is stuck.
constexpr std::chrono::milliseconds screencopyTimeout(3000);

// The frames copied and dropped after hiding the overlay: the X server hands its hidden window to
// the compositor no later than the frame after the next.
constexpr int settleFrames = 1;

// The portal cannot be watched for frames; this is long enough for a few.
constexpr int portalSettleMs = 50;

} // namespace

WaylandDesktopCapture::WaylandDesktopCapture(
    QString waylandDisplay, Overlay overlay, PortalScreenshot& portal)
    : screencopy_(std::move(waylandDisplay))
    , overlay_(std::move(overlay))
    , portal_(portal)
{
}

bool WaylandDesktopCapture::windowExists() const
{
    return !overlay_.area().isEmpty();
}

void WaylandDesktopCapture::setExcludedFromCapture(bool excluded)
{
    excludedByChannel_ = excluded;
    updateHidden();
}

void WaylandDesktopCapture::updateHidden()
{
    const bool hide = excludedByChannel_ || userCaptures_ > 0;
    if (hide != hidden_) {
        hidden_ = hide;
        overlay_.setHidden(hide);
        timingMark(hide ? "overlay excluded" : "overlay exclusion lifted");
    }
}

std::optional<QImage> WaylandDesktopCapture::captureWindowArea()
{
    return std::nullopt;
}

QFuture<QImage> WaylandDesktopCapture::captureWindowAreaInBackground()
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    capture([promise](const ScreenPicture& picture) {
        // The channel's caller hears only that there is no picture; the reason is told here.
        if (picture.image.isNull()) {
            logFailure(QStringLiteral("[WaylandCapture] No picture of the desktop: "), picture.error);
        }
        promise->addResult(picture.image);
        promise->finish();
    });
    return future;
}

void WaylandDesktopCapture::captureScreens(Answer done)
{
    ++userCaptures_;
    updateHidden();
    capture([this, done = std::move(done)](const ScreenPicture& picture) {
        --userCaptures_;
        updateHidden();
        done(picture);
    });
}

void WaylandDesktopCapture::capture(Answer done)
{
    const QRect area = overlay_.area();
    if (area.isEmpty()) {
        QTimer::singleShot(0, this, [done = std::move(done)] {
            done({ {}, QStringLiteral("the overlay window is gone"), false });
        });
        return;
    }
    if (!screencopyOffered_) {
        captureThroughPortal(area, std::move(done));
        return;
    }
    runOnWorker([screencopy = screencopy_, area] {
        timingMark("screencopy started (worker)");
        ScreencopyCapture::Result result = screencopy.capture(area, settleFrames, screencopyTimeout);
        timingMark("screencopy done (worker)");
        return result;
    }).then(this, [this, area, done = std::move(done)](const ScreencopyCapture::Result& result) mutable {
        switch (result.status) {
        case ScreencopyCapture::Result::Status::picture:
            done({ result.image, {}, false });
            return;
        case ScreencopyCapture::Result::Status::unavailable:
            logLine(
                QStringLiteral("[WaylandCapture] No screencopy (%1); the desktop portal takes the pictures")
                    .arg(result.error));
            screencopyOffered_ = false;
            captureThroughPortal(area, std::move(done));
            return;
        case ScreencopyCapture::Result::Status::failed:
            done({ {}, QStringLiteral("the compositor gave no picture of the screen: ") + result.error,
                false });
            return;
        }
    });
}

void WaylandDesktopCapture::captureThroughPortal(const QRect& area, Answer done)
{
    // The portal takes the next frame at best; the overlay must be off it by then.
    QTimer::singleShot(portalSettleMs, this, [this, area, done = std::move(done)]() mutable {
        portal_.take([this, area, done = std::move(done)](const PortalScreenshot::Answer& answer) mutable {
            using Status = PortalScreenshot::Answer::Status;
            if (answer.status != Status::picture) {
                done({ {}, answer.error, answer.status == Status::cancelled });
                return;
            }
            const QSize layout = overlay_.layoutSize();
            // A whole desktop's PNG takes longer than a frame to decode.
            runOnWorker([png = answer.png, layout, area] {
                const QImage whole = QImage::fromData(png, "PNG");
                if (whole.isNull()) {
                    throw std::runtime_error("the desktop's picture is not a readable PNG");
                }
                return cropLayoutPicture(whole, layout, area);
            })
                .then(this,
                    [done](const QImage& picture) {
                        done({ picture,
                            picture.isNull()
                                ? QStringLiteral("the desktop's picture does not cover the overlay")
                                : QString(),
                            false });
                    })
                .onFailed(this, [done](const std::exception& error) {
                    done({ {}, QString::fromUtf8(error.what()), false });
                });
        });
    });
}

} // namespace pennoxa
