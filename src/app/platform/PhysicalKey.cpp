#include "platform/PhysicalKey.h"

#include <array>

namespace pennoxa {

namespace {

// Evdev codes in the order of PhysicalKey.
constexpr std::array<std::uint8_t, 66> evdevCodes {
    // a to z
    30,
    48,
    46,
    32,
    18,
    33,
    34,
    35,
    23,
    36,
    37,
    38,
    50,
    49,
    24,
    25,
    16,
    19,
    31,
    20,
    22,
    47,
    17,
    45,
    21,
    44,
    // 0 to 9
    11,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    9,
    10,
    1, // escape
    28, // enter
    15, // tab
    57, // space
    14, // backspace
    111, // forward delete
    103, // up
    108, // down
    105, // left
    106, // right
    26, // [
    27, // ]
    12, // -
    13, // =
    51, // ,
    52, // .
    53, // /
    43, // backslash
    // F1 to F12
    59,
    60,
    61,
    62,
    63,
    64,
    65,
    66,
    67,
    68,
    87,
    88,
};

static_assert(evdevCodes.size() == static_cast<std::size_t>(PhysicalKey::f12) + 1);

} // namespace

int evdevCode(PhysicalKey key)
{
    return evdevCodes.at(static_cast<std::size_t>(key));
}

std::optional<PhysicalKey> physicalKeyFromScanCode(std::uint32_t nativeScanCode)
{
    for (std::size_t i = 0; i < evdevCodes.size(); ++i) {
        if (evdevCodes[i] + evdevKeycodeOffset == nativeScanCode) {
            return static_cast<PhysicalKey>(i);
        }
    }
    return std::nullopt;
}

} // namespace pennoxa
