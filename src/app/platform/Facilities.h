#pragma once

namespace pennoxa {

class HotkeyFacility;

// The desktop facilities a host hands to the library. Each member is an abstract interface from
// this folder; the X11 host fills them with its own implementations, tests with fakes.
struct Facilities {
    HotkeyFacility* hotkeys = nullptr;
};

} // namespace pennoxa
