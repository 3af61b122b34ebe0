#include "platform/x11/X11OverlayCapture.h"

#include "platform/Log.h"
#include "platform/TimingLog.h"
#include "platform/Worker.h"
#include "platform/x11/X11Ewmh.h"
#include "platform/x11/X11WindowFacility.h"

#include <QMutex>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <utility>
#include <xcb/shm.h>
#include <xcb/xcb.h>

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

class X11OverlayCapture::BackgroundConnection
    : public std::enable_shared_from_this<X11OverlayCapture::BackgroundConnection> {
public:
    BackgroundConnection(const char* displayName, Transport transport)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(displayName, &screenNumber);
        if (xcb_connection_has_error(connection_)) {
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        root_ = screens.data->root;
        rgb32_ = hasRgb32Layout(setup, *screens.data);
        xcb_shm_query_version_reply_t* version
            = xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr);
        sharedMemory_ = version != nullptr && transport == Transport::sharedMemory;
        std::free(version);
    }

    ~BackgroundConnection()
    {
        if (spare_) {
            release(*spare_);
        }
        xcb_disconnect(connection_);
    }

    BackgroundConnection(const BackgroundConnection&) = delete;
    BackgroundConnection& operator=(const BackgroundConnection&) = delete;

    bool isUsable() const { return xcb_connection_has_error(connection_) == 0 && rgb32_; }

    // Called on a worker. The image keeps the server's answer as its pixels, without a copy.
    QImage grab(const QRect& area)
    {
        QMutexLocker lock(&mutex_);
        if (!isUsable()) {
            return {};
        }
        if (sharedMemory_) {
            QImage image = grabShared(area);
            if (!image.isNull()) {
                return image;
            }
            // A server that cannot reach our memory (a remote display) answers through the socket.
            sharedMemory_ = false;
        }
        return grabThroughSocket(area);
    }

