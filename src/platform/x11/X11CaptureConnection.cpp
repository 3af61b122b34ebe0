#include "platform/x11/X11CaptureConnection.h"

#include "platform/TimingLog.h"

#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <thread>
#include <utility>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace pennoxa {

namespace {

// A compositor that had a frame under way when it learnt of the exclusion shows that frame, with
// the overlay, before the next; and one frame may reach the screen in several drawings. So the
// screen counts as free of the overlay once all of its area was repainted and then not all of it
// again for this long.
constexpr auto quietAfterRepaint = std::chrono::milliseconds(20);

// About a megabyte of a 2560-pixel-wide desktop: a few milliseconds of faults for the server.
constexpr int rowsPerColdBand = 96;

const xcb_screen_t* screenOf(const xcb_setup_t* setup, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    return screens.rem > 0 ? screens.data : nullptr;
}

// Pixels of 32 bits in the order of QImage::Format_RGB32, as on every usual true-colour screen.
bool hasRgb32Layout(const xcb_setup_t* setup, const xcb_screen_t& screen)
{
    bool thirtyTwoBits = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == screen.root_depth) {
            thirtyTwoBits = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
        }
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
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

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

// What a picture keeps of its segment until the picture goes.
struct X11CaptureConnection::Lease {
    std::weak_ptr<X11CaptureConnection> owner;
    Segment segment;
};

X11CaptureConnection::X11CaptureConnection(const char* displayName, Transport transport)
{
    int screenNumber = 0;
    connection_ = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_t* screen = screenOf(setup, screenNumber);
    if (screen == nullptr) {
        return;
    }
    root_ = screen->root;
    rgb32_ = hasRgb32Layout(setup, *screen);
    opacityAtom_ = internAtom(connection_, "_NET_WM_WINDOW_OPACITY");
    xcb_shm_query_version_reply_t* shm
        = xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr);
    sharedMemory_ = shm != nullptr && transport == Transport::sharedMemory;
    std::free(shm);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage != nullptr && damage->present) {
        xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(connection_,
            xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr);
        if (version != nullptr) {
            damageEvent_ = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
        }
        std::free(version);
    }
}

X11CaptureConnection::~X11CaptureConnection()
{
    if (spare_) {
        release(*spare_);
    }
    xcb_disconnect(connection_);
}

bool X11CaptureConnection::isUsable() const
{
    return xcb_connection_has_error(connection_) == 0 && rgb32_ && opacityAtom_ != XCB_ATOM_NONE;
}

void X11CaptureConnection::setOverlayExcluded(const std::vector<std::uint32_t>& windows, bool excluded)
{
    std::uint32_t damage = 0;
    if (excluded) {
        excludedAt_.store(Clock::now().time_since_epoch().count());
        // Created before the opacity changes, on the same connection, so that no repaint after the
        // change can be missed.
        if (damageEvent_ != 0) {
            damage = xcb_generate_id(connection_);
            xcb_damage_create(connection_, damage, root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        }
        const std::uint32_t transparent = 0;
        for (const std::uint32_t window : windows) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, opacityAtom_, XCB_ATOM_CARDINAL,
                32, 1, &transparent);
        }
    } else {
        for (const std::uint32_t window : windows) {
            xcb_delete_property(connection_, window, opacityAtom_);
        }
    }
    excluded_.store(excluded);
    if (const std::uint32_t previous = watch_.exchange(damage); previous != 0) {
        xcb_damage_destroy(connection_, previous);
    }
    xcb_flush(connection_);
}

void X11CaptureConnection::waitUntilOverlayGone(const QRect& area, Clock::duration longest)
{
    if (!excluded_.load()) {
        return;
    }
    const Clock::time_point deadline = Clock::time_point(Clock::duration(excludedAt_.load())) + longest;
    const std::uint32_t damage = watch_.load();
    if (damage == 0 || area.isEmpty()) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    QMutexLocker lock(&mutex_);
    waitForRepaints(area, damage, deadline);
}

void X11CaptureConnection::waitForRepaints(
    const QRect& area, std::uint32_t damage, Clock::time_point deadline)
{
    // The compositor repaints what changed: the overlay's whole area when its opacity changes.
    // Smaller repaints (the pointer, a window below) cannot be that frame.
    QRegion painted;
    int covers = 0;
    Clock::time_point lastCover;
    const auto readRepaints = [&] {
        const int before = covers;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == damageEvent_) {
                const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                if (notify->damage == damage) {
                    painted += QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
                    if (QRegion(area).subtracted(painted).isEmpty()) {
                        painted = QRegion();
                        lastCover = Clock::now();
                        if (++covers == 1) {
                            timingMark("compositor repainted the overlay's area");
                        }
                    }
                }
            }
            std::free(event);
        }
        return covers > before;
    };
    while (xcb_connection_has_error(connection_) == 0) {
        readRepaints();
        Clock::time_point now = Clock::now();
        if (covers > 0 && now - lastCover >= quietAfterRepaint) {
            // Repaints the server made but has not sent yet come before the answer to this.
            std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            if (!readRepaints()) {
                return;
            }
            now = Clock::now();
        }
        if (now >= deadline) {
            return;
        }
        const Clock::time_point until
            = covers > 0 ? std::min(deadline, lastCover + quietAfterRepaint) : deadline;
        pollfd socket { xcb_get_file_descriptor(connection_), POLLIN, 0 };
        ::poll(
            &socket, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
    }
}

