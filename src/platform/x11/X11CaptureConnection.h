#pragma once

#include <QImage>
#include <QMutex>
#include <QRect>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace pennoxa {

// A connection to the X server of the desktop pictures' own, so a worker can read the screen while
// the UI goes on. It also keeps the overlay out of the pictures: it tells the compositor that the
// overlay is transparent and watches the screen until the compositor has drawn it so.
class X11CaptureConnection final : public std::enable_shared_from_this<X11CaptureConnection> {
public:
    // How the pictures travel: shared memory when the server can reach ours (the socket
    // otherwise), or always the socket.
    enum class Transport { sharedMemory, socket };
    using Clock = std::chrono::steady_clock;

    X11CaptureConnection(const char* displayName, Transport transport);
    ~X11CaptureConnection();
    X11CaptureConnection(const X11CaptureConnection&) = delete;
    X11CaptureConnection& operator=(const X11CaptureConnection&) = delete;

    // False when the display cannot be reached or its pixels are not 32-bit RGB.
    bool isUsable() const;

    // Any thread. While excluded, the compositor is told the opacity of the overlay's windows is 0.
    void setOverlayExcluded(const std::vector<std::uint32_t>& windows, bool excluded);
    // Returns once the compositor has redrawn all of area (root coordinates) since the overlay was
    // excluded, and at the latest longest after the exclusion; at once when not excluded.
    void waitUntilOverlayGone(const QRect& area, Clock::duration longest);
    // What the screen shows in area, in device pixels; null when the display cannot deliver it.
    // The image keeps the server's answer as its pixels, without a copy.
    QImage grab(const QRect& area);
    // Any thread; blocks. Has the server fill a segment for area as a capture would, and keeps it for
    // the first capture of that size, which then pays no first touch. Does nothing once a capture
    // was made: the segment it kept serves instead.
    void prepare(const QRect& area);

private:
    struct Segment {
        int id = -1;
        void* memory = nullptr;
        std::uint32_t name = 0;
        qsizetype size = 0;
        bool warm = false; // the server has written all of it before
    };
    struct Lease;

    QImage grabThroughSocket(const QRect& area);
    QImage grabShared(const QRect& area);
    bool fill(const Segment& segment, const QRect& area);
    std::optional<Segment> takeSegment(qsizetype size);
    void giveBack(const Segment& segment);
    void release(const Segment& segment);
    static void endLease(void* info);
    void waitForRepaints(const QRect& area, std::uint32_t damage, Clock::time_point deadline);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    bool rgb32_ = false;
    std::uint8_t damageEvent_ = 0; // 0: the server has no Damage extension
    std::uint32_t opacityAtom_ = 0;
    std::atomic<bool> excluded_ { false };
    std::atomic<Clock::rep> excludedAt_ { 0 };
    // The damage object watching the screen since the overlay was excluded; 0 when not excluded.
    std::atomic<std::uint32_t> watch_ { 0 };

    // Held while reading the screen or the screen's repaints.
    QMutex mutex_;
    bool sharedMemory_ = false;
    bool captured_ = false;
    QMutex spareMutex_;
    // At most one segment waits for the next capture.
    std::optional<Segment> spare_;
};

} // namespace pennoxa
