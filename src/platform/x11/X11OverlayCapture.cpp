#include "platform/x11/X11OverlayCapture.h"

#include "platform/Log.h"
#include "platform/TimingLog.h"
#include "platform/Worker.h"
#include "platform/x11/X11CaptureConnection.h"
#include "platform/x11/X11Ewmh.h"
#include "platform/x11/X11WindowFacility.h"

#include <QThreadPool>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <chrono>
#include <thread>
#include <vector>

namespace pennoxa {

namespace {

// The longest the compositor is given to take the overlay off the screen: long enough for a few
// frames. A compositor that repaints sooner ends the wait sooner.
constexpr qint64 compositorSettleMs = 100;

// When the segment for the first picture is made: after the start's own work, long before a user
// is likely to ask for a picture.
constexpr int prepareAfterMs = 1000;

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

X11OverlayCapture::X11OverlayCapture(
    x11::XDisplay* display, const X11WindowFacility& window, Transport transport)
    : display_(display)
    , window_(window)
    , transport_(transport)
{
    if (transport_ == Transport::sharedMemory) {
        QTimer::singleShot(prepareAfterMs, &timerContext_, [this] { prepareFirstCapture(); });
    }
}

// The first picture would otherwise pay for the X server's first touch of a whole screen of fresh
// shared memory (60 ms on a virtual machine); the segment is kept after the first picture anyway.
void X11OverlayCapture::prepareFirstCapture()
{
    // An overlay not shown yet will most likely cover the screen.
    QRect area = windowArea();
    if (area.isEmpty()) {
        area = QRect(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
            DisplayHeight(display_, DefaultScreen(display_)));
    }
    const auto captures = connection();
    if (captures) {
        QThreadPool::globalInstance()->start([captures, area] {
            captures->prepare(area);
            timingMark("capture segment prepared (worker)");
        });
    }
}

bool X11OverlayCapture::windowExists() const
{
    return window_.nativeWindow() != None;
}

void X11OverlayCapture::setExcludedFromCapture(bool excluded)
{
    excluded_ = excluded;
    // Through the captures' own connection when there is one, which keeps the exclusion, the
    // watch on the compositor and the capture in one order at the server.
    std::vector<x11::XWindow> windows { window_.nativeWindow() };
    if (companion_ != None) {
        windows.push_back(companion_);
    }
    if (const auto captures = connection()) {
        captures->setOverlayExcluded({ windows.begin(), windows.end() }, excluded);
    } else {
        for (const x11::XWindow window : windows) {
            x11::setCompositorOpacity(display_, window, excluded ? std::optional(0.0) : std::nullopt);
        }
    }
    timingMark(excluded ? "overlay excluded" : "overlay exclusion lifted");
    if (excluded) {
        sinceExcluded_.start();
    }
}

std::shared_ptr<X11CaptureConnection> X11OverlayCapture::connection()
{
    if (!connection_) {
        connection_ = std::make_shared<X11CaptureConnection>(DisplayString(display_), transport_);
        if (!connection_->isUsable()) {
            logLine(QStringLiteral("captureDesktop: no second connection to the X server for an "
                                   "RGB32 screen; the capture blocks the UI"));
        }
    }
    return connection_->isUsable() ? connection_ : nullptr;
}

qint64 X11OverlayCapture::compositorWaitLeftMs() const
{
    if (!excluded_ || !sinceExcluded_.isValid()) {
        return 0;
    }
    return std::max<qint64>(0, compositorSettleMs - sinceExcluded_.elapsed());
}

void X11OverlayCapture::waitForCompositor(const QRect& area)
{
    if (const auto captures = connection()) {
        captures->waitUntilOverlayGone(area, std::chrono::milliseconds(compositorSettleMs));
        return;
    }
    XSync(display_, False);
    if (const qint64 left = compositorWaitLeftMs(); left > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
}

QRect X11OverlayCapture::windowArea() const
{
    const QRect screen(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
        DisplayHeight(display_, DefaultScreen(display_)));
    return window_.nativeGeometry().intersected(screen);
}

std::optional<QImage> X11OverlayCapture::captureWindowArea()
{
    const Window root = DefaultRootWindow(display_);
    const QRect area = windowArea();
    if (area.isEmpty()) {
        return std::nullopt;
    }
    waitForCompositor(area);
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

QFuture<QImage> X11OverlayCapture::captureWindowAreaInBackground()
{
    const QRect area = windowArea();
    if (area.isEmpty()) {
        return QtFuture::makeReadyFuture(QImage());
    }
    const auto captures = connection();
    if (!captures) {
        return QtFuture::makeReadyFuture(captureWindowArea().value_or(QImage()));
    }
    return runOnWorker([captures, area] {
        captures->waitUntilOverlayGone(area, std::chrono::milliseconds(compositorSettleMs));
        timingMark("compositor wait over (worker)");
        QImage picture = captures->grab(area);
        timingMark("capture done (worker)");
        return picture;
    });
}

} // namespace pennoxa
