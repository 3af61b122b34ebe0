#include "platform/x11/X11PointerFeed.h"

#include "platform/x11/X11ServerKind.h"
#include "platform/x11/XcbReply.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace pennoxa {

namespace {

using x11::own;

xcb_connection_t* toolkitConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint8_t xButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

double fromFixed(xcb_input_fp1616_t value)
{
    return value / 65536.0;
}

// X reports the wheel as buttons 4 to 7, each click one step of 15 degrees.
constexpr std::uint32_t firstWheelButton = 4;
constexpr std::uint32_t lastWheelButton = 7;
constexpr int wheelStep = 120;
// How long moves may wait to be read together.
constexpr int batchMs = 4;

Qt::KeyboardModifiers modifiersOf(std::uint32_t state)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, (state & XCB_MOD_MASK_SHIFT) != 0);
    modifiers.setFlag(Qt::ControlModifier, (state & XCB_MOD_MASK_CONTROL) != 0);
    modifiers.setFlag(Qt::AltModifier, (state & XCB_MOD_MASK_1) != 0);
    modifiers.setFlag(Qt::MetaModifier, (state & XCB_MOD_MASK_4) != 0);
    return modifiers;
}

std::int16_t wholePixels(xcb_input_fp1616_t value)
{
    return static_cast<std::int16_t>(value >> 16);
}

} // namespace

X11PointerFeed::X11PointerFeed(const char* displayName, QObject* parent)
    : PointerFeedFacility(parent)
{
    connection_ = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(connection_)) {
        return;
    }
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &xcb_input_id);
    if (input == nullptr || input->present == 0) {
        return;
    }
    const auto version = own(xcb_input_xi_query_version_reply(
        connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
    if (!version || version->major_version < 2) {
        return;
    }
    // Under XWayland the compositor decides what reaches the X server's windows, and a grab there
    // was seen to lose a stroke's moves after the first; the toolkit's own path gets every move.
    if (x11::isXWayland(connection_)) {
        return;
    }
    inputOpcode_ = input->major_opcode;
    notifier_
        = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11PointerFeed::readEvents);
    batch_.setSingleShot(true);
    batch_.setInterval(batchMs);
    batch_.setTimerType(Qt::PreciseTimer);
    connect(&batch_, &QTimer::timeout, this, [this] {
        notifier_->setEnabled(true);
        readEvents();
    });
}

X11PointerFeed::~X11PointerFeed()
{
    stop();
    notifier_.reset();
    // Closing the connection drops a grab with it.
    xcb_disconnect(connection_);
}

bool X11PointerFeed::isConnected() const
{
    return xcb_connection_has_error(connection_) == 0 && inputOpcode_ != 0;
}

bool X11PointerFeed::findPointerDevices()
{
    const auto devices = own(xcb_input_xi_query_device_reply(
        connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!devices) {
        return false;
    }
    master_ = 0;
    slaves_.clear();
    std::vector<std::pair<std::uint16_t, std::uint16_t>> slavePointers; // device, its master
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER && master_ == 0) {
            master_ = it.data->deviceid;
        } else if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER) {
            slavePointers.emplace_back(it.data->deviceid, it.data->attachment);
        }
    }
    for (const auto& [device, attachment] : slavePointers) {
        if (attachment == master_) {
            slaves_.push_back(device);
        }
    }
    return master_ != 0;
}

bool X11PointerFeed::saveToolkitSelection(xcb_window_t xid)
{
    xcb_connection_t* toolkit = toolkitConnection();
    const auto selected = own(xcb_input_xi_get_selected_events_reply(
        toolkit, xcb_input_xi_get_selected_events(toolkit, xid), nullptr));
    if (!selected) {
        return false;
    }
    toolkitSelection_.clear();
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected.get()); it.rem > 0;
         xcb_input_event_mask_next(&it)) {
        const std::uint32_t* words = xcb_input_event_mask_mask(it.data);
        toolkitSelection_.push_back(
            { it.data->deviceid, std::vector<std::uint32_t>(words, words + it.data->mask_len) });
    }
    return true;
}

void X11PointerFeed::selectOwnMoves(bool on)
{
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t mask;
    } selection {};
    selection.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.header.mask_len = 1;
    selection.mask = on ? XCB_INPUT_XI_EVENT_MASK_MOTION : 0;
    xcb_input_xi_select_events(connection_, xid_, 1, &selection.header);
    xcb_flush(connection_);
}

