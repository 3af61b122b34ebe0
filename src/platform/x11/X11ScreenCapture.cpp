#include "platform/x11/X11ScreenCapture.h"

#include "platform/host/OverlayCaptureTarget.h"

namespace pennoxa {

X11ScreenCapture::X11ScreenCapture(OverlayCaptureTarget& target)
    : target_(target)
{
}

void X11ScreenCapture::captureScreens(Answer done)
{
    if (!target_.windowExists()) {
        done({ {}, QStringLiteral("the overlay window is gone"), false });
        return;
    }
    target_.setExcludedFromCapture(true);
    const std::optional<QImage> image = target_.captureWindowArea();
    target_.setExcludedFromCapture(false);
    if (!image || image->isNull()) {
        done({ {}, QStringLiteral("the X server returned no picture of the screen"), false });
        return;
    }
    done({ *image, {}, false });
}

} // namespace pennoxa
