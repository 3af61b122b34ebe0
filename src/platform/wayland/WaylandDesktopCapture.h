#pragma once

#include "platform/ScreenCaptureFacility.h"
#include "platform/host/OverlayCaptureTarget.h"
#include "platform/wayland/ScreencopyCapture.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace pennoxa {

class PortalScreenshot;

// Pictures of the desktop in a Wayland session, taken through the compositor: its screencopy
// protocol where it offers one, else the desktop portal's Screenshot interface. The overlay is
// hidden while a picture is taken and shown again once it has arrived. Serves the capture
// channel (the pictures without the overlay) and the user's screenshots alike.
class WaylandDesktopCapture final : public QObject,
                                    public OverlayCaptureTarget,
                                    public ScreenCaptureFacility {
    Q_OBJECT

public:
    // What the capture needs of the overlay window, wherever it lives.
    struct Overlay {
        // The overlay's frame in the layout's logical pixels; empty once it is gone.
        std::function<QRect()> area;
        // The size of the whole layout in logical pixels, which a portal picture covers.
        std::function<QSize()> layoutSize;
        // Hides or shows the overlay's pixels; the change has reached the display when it returns.
        std::function<void(bool)> setHidden;
    };

    WaylandDesktopCapture(QString waylandDisplay, Overlay overlay, PortalScreenshot& portal);

    bool windowExists() const override;
    void setExcludedFromCapture(bool excluded) override;
    // A compositor's picture is never taken on the UI thread: none here.
    std::optional<QImage> captureWindowArea() override;
    QFuture<QImage> captureWindowAreaInBackground() override;
    void captureScreens(Answer done) override;

    // False once the compositor turned out to offer no screencopy: the portal answers from then on.
    bool usesScreencopy() const { return screencopyOffered_; }

private:
    void capture(Answer done);
    void captureThroughPortal(const QRect& area, Answer done);
    void updateHidden();

    ScreencopyCapture screencopy_;
    Overlay overlay_;
    PortalScreenshot& portal_;
    bool screencopyOffered_ = true;
    bool excludedByChannel_ = false;
    int userCaptures_ = 0;
    bool hidden_ = false;
};

} // namespace pennoxa
