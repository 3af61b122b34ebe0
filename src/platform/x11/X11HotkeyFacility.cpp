/*
 * Registers global shortcuts as passive key grabs on the root window over a separate xcb
 * connection, and calls a registration's callback when its key combination is pressed. The
 * constructor connects, finds the root and resolves which modifier bits carry Alt, Super and Num
 * Lock; a socket notifier then drives readEvents, which hands each event to handleEvent. grabs_
 * lists every registration, and several may share one combination: the server holds one grab for
 * it, taken by the first and released with the last. Each combination is grabbed in four lock
 * variants.
 */
#include "platform/x11/X11HotkeyFacility.h"

#include "platform/TimingLog.h"
#include "platform/x11/X11Keycodes.h"

#include <QSocketNotifier>
#include <QTimer>

#include <X11/keysym.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace pennoxa::x11 {

namespace {

// The core protocol's BadAccess error code, which the server returns when the grab is already
// held.
constexpr std::uint8_t badAccess = 10;

// xcb replies and errors are allocated with malloc, and the caller frees them.
template <typename T> struct FreeDeleter {
    void operator()(T* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

QString describeError(const xcb_generic_error_t& error)
{
    if (error.error_code == badAccess) {
        return QStringLiteral("X error BadAccess: another program already holds this key combination");
    }
    return QStringLiteral("X error %1").arg(error.error_code);
}

// Which modifier bit carries a key such as Num_Lock on this server, 0 when none does.
std::uint16_t modifierBitOf(xcb_connection_t* connection, std::initializer_list<xcb_keysym_t> keysyms)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Fetches the keysyms of every keycode from min to max; min_keycode is at least 8 and
    // max_keycode at most 255, so count fits the 8-bit argument.
    XcbReply<xcb_get_keyboard_mapping_reply_t> keyboard(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<std::uint8_t>(count)), nullptr));
    XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    // On a failed reply the caller falls back to the usual bit.
    if (!keyboard || !modifiers) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    const int perKeycode = keyboard->keysyms_per_keycode;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    // The modifier map lists keycodes_per_modifier keycodes for each of Shift, Lock, Control and
    // Mod1 to Mod5; unused slots hold 0, which the range check skips.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code < first || code - first >= count) {
                continue;
            }
            for (int level = 0; level < perKeycode; ++level) {
                const xcb_keysym_t sym = syms[(code - first) * perKeycode + level];
                for (const xcb_keysym_t wanted : keysyms) {
                    if (sym == wanted) {
                        // The modifier's index gives its bit, and the first match wins: Num Lock
                        // on Mod2, index 4, returns 0x10.
                        return static_cast<std::uint16_t>(1u << modifier);
                    }
                }
            }
        }
    }
    return 0;
}

} // namespace

X11HotkeyFacility::X11HotkeyFacility(const char* displayName, QObject* parent)
    : QObject(parent)
{
    int screenNumber = 0;
    // xcb_connect always returns a connection object, so failure is read with
    // xcb_connection_has_error; on failure root_ and the masks keep their defaults and no notifier
    // is made.
    connection_ = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps to the screen that the display name chose.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    root_ = screens.data->root;

    // The usual assignments are the fallback for servers that leave a key unmapped.
    const std::uint16_t alt = modifierBitOf(connection_, { XK_Alt_L, XK_Alt_R, XK_Meta_L });
    const std::uint16_t super = modifierBitOf(connection_, { XK_Super_L, XK_Super_R });
    const std::uint16_t numLock = modifierBitOf(connection_, { XK_Num_Lock });
    masks_.alt = alt != 0 ? alt : std::uint16_t { XCB_MOD_MASK_1 };
    masks_.super = super != 0 ? super : std::uint16_t { XCB_MOD_MASK_4 };
    masks_.numLock = numLock != 0 ? numLock : std::uint16_t { XCB_MOD_MASK_2 };

    // The notifier wakes readEvents whenever the connection's socket has data.
    notifier_
        = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11HotkeyFacility::readEvents);
}

X11HotkeyFacility::~X11HotkeyFacility()
{
    // The notifier goes first, so it never watches a descriptor that xcb_disconnect has closed.
    notifier_.reset();
    // Closing the connection drops its grabs with it.
    xcb_disconnect(connection_);
}

bool X11HotkeyFacility::isConnected() const
{
    return xcb_connection_has_error(connection_) == 0;
}

std::uint16_t X11HotkeyFacility::maskFor(const QList<KeyModifier>& modifiers) const
{
    // Control and Shift have fixed bits; Alt and Super use the bits found at connection, so
    // control plus alt with Alt on Mod1 gives 0x04 | 0x08 = 0x0C.
    std::uint16_t mask = 0;
    for (const KeyModifier modifier : modifiers) {
        switch (modifier) {
        case KeyModifier::super:
            mask |= masks_.super;
            break;
        case KeyModifier::control:
            mask |= XCB_MOD_MASK_CONTROL;
            break;
        case KeyModifier::alt:
            mask |= masks_.alt;
            break;
        case KeyModifier::shift:
            mask |= XCB_MOD_MASK_SHIFT;
            break;
        }
    }
    return mask;
}

// With Control (0x04) and Num Lock on Mod2 (0x10), the variants are 0x04, 0x06, 0x14 and 0x16.
std::vector<std::uint16_t> X11HotkeyFacility::lockVariants(std::uint16_t modifiers) const
{
    // A grab matches only the exact modifier state, so Caps Lock or Num Lock being on would
    // otherwise switch every shortcut off.
    return { modifiers, static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK),
        static_cast<std::uint16_t>(modifiers | masks_.numLock),
        static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK | masks_.numLock) };
}

