/*
 * Copies the outputs under a requested area with wlr-screencopy over a Wayland connection of its
 * own, and joins them into one image. capture connects, lets registryListener bind the globals
 * into a Session, learns each output's current mode and, with xdg-output, its place in the layout,
 * then copies every output the area touches into shared memory. It repeats the copy settleFrames +
 * 1 times and keeps only the last round. Session and Frame release their Wayland objects in their
 * destructors, so every early return cleans up. All waits in one capture share a single deadline
 * through dispatchUntil.
 */
#include "platform/wayland/ScreencopyCapture.h"

#include "platform/wayland/LayoutPicture.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace pennoxa {

namespace {

using Clock = std::chrono::steady_clock;

// One bound wl_output. logical is its rectangle in the layout; modeSize is its current mode and
// stands in as the logical size when there is no xdg-output.
struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    QRect logical;
    QSize modeSize;
};

// The state of one copy request, filled in by frameListener. It is not copyable, because its
// destructor releases the buffer, the frame and the mapping.
struct Frame {
    zwlr_screencopy_frame_v1* frame = nullptr;
    wl_buffer* buffer = nullptr;
    // This starts as MAP_FAILED rather than nullptr, so the destructor unmaps only what mmap
    // actually returned.
    void* pixels = MAP_FAILED;
    size_t size = 0;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    uint32_t flags = 0;
    // Set by the first shared-memory buffer offer; that offer's format and sizes are the ones
    // used.
    bool offersShm = false;
    // Set by the buffer_done event, which ends the offers from manager version 3 on.
    bool buffersNamed = false;
    bool ready = false;
    bool failed = false;

    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame()
    {
        if (buffer != nullptr) {
            wl_buffer_destroy(buffer);
        }
        if (frame != nullptr) {
            zwlr_screencopy_frame_v1_destroy(frame);
        }
        if (pixels != MAP_FAILED) {
            munmap(pixels, size);
        }
    }
    // The copy loop waits until this holds for every frame of a round.
    bool answered() const { return ready || failed; }
};

// Everything one capture binds, released in the right order however it ends.
struct Session {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    uint32_t managerVersion = 0;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;

    // Per-output objects go first, then the managers and the registry, and the display is
    // disconnected last, because every proxy needs the connection alive to be destroyed.
    ~Session()
    {
        for (const auto& output : outputs) {
            if (output->xdgOutput != nullptr) {
                zxdg_output_v1_destroy(output->xdgOutput);
            }
            wl_output_destroy(output->output);
        }
        if (xdgOutputs != nullptr) {
            zxdg_output_manager_v1_destroy(xdgOutputs);
        }
        if (manager != nullptr) {
            zwlr_screencopy_manager_v1_destroy(manager);
        }
        if (shm != nullptr) {
            wl_shm_destroy(shm);
        }
        if (registry != nullptr) {
            wl_registry_destroy(registry);
        }
        if (display != nullptr) {
            wl_display_disconnect(display);
        }
    }
};

// Every event slot gets a handler, even the ignored ones, because libwayland calls the slot's
// function pointer for each event that arrives.
const wl_output_listener outputListener = {
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // Only the current mode is recorded, and a later current mode overwrites an earlier one.
        if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
            static_cast<Output*>(data)->modeSize = QSize(width, height);
        }
    },
    [](void*, wl_output*) {},
    [](void*, wl_output*, int32_t) {},
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

// Position and size arrive as separate events and together fill logical; the done, name and
// description events are ignored.
const zxdg_output_v1_listener xdgOutputListener = {
    [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        static_cast<Output*>(data)->logical.moveTo(x, y);
    },
    [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        static_cast<Output*>(data)->logical.setSize(QSize(width, height));
    },
    [](void*, zxdg_output_v1*) {},
    [](void*, zxdg_output_v1*, const char*) {},
    [](void*, zxdg_output_v1*, const char*) {},
};

// Binds shared memory, the screencopy manager, the xdg-output manager and every wl_output, each
// capped at the version these listeners are written for. Removals are ignored because a Session
// lives for only one capture.
const wl_registry_listener registryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        auto* session = static_cast<Session*>(data);
        if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            session->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
            // Kept because capture chooses how to wait for the buffer offers by this version.
            session->managerVersion = std::min<uint32_t>(version, 3);
            session->manager = static_cast<zwlr_screencopy_manager_v1*>(wl_registry_bind(
                registry, name, &zwlr_screencopy_manager_v1_interface, session->managerVersion));
        } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
            session->xdgOutputs = static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
                registry, name, &zxdg_output_manager_v1_interface, std::min<uint32_t>(version, 2)));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto output = std::make_unique<Output>();
            output->output = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min<uint32_t>(version, 3)));
            // The Output lives on the heap, so the pointer given as listener data stays valid when
            // the vector grows.
            wl_output_add_listener(output->output, &outputListener, output.get());
            session->outputs.push_back(std::move(output));
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

