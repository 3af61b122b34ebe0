#include "platform/x11/X11ScreenCapture.h"

#include "platform/host/OverlayCaptureTarget.h"

namespace pennoxa {

X11ScreenCapture::X11ScreenCapture(OverlayCaptureTarget& target)
    : target_(target)
{
}

QImage X11ScreenCapture::captureScreens(QString* error)
{
    if (!target_.windowExists()) {
        if (error != nullptr) {
            *error = QStringLiteral("the overlay window is gone");
        }
        return {};
    }
    target_.setExcludedFromCapture(true);
    const std::optional<QImage> image = target_.captureWindowArea();
    target_.setExcludedFromCapture(false);
    if (!image || image->isNull()) {
        if (error != nullptr) {
            *error = QStringLiteral("the X server returned no picture of the screen");
        }
        return {};
    }
    return *image;
}

} // namespace pennoxa
