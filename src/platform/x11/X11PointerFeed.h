#pragma once

#include "platform/PointerFeedFacility.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

class QSocketNotifier;

namespace pennoxa {

// Brings the pointer's moves over its own X connection, read by the GUI thread as soon as the
// socket has data, while the toolkit's window stops asking for them. Tracking (no button held)
// selects the master pointer's moves on the window. Following a mouse stroke takes an active
// XInput2 grab of the master pointer, after releasing the toolkit's implicit grabs from the press;
// at the release the window gets a core button release in its place, which the toolkit takes like
// any other, and the wheel's clicks during the stroke reach it as wheel events.
class X11PointerFeed final : public PointerFeedFacility {
    Q_OBJECT

public:
    // Opens the connection to the named display (null: $DISPLAY).
    explicit X11PointerFeed(const char* displayName = nullptr, QObject* parent = nullptr);
    ~X11PointerFeed() override;
    X11PointerFeed(const X11PointerFeed&) = delete;
    X11PointerFeed& operator=(const X11PointerFeed&) = delete;

    // False when the moves cannot come this way: no connection, no XInput2, or an XWayland
    // server. The toolkit's path brings them then.
    bool isConnected() const;
    bool isFollowing() const { return mode_ == Mode::following; }
    bool isTracking() const { return mode_ == Mode::tracking; }

    bool track(QWindow* window) override;
    bool follow(QWindow* window, Qt::MouseButton button) override;
    void stop() override;

private:
    enum class Mode { idle, tracking, following };
    struct Selection {
        std::uint16_t device;
        std::vector<std::uint32_t> mask;
    };

    void readEvents();
    void handle(const xcb_generic_event_t* event);
    void finish(const xcb_input_button_release_event_t& release);
    void sendRelease(const xcb_input_button_release_event_t& from);
    void deliverWheel(const xcb_input_button_press_event_t& press);
    bool saveToolkitSelection(xcb_window_t xid);
    void selectOnToolkit(bool withMotion);
    void selectOwnMoves(bool on);
    bool findPointerDevices();
    bool isHeld(std::uint8_t button);
    void drainQueued();

    xcb_connection_t* connection_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer batch_;
    std::uint8_t inputOpcode_ = 0;
    std::uint16_t master_ = 0;
    std::vector<std::uint16_t> slaves_;
    Mode mode_ = Mode::idle;
    QPointer<QWindow> window_;
    std::uint32_t xid_ = 0;
    Qt::MouseButton button_ = Qt::NoButton;
    std::vector<Selection> toolkitSelection_;
};

} // namespace pennoxa