private:
    // Pixels of 32 bits in the order of QImage::Format_RGB32, as on every usual true-colour screen.
    static bool hasRgb32Layout(const xcb_setup_t* setup, const xcb_screen_t& screen)
    {
        bool thirtyTwoBits = false;
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
             xcb_format_next(&formats)) {
            if (formats.data->depth == screen.root_depth) {
                thirtyTwoBits = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
            }
        }
        for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == screen.root_visual) {
                    return thirtyTwoBits && visuals.data->red_mask == 0xff0000
                        && visuals.data->green_mask == 0xff00 && visuals.data->blue_mask == 0xff
                        && (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST)
                        == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
                }
            }
        }
        return false;
    }

    QImage grabThroughSocket(const QRect& area)
    {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(area.x()),
                static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                static_cast<uint16_t>(area.height()), ~0U),
            &error);
        std::free(error);
        const qsizetype bytesPerLine = qsizetype(area.width()) * 4;
        if (reply == nullptr || xcb_get_image_data_length(reply) < bytesPerLine * area.height()) {
            std::free(reply);
            return {};
        }
        return QImage(xcb_get_image_data(reply), area.width(), area.height(), bytesPerLine,
            QImage::Format_RGB32, std::free, reply);
    }

    // A shared segment, attached on both sides. Fresh pages cost a fault each on both sides the
    // first time they are touched, which on a virtual machine is most of a capture's time, so
    // a segment outlives its picture and serves the next capture of the same size.
    struct Segment {
        int id = -1;
        void* memory = nullptr;
        xcb_shm_seg_t name = 0;
        qsizetype size = 0;
    };
    // What a picture keeps of its segment until the picture goes.
    struct Lease {
        std::weak_ptr<BackgroundConnection> owner;
        Segment segment;
    };

    std::optional<Segment> takeSegment(qsizetype size)
    {
        {
            QMutexLocker lock(&spareMutex_);
            if (spare_ && spare_->size == size) {
                return std::exchange(spare_, std::nullopt);
            }
        }
        Segment segment;
        segment.size = size;
        segment.id = ::shmget(IPC_PRIVATE, static_cast<size_t>(size), IPC_CREAT | 0600);
        if (segment.id < 0) {
            return std::nullopt;
        }
        segment.memory = ::shmat(segment.id, nullptr, 0);
        // Marked for removal at once: the segment goes when the last side lets go, however we end.
        ::shmctl(segment.id, IPC_RMID, nullptr);
        if (segment.memory == reinterpret_cast<void*>(-1)) {
            return std::nullopt;
        }
        segment.name = xcb_generate_id(connection_);
        xcb_generic_error_t* error = xcb_request_check(connection_,
            xcb_shm_attach_checked(connection_, segment.name, static_cast<uint32_t>(segment.id), 0));
        if (error != nullptr) {
            std::free(error);
            ::shmdt(segment.memory);
            return std::nullopt;
        }
        return segment;
    }

    // Any thread: the picture that held the segment is gone.
    void giveBack(const Segment& segment)
    {
        std::optional<Segment> dropped = segment;
        {
            QMutexLocker lock(&spareMutex_);
            if (!spare_) {
                spare_ = segment;
                dropped.reset();
            }
        }
        if (dropped) {
            release(*dropped);
        }
    }

    void release(const Segment& segment)
    {
        xcb_shm_detach(connection_, segment.name);
        xcb_flush(connection_);
        ::shmdt(segment.memory);
    }

    static void endLease(void* info)
    {
        auto* lease = static_cast<Lease*>(info);
        if (const auto owner = lease->owner.lock()) {
            owner->giveBack(lease->segment);
        } else {
            ::shmdt(lease->segment.memory); // the server let go when the connection closed
        }
        delete lease;
    }

    QImage grabShared(const QRect& area)
    {
        const qsizetype bytesPerLine = qsizetype(area.width()) * 4;
        const std::optional<Segment> segment = takeSegment(bytesPerLine * area.height());
        if (!segment) {
            return {};
        }
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(connection_,
            xcb_shm_get_image(connection_, root_, static_cast<int16_t>(area.x()),
                static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                static_cast<uint16_t>(area.height()), ~0U, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->name, 0),
            &error);
        const bool complete = reply != nullptr && error == nullptr && reply->size >= segment->size;
        std::free(reply);
        std::free(error);
        if (!complete) {
            release(*segment);
            return {};
        }
        return QImage(static_cast<const uchar*>(segment->memory), area.width(), area.height(), bytesPerLine,
            QImage::Format_RGB32, &BackgroundConnection::endLease, new Lease { weak_from_this(), *segment });
    }

    QMutex mutex_;
    QMutex spareMutex_;
    // At most one segment waits for the next capture.
    std::optional<Segment> spare_;
    bool sharedMemory_ = false;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool rgb32_ = false;
};

X11OverlayCapture::X11OverlayCapture(
    x11::XDisplay* display, const X11WindowFacility& window, Transport transport)
    : display_(display)
    , window_(window)
    , transport_(transport)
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
    timingMark(excluded ? "overlay excluded" : "overlay exclusion lifted");
    if (excluded) {
        sinceExcluded_.start();
    }
}

qint64 X11OverlayCapture::compositorWaitLeftMs() const
{
    if (!excluded_ || !sinceExcluded_.isValid()) {
        return 0;
    }
    return std::max<qint64>(0, compositorSettleMs - sinceExcluded_.elapsed());
}

void X11OverlayCapture::waitForCompositor()
{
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

QFuture<QImage> X11OverlayCapture::captureWindowAreaInBackground()
{
    const QRect area = windowArea();
    if (area.isEmpty()) {
        return QtFuture::makeReadyFuture(QImage());
    }
    if (!background_) {
        background_ = std::make_shared<BackgroundConnection>(DisplayString(display_), transport_);
        if (!background_->isUsable()) {
            logLine(QStringLiteral("captureDesktop: no second connection to the X server for an "
                                   "RGB32 screen; the capture blocks the UI"));
        }
    }
    if (!background_->isUsable()) {
        return QtFuture::makeReadyFuture(captureWindowArea().value_or(QImage()));
    }
    // The exclusion must reach the server before the worker's request does, on its other connection.
    XSync(display_, False);
    return runOnWorker([connection = background_, area, wait = compositorWaitLeftMs()] {
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
        QImage picture = connection->grab(area);
        timingMark("capture done (worker)");
        return picture;
    });
}

} // namespace pennoxa
