#pragma once

#include "platform/host/OverlayCaptureTarget.h"
#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>

#include <memory>

namespace pennoxa {

class X11WindowFacility;

// Captures the screen inside the overlay's frame. The overlay is kept out of the picture by telling
// the compositor that it is fully transparent.
class X11OverlayCapture final : public OverlayCaptureTarget {
public:
    // How the pictures travel from the X server: shared memory when the server can reach ours
    // (the socket otherwise), or always the socket.
    enum class Transport { sharedMemory, socket };

    X11OverlayCapture(x11::XDisplay* display, const X11WindowFacility& window,
        Transport transport = Transport::sharedMemory);

    bool windowExists() const override;
    void setExcludedFromCapture(bool excluded) override;
    std::optional<QImage> captureWindowArea() override;
    QFuture<QImage> captureWindowAreaInBackground() override;

    class BackgroundConnection;

private:
    QRect windowArea() const;
    qint64 compositorWaitLeftMs() const;
    void waitForCompositor();

    x11::XDisplay* display_;
    const X11WindowFacility& window_;
    Transport transport_;
    bool excluded_ = false;
    QElapsedTimer sinceExcluded_;
    // A connection of the captures' own, so a worker can read the screen while the UI goes on.
    std::shared_ptr<BackgroundConnection> background_;
};

} // namespace pennoxa
