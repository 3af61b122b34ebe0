#pragma once

#include "platform/RingDisplayFacility.h"
#include "platform/x11/X11Connection.h"

#include <functional>
#include <vector>

namespace pennoxa {

// The ring's window: 32-bit, unmanaged, taking no input, stacked right below the overlay's
// top-level window. Each frame is a pixmap in the server.
class X11RingDisplay final : public RingDisplayFacility {
public:
    // overlay gives the overlay's current native window (none while it has none).
    X11RingDisplay(x11::XDisplay* display, std::function<x11::XWindow()> overlay);
    ~X11RingDisplay() override;
    X11RingDisplay(const X11RingDisplay&) = delete;
    X11RingDisplay& operator=(const X11RingDisplay&) = delete;

    void setFrames(const std::vector<QImage>& frames) override;
    void show(int frame, QPoint topLeft) override;
    void hide() override;

    // Made with the display, so that it can be named before any frame; none without a 32-bit
    // visual, and then nothing is ever shown.
    x11::XWindow nativeWindow() const { return window_; }

private:
    void clearFrames();
    void createWindow();
    x11::XWindow overlayTopLevel() const;

    x11::XDisplay* display_;
    std::function<x11::XWindow()> overlay_;
    void* visual_ = nullptr;
    unsigned long colormap_ = 0;
    x11::XWindow window_ = 0;
    void* gc_ = nullptr;
    QSize size_;
    std::vector<unsigned long> pixmaps_;
    bool mapped_ = false;
    x11::XWindow below_ = 0;
    QPoint overlayOrigin_;
};

} // namespace pennoxa
