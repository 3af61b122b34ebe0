#pragma once

#include "platform/PhysicalKey.h"

#include <cstdint>

namespace pennoxa::x11 {

// The X keycode of a key position. X servers on Linux number keys by their evdev codes plus 8,
// whatever keyboard layout is active, so these codes stay on the same key under every layout.
std::uint8_t keycodeFor(PhysicalKey key);

} // namespace pennoxa::x11
