#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

namespace pennoxa {

// Shows the pulsing ring in a small window of its own just below the overlay, from pictures kept
// by the display server: a frame or a pointer move then costs one request instead of a repaint of
// the overlay. Below the overlay the ring still lies under everything drawn, as on the canvas.
class RingDisplayFacility {
public:
    virtual ~RingDisplayFacility() = default;

    // The frames of one cycle, premultiplied ARGB in device pixels, all of one size; replaces the
    // earlier ones.
    virtual void setFrames(const std::vector<QImage>& frames) = 0;
    // Shows a frame with its top-left corner at a point of the overlay, in device pixels.
    virtual void show(int frame, QPoint topLeft) = 0;
    virtual void hide() = 0;
};

} // namespace pennoxa
