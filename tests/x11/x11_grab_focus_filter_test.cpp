#include "platform/x11/X11GrabFocusFilter.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

using pennoxa::x11::X11GrabFocusFilter;

namespace {

struct FocusCase {
    std::uint8_t type;
    std::uint8_t mode;
    bool dropped;
};

// Only the focus leaving for a grab and coming back from it are dropped; focus that moves for real,
// during a grab too, reaches Qt.
TEST(X11GrabFocusFilter, DropsOnlyTheFocusMovesOfAGrab)
{
    const FocusCase cases[] = {
        { XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, true },
        { XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB, true },
        { XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, false },
        { XCB_FOCUS_IN, XCB_NOTIFY_MODE_NORMAL, false },
        { XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED, false },
        { XCB_FOCUS_IN, XCB_NOTIFY_MODE_WHILE_GRABBED, false },
        { XCB_FOCUS_IN, XCB_NOTIFY_MODE_GRAB, false },
        { XCB_FOCUS_OUT, XCB_NOTIFY_MODE_UNGRAB, false },
        // A sent event has the top bit set and is judged the same.
        { XCB_FOCUS_OUT | 0x80, XCB_NOTIFY_MODE_GRAB, true },
        // Any other event passes, whatever its bytes.
        { XCB_KEY_PRESS, XCB_NOTIFY_MODE_GRAB, false },
    };
    X11GrabFocusFilter filter;
    for (const auto& c : cases) {
        xcb_focus_in_event_t event {};
        event.response_type = c.type;
        event.mode = c.mode;
        EXPECT_EQ(
            filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, nullptr), c.dropped)
            << int(c.type) << " mode " << int(c.mode);
    }
    xcb_focus_in_event_t event {};
    event.response_type = XCB_FOCUS_OUT;
    event.mode = XCB_NOTIFY_MODE_GRAB;
    EXPECT_FALSE(filter.nativeEventFilter(QByteArrayLiteral("windows_generic_MSG"), &event, nullptr));
}

} // namespace
