#pragma once

#include <cstdint>
#include <optional>

namespace pennoxa {

// A key by its position on a standard keyboard, not by the character the active layout prints on
// it, so a binding stays on the same key whatever layout is switched on. Each platform layer maps
// these to its own key codes.
// clang-format off
enum class PhysicalKey {
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
    escape,
    enter,
    tab,
    space,
    backspace,
    forwardDelete,
    up,
    down,
    left,
    right,
    bracketLeft,
    bracketRight,
    minus,
    equal,
    comma,
    period,
    slash,
    backslash,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};
// clang-format on

// Cmd, Command and Meta name the Super key on Linux; Opt and Option name Alt.
enum class KeyModifier { super, control, alt, shift };

// The Linux input code of a key position. X servers and Wayland compositors number keys by this
// code plus 8 (the native scan code Qt reports with a key event), whatever layout is active.
int evdevCode(PhysicalKey key);
constexpr std::uint32_t evdevKeycodeOffset = 8;
// The key position of a native scan code; none for keys outside the table (keypad, Caps Lock, ...).
std::optional<PhysicalKey> physicalKeyFromScanCode(std::uint32_t nativeScanCode);

} // namespace pennoxa
