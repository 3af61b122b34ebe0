#pragma once

#include <xcb/xcb.h>

namespace pennoxa::x11 {

// True when the X server is XWayland, where a Wayland compositor owns the pointer and the X
// server only relays what the compositor sends to its windows.
bool isXWayland(xcb_connection_t* connection);

} // namespace pennoxa::x11
