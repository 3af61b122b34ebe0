#pragma once

#include "services/ScreenshotService.h"

#include <QPointer>

namespace pennoxa {

class OverlayScreen;
class ScreenCaptureFacility;

// The user's screenshots as the overlay makes them: the screens below from the capture facility
// with the annotations drawn on top, so the toolbar, its popups, the card and the message bar
// are never in the picture; regions are picked with the overlay's own selection.
class OverlayScreenCapture final : public UserCaptureSource {
public:
    OverlayScreenCapture(ScreenCaptureFacility* facility, OverlayScreen& overlay);

    bool canCapture() const override;
    void grabScreen(std::function<void(const ScreenPicture&)> done) override;
    void selectRegion(const QImage& frozen, std::function<void(std::optional<QRect>)> done) override;

    // The desktop with the annotations composed over it, as the screen shows them.
    static QImage compose(const QImage& desktop, const QImage& annotations);

private:
    ScreenCaptureFacility* facility_;
    QPointer<OverlayScreen> overlay_;
};

} // namespace pennoxa