QImage X11CaptureConnection::grab(const QRect& area)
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

QImage X11CaptureConnection::grabThroughSocket(const QRect& area)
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
    return QImage(xcb_get_image_data(reply), area.width(), area.height(), bytesPerLine, QImage::Format_RGB32,
        std::free, reply);
}

// Fresh pages of shared memory cost a fault each on both sides the first time they are touched,
// which on a virtual machine is most of a capture's time (the X server stalls for it), so a
// segment outlives its picture and serves the next capture of the same size.
std::optional<X11CaptureConnection::Segment> X11CaptureConnection::takeSegment(qsizetype size)
{
    std::optional<Segment> spare;
    {
        QMutexLocker lock(&spareMutex_);
        spare = std::exchange(spare_, std::nullopt);
    }
    if (spare && spare->size == size) {
        return spare;
    }
    // A spare of another size (the screen changed) would never serve again.
    if (spare) {
        release(*spare);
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
    // Our side's pages in one call rather than a fault each when the picture is first read; a
    // kernel without it (before 5.14) faults them in as before.
    ::madvise(segment.memory, static_cast<size_t>(size), MADV_POPULATE_WRITE);
    segment.name = xcb_generate_id(connection_);
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_shm_attach_checked(connection_, segment.name, static_cast<uint32_t>(segment.id), 0));
    if (error != nullptr) {
        std::free(error);
        ::shmdt(segment.memory);
        return std::nullopt;
    }
    return segment;
}

void X11CaptureConnection::giveBack(const Segment& segment)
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

void X11CaptureConnection::release(const Segment& segment)
{
    xcb_shm_detach(connection_, segment.name);
    xcb_flush(connection_);
    ::shmdt(segment.memory);
}

// Any thread: the picture that held the segment is gone.
void X11CaptureConnection::endLease(void* info)
{
    auto* lease = static_cast<Lease*>(info);
    if (const auto owner = lease->owner.lock()) {
        owner->giveBack(lease->segment);
    } else {
        ::shmdt(lease->segment.memory); // the server let go when the connection closed
    }
    delete lease;
}

void X11CaptureConnection::prepare(const QRect& area)
{
    QMutexLocker lock(&mutex_);
    if (!isUsable() || !sharedMemory_ || captured_ || area.isEmpty()) {
        return;
    }
    const qsizetype size = qsizetype(area.width()) * 4 * area.height();
    {
        QMutexLocker spareLock(&spareMutex_);
        if (spare_ && spare_->size == size && spare_->warm) {
            return;
        }
    }
    std::optional<Segment> segment = takeSegment(size);
    if (!segment) {
        return;
    }
    if (!fill(*segment, area)) {
        release(*segment);
        return;
    }
    segment->warm = true;
    giveBack(*segment);
}

bool X11CaptureConnection::fill(const Segment& segment, const QRect& area)
{
    const qsizetype bytesPerLine = qsizetype(area.width()) * 4;
    // The X server's first writes into a segment fault in its pages, tens of milliseconds for a whole
    // desktop during which it serves no one; in bands, the others get their turn in between.
    const int bands = segment.warm ? 1 : std::clamp(area.height() / rowsPerColdBand, 1, area.height());
    for (int band = 0; band < bands; ++band) {
        const int top = area.height() * band / bands;
        const int rows = area.height() * (band + 1) / bands - top;
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(connection_,
            xcb_shm_get_image(connection_, root_, static_cast<int16_t>(area.x()),
                static_cast<int16_t>(area.y() + top), static_cast<uint16_t>(area.width()),
                static_cast<uint16_t>(rows), ~0U, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.name,
                static_cast<uint32_t>(bytesPerLine * top)),
            &error);
        const bool complete = reply != nullptr && error == nullptr && reply->size >= bytesPerLine * rows;
        std::free(reply);
        std::free(error);
        if (!complete) {
            return false;
        }
    }
    return true;
}

QImage X11CaptureConnection::grabShared(const QRect& area)
{
    const qsizetype bytesPerLine = qsizetype(area.width()) * 4;
    const std::optional<Segment> segment = takeSegment(bytesPerLine * area.height());
    if (!segment) {
        return {};
    }
    if (!fill(*segment, area)) {
        release(*segment);
        return {};
    }
    captured_ = true;
    Segment warm = *segment;
    warm.warm = true;
    return QImage(static_cast<const uchar*>(warm.memory), area.width(), area.height(), bytesPerLine,
        QImage::Format_RGB32, &X11CaptureConnection::endLease, new Lease { weak_from_this(), warm });
}

} // namespace pennoxa
