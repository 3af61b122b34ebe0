/*
 * Produces the user's screenshots by asking the capture facility for the screens and, when a
 * picture arrives, drawing the overlay's current annotations over it. Region choice is passed on
 * to the overlay itself. The overlay is held through a guarded pointer, so each path checks it
 * still exists before using it.
 */
#include "screens/OverlayScreenCapture.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "platform/ScreenCaptureFacility.h"
#include "screens/OverlayScreen.h"

#include <QPainter>

namespace pennoxa {

OverlayScreenCapture::OverlayScreenCapture(ScreenCaptureFacility* facility, OverlayScreen& overlay)
    : facility_(facility)
    , overlay_(&overlay)
{
}

bool OverlayScreenCapture::canCapture() const
{
    return facility_ != nullptr && overlay_;
}

void OverlayScreenCapture::grabScreen(std::function<void(const ScreenPicture&)> done)
{
    if (!canCapture()) {
        // The reply carries an empty image and a message, so the caller gets a result even when
        // nothing can be captured.
        done({ {}, QStringLiteral("screen capture is not available"), false });
        return;
    }
    // The lambda takes its own copy of the guarded pointer and owns the callback, and every path
    // through it calls done exactly once.
    facility_->captureScreens([overlay = overlay_, done = std::move(done)](const ScreenPicture& picture) {
        // A null image is passed through unchanged, keeping whatever error the facility reported.
        if (picture.image.isNull()) {
            done(picture);
            return;
        }
        // The annotations as they are when the picture arrives, which is what the screen shows.
        if (!overlay) {
            done({ {}, QStringLiteral("the overlay is gone"), false });
            return;
        }
        // The annotations are rendered at the picture's own size so they line up pixel for pixel
        // when drawn at the origin.
        done({ compose(picture.image, overlay->renderAnnotations(picture.image.size())), {}, false });
    });
}

void OverlayScreenCapture::selectRegion(const QImage& frozen, std::function<void(std::optional<QRect>)> done)
{
    if (!overlay_) {
        done(std::nullopt);
        return;
    }
    overlay_->selectRegion(frozen, std::move(done));
}

QImage OverlayScreenCapture::compose(const QImage& desktop, const QImage& annotations)
{
    // Converting to RGB32 drops any alpha, so the result is opaque, and gives QPainter a format it
    // can paint on.
    QImage result = desktop.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), annotations);
    painter.end();
    return result;
}

} // namespace pennoxa
