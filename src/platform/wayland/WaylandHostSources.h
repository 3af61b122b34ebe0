#pragma once

#include "platform/host/CurrentDesktopSource.h"
#include "platform/host/OverlayCaptureTarget.h"

namespace pennoxa {

class WindowFacility;

namespace wayland {

// The overlay as the capture channel sees it on Wayland, before a capture route exists: the
// window is there, but no picture of the screen can be read, so callers take their fallback.
class WaylandOverlayCaptureTarget final : public OverlayCaptureTarget {
public:
    explicit WaylandOverlayCaptureTarget(const WindowFacility& window);

    bool windowExists() const override;
    void setExcludedFromCapture(bool excluded) override;
    std::optional<QImage> captureWindowArea() override;
    QFuture<QImage> captureWindowAreaInBackground() override;

private:
    const WindowFacility& window_;
};

// Wayland publishes no workspace number to clients; the overlay is on every workspace anyway.
class WaylandCurrentDesktop final : public CurrentDesktopSource {
public:
    std::optional<quint32> currentDesktop() const override { return 0; }
};

} // namespace wayland
} // namespace pennoxa