bool X11PointerFeed::track(QWindow* window)
{
    xcb_connection_t* toolkit = toolkitConnection();
    if (!isConnected() || window == nullptr || toolkit == nullptr || mode_ == Mode::following) {
        return false;
    }
    const auto xid = static_cast<xcb_window_t>(window->winId());
    if (mode_ == Mode::tracking) {
        if (xid == xid_) {
            return true;
        }
        stop();
    }
    if (!saveToolkitSelection(xid)) {
        return false;
    }
    window_ = window;
    xid_ = xid;
    mode_ = Mode::tracking;
    // Ours first, so that no move falls between the two.
    selectOwnMoves(true);
    selectOnToolkit(false);
    return true;
}

bool X11PointerFeed::follow(QWindow* window, Qt::MouseButton button)
{
    xcb_connection_t* toolkit = toolkitConnection();
    const std::uint8_t xButton = xButtonOf(button);
    if (!isConnected() || mode_ == Mode::following || window == nullptr || toolkit == nullptr || xButton == 0
        || !findPointerDevices()) {
        return false;
    }
    const auto xid = static_cast<xcb_window_t>(window->winId());
    if (mode_ == Mode::tracking && xid != xid_) {
        stop();
    }

    // The press left the toolkit holding implicit grabs of the master pointer and of the device
    // the press came from; the server grants no other grab while they last.
    xcb_input_xi_ungrab_device(toolkit, XCB_CURRENT_TIME, master_);
    for (const std::uint16_t slave : slaves_) {
        xcb_input_xi_ungrab_device(toolkit, XCB_CURRENT_TIME, slave);
    }
    // The toolkit's selection on the window, to be given back as it was (while tracking it is
    // already kept). The reply also means the grabs are gone; until the grab below, moves still
    // arrive through the selections.
    if (mode_ == Mode::idle) {
        if (!saveToolkitSelection(xid)) {
            return false;
        }
    } else {
        own(xcb_get_input_focus_reply(toolkit, xcb_get_input_focus(toolkit), nullptr));
    }

    std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS
        | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE;
    const auto grab = own(xcb_input_xi_grab_device_reply(connection_,
        xcb_input_xi_grab_device(connection_, xid, XCB_CURRENT_TIME, XCB_CURSOR_NONE, master_,
            XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_NO_OWNER, 1,
            &mask),
        nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) {
        // Tracking, if it was on, goes on bringing the moves.
        if (mode_ == Mode::idle) {
            toolkitSelection_.clear();
        }
        return false;
    }
    const bool wasTracking = mode_ == Mode::tracking;
    window_ = window;
    xid_ = xid;
    button_ = button;
    mode_ = Mode::following;
    // The grab takes the master pointer's moves; the devices behind it would still send theirs to
    // the window, and the toolkit would wake for each only to drop it.
    if (!wasTracking) {
        selectOnToolkit(false);
    }
    // The press may have waited in the toolkit's queue while the button went up again: then its
    // release is on its way to the toolkit, and a grab without the button would swallow the next
    // press. Everything the server sent before this reply is in the queue by now, so a release
    // that reached the grab is handled below.
    if (!isHeld(xButton)) {
        drainQueued();
        stop();
        return false;
    }
    // Waiting for the replies may have queued events that the socket will not announce again.
    QTimer::singleShot(0, this, &X11PointerFeed::readEvents);
    return true;
}

bool X11PointerFeed::isHeld(std::uint8_t button)
{
    const auto pointer = own(xcb_input_xi_query_pointer_reply(
        connection_, xcb_input_xi_query_pointer(connection_, xid_, master_), nullptr));
    if (!pointer) {
        return false;
    }
    const std::uint32_t* buttons = xcb_input_xi_query_pointer_buttons(pointer.get());
    const int words = xcb_input_xi_query_pointer_buttons_length(pointer.get());
    return button / 32 < words && (buttons[button / 32] & (1U << (button % 32))) != 0;
}

void X11PointerFeed::drainQueued()
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        handle(event);
        std::free(event);
    }
}

void X11PointerFeed::stop()
{
    if (mode_ == Mode::idle) {
        return;
    }
    if (mode_ == Mode::following) {
        xcb_input_xi_ungrab_device(connection_, XCB_CURRENT_TIME, master_);
    }
    selectOwnMoves(false);
    selectOnToolkit(true);
    mode_ = Mode::idle;
    // Whatever comes now is read at once.
    if (batch_.isActive()) {
        batch_.stop();
        notifier_->setEnabled(true);
    }
    window_.clear();
    toolkitSelection_.clear();
}

