/*
 * Swallows the focus events that a key grab produces and leaves every other event to Qt.
 */
#include "platform/x11/X11GrabFocusFilter.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace pennoxa::x11 {

bool X11GrabFocusFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != QByteArrayLiteral("xcb_generic_event_t")) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is cleared before the type is
    // compared.
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_FOCUS_OUT) {
        // Returning true hides the event from Qt.
        return reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB;
    }
    if (type == XCB_FOCUS_IN) {
        return reinterpret_cast<const xcb_focus_in_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB;
    }
    return false;
}

} // namespace pennoxa::x11
