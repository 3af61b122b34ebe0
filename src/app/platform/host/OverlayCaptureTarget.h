#pragma once

#include <QFuture>
#include <QImage>

#include <optional>

namespace pennoxa {

// The overlay window as the capture channel needs it.
class OverlayCaptureTarget {
public:
    virtual ~OverlayCaptureTarget() = default;

    virtual bool windowExists() const = 0;
    // While excluded, the overlay's own pixels stay out of every capture of the screen.
    virtual void setExcludedFromCapture(bool excluded) = 0;
    // What the screen shows inside the overlay's frame, in device pixels; none when the display
    // cannot deliver it.
    virtual std::optional<QImage> captureWindowArea() = 0;
    // The same, taken beside the calling thread: a whole desktop is megabytes to read from the
    // display. The future holds a null image when the display cannot deliver it.
    virtual QFuture<QImage> captureWindowAreaInBackground() = 0;
};

} // namespace pennoxa