void X11PointerFeed::selectOnToolkit(bool withMotion)
{
    xcb_connection_t* toolkit = toolkitConnection();
    if (toolkit == nullptr || toolkitSelection_.empty()) {
        return;
    }
    // Each mask is a header word (device, length in words) followed by its words.
    std::vector<std::uint32_t> words;
    for (const Selection& selection : toolkitSelection_) {
        xcb_input_event_mask_t header {};
        header.deviceid = selection.device;
        header.mask_len = static_cast<std::uint16_t>(selection.mask.size());
        std::uint32_t headerWord = 0;
        static_assert(sizeof header == sizeof headerWord);
        std::memcpy(&headerWord, &header, sizeof header);
        words.push_back(headerWord);
        for (std::size_t i = 0; i < selection.mask.size(); ++i) {
            const bool motionWord = i == 0 && !withMotion;
            words.push_back(motionWord ? selection.mask[i] & ~std::uint32_t { XCB_INPUT_XI_EVENT_MASK_MOTION }
                                       : selection.mask[i]);
        }
    }
    xcb_input_xi_select_events(toolkit, xid_, static_cast<std::uint16_t>(toolkitSelection_.size()),
        reinterpret_cast<const xcb_input_event_mask_t*>(words.data()));
    xcb_flush(toolkit);
}

void X11PointerFeed::readEvents()
{
    // One read per wake-up: the socket notifier calls again when more arrives, and a second read
    // would only come back empty.
    xcb_generic_event_t* event = xcb_poll_for_event(connection_);
    const bool any = event != nullptr;
    if (any) {
        handle(event);
        std::free(event);
        drainQueued();
    }
    if (!isConnected()) {
        notifier_->setEnabled(false);
        return;
    }
    // A mouse sends hundreds of moves a second. Reading them a few at a time, at most once per
    // batch interval, spares the GUI thread a wake-up for each; the delay stays well inside a
    // display frame.
    if (any && mode_ != Mode::idle) {
        notifier_->setEnabled(false);
        batch_.start();
    }
}

void X11PointerFeed::handle(const xcb_generic_event_t* event)
{
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || mode_ == Mode::idle || window_.isNull()) {
        return;
    }
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != inputOpcode_) {
        return;
    }
    if (generic->event_type == XCB_INPUT_MOTION) {
        const auto* motion = reinterpret_cast<const xcb_input_motion_event_t*>(event);
        if (motion->event == xid_) {
            const QPointF device(fromFixed(motion->event_x), fromFixed(motion->event_y));
            Q_EMIT moved(device / window_->devicePixelRatio());
        }
        return;
    }
    if (mode_ != Mode::following) {
        return;
    }
    if (generic->event_type == XCB_INPUT_BUTTON_PRESS) {
        const auto* press = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
        if (press->detail >= firstWheelButton && press->detail <= lastWheelButton) {
            deliverWheel(*press);
        }
        return;
    }
    if (generic->event_type == XCB_INPUT_BUTTON_RELEASE) {
        const auto* release = reinterpret_cast<const xcb_input_button_release_event_t*>(event);
        if (release->detail == xButtonOf(button_)) {
            finish(*release);
        }
    }
}

void X11PointerFeed::deliverWheel(const xcb_input_button_press_event_t& press)
{
    // The grab takes the wheel too, and Qt reads the wheel from the devices' own moves, which its
    // window no longer asks for: the window gets the step as Qt would have made it.
    const bool up = press.detail == 4 || press.detail == 6;
    const bool horizontal = press.detail >= 6;
    const QPoint step(horizontal ? (up ? 1 : -1) * wheelStep : 0, horizontal ? 0 : (up ? 1 : -1) * wheelStep);
    const QPointF position
        = QPointF(fromFixed(press.event_x), fromFixed(press.event_y)) / window_->devicePixelRatio();
    QWheelEvent wheel(position, window_->mapToGlobal(position), QPoint(), step, button_,
        modifiersOf(press.mods.effective), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window_, &wheel);
}

void X11PointerFeed::sendRelease(const xcb_input_button_release_event_t& from)
{
    xcb_button_release_event_t core {};
    core.response_type = XCB_BUTTON_RELEASE;
    core.detail = static_cast<xcb_button_t>(from.detail);
    core.time = from.time;
    core.root = from.root;
    core.event = xid_;
    core.root_x = wholePixels(from.root_x);
    core.root_y = wholePixels(from.root_y);
    core.event_x = wholePixels(from.event_x);
    core.event_y = wholePixels(from.event_y);
    // The state before the event: the stroke's button down, and the modifiers held.
    core.state = static_cast<std::uint16_t>(
        (XCB_BUTTON_MASK_1 << (xButtonOf(button_) - 1)) | (from.mods.effective & 0xff));
    core.same_screen = 1;
    // With no event mask the server hands a sent event to the client that made the window: the
    // toolkit.
    xcb_send_event(connection_, 0, xid_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&core));
    xcb_flush(connection_);
}

void X11PointerFeed::finish(const xcb_input_button_release_event_t& release)
{
    stop();
    // The toolkit saw the press, so it must see the release.
    sendRelease(release);
}

} // namespace pennoxa
