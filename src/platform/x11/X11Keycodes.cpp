/*
 * Offsets a key position's evdev code to give its X keycode.
 */
#include "platform/x11/X11Keycodes.h"

namespace pennoxa::x11 {

std::uint8_t keycodeFor(PhysicalKey key)
{
    return static_cast<std::uint8_t>(evdevCode(key) + evdevKeycodeOffset);
}

} // namespace pennoxa::x11
