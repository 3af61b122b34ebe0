#pragma once

#include "platform/host/OverlayCaptureTarget.h"
#include "platform/x11/X11CaptureConnection.h"
#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>

namespace pennoxa {

class X11WindowFacility;

// Captures the screen inside the overlay's frame. The overlay is kept out of the picture by telling
// the compositor that it is fully transparent.
class X11OverlayCapture final : public OverlayCaptureTarget {
public:
    using Transport = X11CaptureConnection::Transport;

    X11OverlayCapture(x11::XDisplay* display, const X11WindowFacility& window,
        Transport transport = Transport::sharedMemory);

    // Another window of the overlay's (the cursor ring's), kept out of pictures with it.
    void excludeAlso(x11::XWindow window) { companion_ = window; }

    bool windowExists() const override;
    void setExcludedFromCapture(bool excluded) override;
    std::optional<QImage> captureWindowArea() override;
    QFuture<QImage> captureWindowAreaInBackground() override;

private:
    QRect windowArea() const;
    qint64 compositorWaitLeftMs() const;
    void waitForCompositor(const QRect& area);
    // The captures' own connection; null when the display offers none.
    std::shared_ptr<X11CaptureConnection> connection();
    void prepareFirstCapture();

    x11::XDisplay* display_;
    const X11WindowFacility& window_;
    Transport transport_;
    x11::XWindow companion_ = 0;
    bool excluded_ = false;
    QElapsedTimer sinceExcluded_;
    std::shared_ptr<X11CaptureConnection> connection_;
    QObject timerContext_;
};

} // namespace pennoxa
