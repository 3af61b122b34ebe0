#include "platform/x11/X11OverlayCapture.h"

#include "platform/Log.h"
#include "platform/x11/X11Ewmh.h"
#include "platform/x11/X11WindowFacility.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <chrono>
#include <thread>

namespace pennoxa {

namespace {

// Long enough for a compositor to draw a few frames without the overlay.
constexpr qint64 compositorSettleMs = 100;

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long maximum = mask >> std::countr_zero(mask);
    return static_cast<int>(value * 255 / maximum);
}

QImage toQImage(XImage* image)
{
    QImage result(image->width, image->height, QImage::Format_RGB32);
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                channel(pixel, image->blue_mask));
        }
    }
    return result;
}

} // namespace

X11OverlayCapture::X11OverlayCapture(x11::XDisplay* display, const X11WindowFacility& window)
    : display_(display)
    , window_(window)
{
}

bool X11OverlayCapture::windowExists() const
{
    return window_.nativeWindow() != None;
}

void X11OverlayCapture::setExcludedFromCapture(bool excluded)
{
    excluded_ = excluded;
    x11::setCompositorOpacity(display_, window_.nativeWindow(), excluded ? std::optional(0.0) : std::nullopt);
    if (excluded) {
        sinceExcluded_.start();
    }
}

void X11OverlayCapture::waitForCompositor()
{
    XSync(display_, False);
    if (excluded_ && sinceExcluded_.isValid() && sinceExcluded_.elapsed() < compositorSettleMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(compositorSettleMs - sinceExcluded_.elapsed()));
    }
}

std::optional<QImage> X11OverlayCapture::captureWindowArea()
{
    const Window root = DefaultRootWindow(display_);
    const QRect screen(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
        DisplayHeight(display_, DefaultScreen(display_)));
    const QRect area = window_.nativeGeometry().intersected(screen);
    if (area.isEmpty()) {
        return std::nullopt;
    }
    waitForCompositor();
    XImage* image = XGetImage(display_, root, area.x(), area.y(), static_cast<unsigned>(area.width()),
        static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        logLine(QStringLiteral("captureDesktop: the X server returned no image"));
        return std::nullopt;
    }
    QImage result;
    if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
        && image->blue_mask == 0xff) {
        result = QImage(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
            image->bytes_per_line, QImage::Format_RGB32)
                     .copy();
    } else {
        result = toQImage(image);
    }
    XDestroyImage(image);
    return result;
}

} // namespace pennoxa