const zwlr_screencopy_frame_v1_listener frameListener = {
    [](void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
        uint32_t stride) {
        auto* frame = static_cast<Frame*>(data);
        // A compositor may offer several buffers; only the first shared-memory offer is kept.
        if (!frame->offersShm) {
            frame->offersShm = true;
            frame->format = format;
            frame->width = width;
            frame->height = height;
            frame->stride = stride;
        }
    },
    [](void* data, zwlr_screencopy_frame_v1*, uint32_t flags) { static_cast<Frame*>(data)->flags = flags; },
    [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
        static_cast<Frame*>(data)->ready = true;
    },
    [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->failed = true; },
    [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
    [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->buffersNamed = true; },
};

// Reads and dispatches events until done() holds; false on a broken connection or at the deadline.
template <typename Done> bool dispatchUntil(wl_display* display, Clock::time_point deadline, Done done)
{
    // Uses libwayland's prepare_read / read_events handshake, so events already queued are
    // dispatched before the thread blocks in poll.
    while (!done()) {
        // prepare_read fails while events are still queued; dispatching them may already satisfy
        // done.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
        }
        // A successful prepare_read must always be paired with read_events or cancel_read, so
        // every exit path cancels it.
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        wl_display_flush(display);
        // The time left is computed again on each pass, so one deadline covers all rounds and all
        // waits.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd ready { wl_display_get_fd(display), POLLIN, 0 };
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled <= 0) {
            wl_display_cancel_read(display);
            // An interrupted poll is retried with the time that remains; a timeout or any other
            // error ends the wait.
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

// Maps the shared-memory pixel formats to QImage formats with the same byte layout. The alpha
// variants map to opaque formats, so any alpha they carry is ignored. Any other format yields
// nullopt.
std::optional<QImage::Format> imageFormat(uint32_t format)
{
    switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888:
        return QImage::Format_RGB32;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888:
        return QImage::Format_RGBX8888;
    default:
        return std::nullopt;
    }
}

// Backs the frame with anonymous shared memory of stride × height bytes; for example, 1920 pixels
// at 4 bytes is a stride of 7680, and × 1080 rows gives 8294400 bytes. The fd is closed once the
// pool request has been sent, and the mapping stays valid after the close.
bool attachBuffer(wl_shm* shm, Frame& frame)
{
    frame.size = size_t(frame.stride) * frame.height;
    const int fd = memfd_create("pennoxa-screencopy", MFD_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (ftruncate(fd, static_cast<off_t>(frame.size)) != 0) {
        close(fd);
        return false;
    }
    frame.pixels = mmap(nullptr, frame.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (frame.pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(frame.size));
    frame.buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(frame.width),
        static_cast<int32_t>(frame.height), static_cast<int32_t>(frame.stride), frame.format);
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

// A result with an empty image, carrying the status and the reason.
ScreencopyCapture::Result failure(ScreencopyCapture::Result::Status status, const QString& error)
{
    return { status, {}, error };
}

} // namespace

ScreencopyCapture::ScreencopyCapture(QString display)
    : display_(std::move(display))
{
}

ScreencopyCapture::Result ScreencopyCapture::capture(
    const QRect& area, int settleFrames, std::chrono::milliseconds timeout) const
{
    using Status = Result::Status;
    // One deadline for the whole capture, counted from the call.
    const Clock::time_point deadline = Clock::now() + timeout;
    Session session;
    session.display = wl_display_connect(display_.toLocal8Bit().constData());
    if (session.display == nullptr) {
        return failure(Status::unavailable, QStringLiteral("no Wayland compositor answers at ") + display_);
    }
    session.registry = wl_display_get_registry(session.display);
    wl_registry_add_listener(session.registry, &registryListener, &session);
    // Globals, then the outputs' modes; then their places in the layout.
    if (wl_display_roundtrip(session.display) < 0 || wl_display_roundtrip(session.display) < 0) {
        return failure(Status::failed, QStringLiteral("the Wayland connection broke"));
    }
    // Unavailable, rather than failed, tells the caller that this compositor cannot copy at all.
    if (session.manager == nullptr || session.shm == nullptr) {
        return failure(Status::unavailable, QStringLiteral("the compositor offers no screencopy"));
    }
    if (session.outputs.empty()) {
        return failure(Status::failed, QStringLiteral("the compositor shows no output"));
    }
    for (const auto& output : session.outputs) {
        // Without xdg-output only a single unscaled output's place is known: the origin.
        output->logical = QRect(QPoint(0, 0), output->modeSize);
        if (session.xdgOutputs != nullptr) {
            output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(session.xdgOutputs, output->output);
            zxdg_output_v1_add_listener(output->xdgOutput, &xdgOutputListener, output.get());
        }
    }
    // The extra round trip is needed only when xdg-output objects were asked for.
    if (session.xdgOutputs != nullptr && wl_display_roundtrip(session.display) < 0) {
        return failure(Status::failed, QStringLiteral("the Wayland connection broke"));
    }

    // The X server puts the layout's top-left corner at its origin, even where the compositor
    // places outputs at negative positions.
    QPoint origin = session.outputs.front()->logical.topLeft();
    for (const auto& output : session.outputs) {
        origin = QPoint(std::min(origin.x(), output->logical.x()), std::min(origin.y(), output->logical.y()));
    }
    // For example, with outputs at (-1920,0) and (0,0), the origin is (-1920,0). An area at
    // (100,50) then becomes (-1820,50), which lies on the left output.
    const QRect layoutArea = area.translated(origin);
    // Only the outputs the area touches are copied.
    std::vector<Output*> shown;
    for (const auto& output : session.outputs) {
        if (output->logical.intersects(layoutArea)) {
            shown.push_back(output.get());
        }
    }
    std::vector<OutputPicture> pictures;
    // With settleFrames = 1 this runs rounds 0 and 1, and the frames of round 0 are dropped.
    for (int round = 0; round <= settleFrames; ++round) {
        // Each round creates fresh frames; they and their buffers are destroyed at the end of the
        // iteration.
        std::vector<std::unique_ptr<Frame>> frames;
        for (Output* output : shown) {
            auto frame = std::make_unique<Frame>();
            // The 0 for overlay_cursor leaves the pointer out of the copy.
            frame->frame = zwlr_screencopy_manager_v1_capture_output(session.manager, 0, output->output);
            zwlr_screencopy_frame_v1_add_listener(frame->frame, &frameListener, frame.get());
            frames.push_back(std::move(frame));
        }
        // Before version 3 the buffer offers end with the first round trip.
        const bool named = session.managerVersion >= 3 ? dispatchUntil(session.display, deadline,
                               [&frames] {
                                   return std::all_of(frames.begin(), frames.end(),
                                       [](const auto& f) { return f->buffersNamed || f->failed; });
                               })
                                                       : wl_display_roundtrip(session.display) >= 0;
        if (!named) {
            return failure(Status::failed, QStringLiteral("the compositor did not offer a buffer in time"));
        }
        for (const auto& frame : frames) {
            // A frame that failed, or that offered only non-shared-memory buffers, cannot be
            // copied here.
            if (frame->failed || !frame->offersShm) {
                return failure(Status::failed, QStringLiteral("the compositor offers no shared-memory copy"));
            }
            if (!imageFormat(frame->format)) {
                return failure(Status::failed,
                    QStringLiteral("the compositor copies in pixel format 0x%1, which is not read here")
                        .arg(frame->format, 0, 16));
            }
            // errno still holds the error from the memfd, ftruncate or mmap call that failed.
            if (!attachBuffer(session.shm, *frame)) {
                return failure(Status::failed,
                    QStringLiteral("no shared memory for the copy: ")
                        + QString::fromLocal8Bit(std::strerror(errno)));
            }
            // The copy is requested only once its buffer exists; the ready or failed event answers
            // it.
            zwlr_screencopy_frame_v1_copy(frame->frame, frame->buffer);
        }
        const bool answered = dispatchUntil(session.display, deadline, [&frames] {
            return std::all_of(frames.begin(), frames.end(), [](const auto& f) { return f->answered(); });
        });
        if (!answered) {
            return failure(Status::failed, QStringLiteral("the compositor did not copy its outputs in time"));
        }
        // Settling rounds are waited out in full, so the compositor has drawn a new frame, and
        // then discarded.
        if (round < settleFrames) {
            continue;
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& frame = *frames[i];
            if (frame.failed) {
                return failure(Status::failed, QStringLiteral("the compositor failed to copy an output"));
            }
            // copy() detaches the image from the shared mapping, which is unmapped when the frame
            // is destroyed.
            QImage image = QImage(static_cast<const uchar*>(frame.pixels), static_cast<int>(frame.width),
                static_cast<int>(frame.height), static_cast<qsizetype>(frame.stride),
                *imageFormat(frame.format))
                               .copy();
            // Y_INVERT means the rows arrive bottom-up, so the image is flipped vertically.
            if ((frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0) {
                image.mirror(false, true);
            }
            // Frames were created in the order of shown, so index i pairs each picture with its
            // output's rectangle.
            pictures.push_back({ shown[i]->logical, std::move(image) });
        }
    }
    // composeOutputs places each output's picture at its logical rectangle and cuts out
    // layoutArea.
    return { Status::picture, composeOutputs(pictures, layoutArea), {} };
}

} // namespace pennoxa