std::optional<QString> X11HotkeyFacility::registerHotkey(
    const HotkeyRegistration& registration, std::function<void()> onKeyDown)
{
    if (!isConnected()) {
        return QStringLiteral("no connection to the X server");
    }
    const std::uint8_t keycode = keycodeFor(registration.key);
    const std::uint16_t modifiers = maskFor(registration.modifiers);
    // When another registration already holds the same combination, the server's grab exists and
    // only the list entry is added.
    if (!othersHold(keycode, modifiers, registration.identifier)) {
        std::vector<std::uint16_t> taken;
        std::optional<QString> failure;
        for (const std::uint16_t variant : lockVariants(modifiers)) {
            // The checked request lets xcb_request_check wait for the server's answer, so a grab
            // that fails is seen here.
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(
                connection_, 0, root_, variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
            if (error) {
                failure = describeError(*error);
                // After the first failure, no further variants are tried.
                break;
            }
            taken.push_back(variant);
        }
        // The round trips may have pulled key events into xcb's queue without the socket
        // signalling.
        scheduleQueuedEvents();
        if (failure) {
            // Variants already taken are ungrabbed, so a failed registration leaves no partial
            // grab; the flush sends these unchecked requests at once.
            for (const std::uint16_t variant : taken) {
                xcb_ungrab_key(connection_, keycode, root_, variant);
            }
            xcb_flush(connection_);
            return failure;
        }
    }
    // Each successful registration, including one that shares a combination, gets its own entry
    // with its callback.
    grabs_.push_back(Grab { registration.identifier, keycode, modifiers, std::move(onKeyDown) });
    return std::nullopt;
}

bool X11HotkeyFacility::othersHold(std::uint8_t keycode, std::uint16_t modifiers, const QString& except) const
{
    for (const Grab& grab : grabs_) {
        if (grab.identifier != except && grab.keycode == keycode && grab.modifiers == modifiers) {
            return true;
        }
    }
    return false;
}

void X11HotkeyFacility::ungrab(std::uint8_t keycode, std::uint16_t modifiers)
{
    for (const std::uint16_t variant : lockVariants(modifiers)) {
        // All four variants taken at registration are released.
        xcb_ungrab_key(connection_, keycode, root_, variant);
    }
    xcb_flush(connection_);
}

std::optional<QString> X11HotkeyFacility::unregisterHotkey(const QString& identifier)
{
    for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
        if (it->identifier != identifier) {
            continue;
        }
        // The grab is copied before the erase, since erasing invalidates the iterator; only the
        // first entry with this identifier is removed.
        const Grab grab = *it;
        grabs_.erase(it);
        // Two registrations of one combination share the server's grab.
        if (isConnected() && !othersHold(grab.keycode, grab.modifiers, identifier)) {
            ungrab(grab.keycode, grab.modifiers);
        }
        return std::nullopt;
    }
    // Returned when no entry has the identifier.
    return QStringLiteral("no registration with the identifier %1").arg(identifier);
}

void X11HotkeyFacility::unregisterAll()
{
    if (isConnected()) {
        // Each entry ungrabs its combination; without a connection only the list is cleared.
        for (const Grab& grab : grabs_) {
            ungrab(grab.keycode, grab.modifiers);
        }
    }
    grabs_.clear();
}

void X11HotkeyFacility::scheduleQueuedEvents()
{
    // Waiting for a reply may have queued events without waking the notifier; they are handled
    // on the next loop turn, not inside the caller's registration.
    if (drainScheduled_) {
        return;
    }
    // The flag keeps at most one drain pending, however many registrations run before the loop
    // turns.
    drainScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        drainScheduled_ = false;
        readEvents();
    });
}

void X11HotkeyFacility::readEvents()
{
    // Events are polled until the queue is empty, and each one is freed after handling.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handleEvent(event);
        std::free(event);
    }
    // Once the connection has failed, the notifier is disabled so that readEvents is not woken for
    // it again.
    if (!isConnected() && notifier_) {
        notifier_->setEnabled(false);
    }
}

void X11HotkeyFacility::handleEvent(const xcb_generic_event_t* event)
{
    // 0x7f clears the bit that marks events sent by another client.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_RELEASE) {
        const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
        // The release is remembered so that the next press can be recognised as an auto-repeat.
        releasedKeycode_ = release->detail;
        releasedTime_ = release->time;
        return;
    }
    if (type != XCB_KEY_PRESS) {
        return;
    }
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Auto-repeat delivers a release and a press of the same key with the same timestamp, and such
    // a press is dropped; clearing releasedKeycode_ limits the check to the release right before
    // this press.
    const bool repeat = press->detail == releasedKeycode_ && press->time == releasedTime_;
    releasedKeycode_ = 0;
    if (repeat) {
        return;
    }
    // The Lock and Num Lock bits are masked out, so a press under any lock variant matches the
    // modifiers stored with the grab.
    const std::uint16_t relevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | masks_.alt | masks_.super;
    const std::uint16_t state = press->state & relevant;
    // Copies, since a callback may register or unregister and so change the list.
    std::vector<std::function<void()>> callbacks;
    for (const Grab& grab : grabs_) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            callbacks.push_back(grab.onKeyDown);
        }
    }
    if (!callbacks.empty()) {
        timingMark("shortcut key received");
    }
    // The callbacks run from the copy, after the scan of grabs_ has ended.
    for (const auto& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
}

} // namespace pennoxa::x11
