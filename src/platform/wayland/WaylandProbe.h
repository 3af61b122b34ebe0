#pragma once

#include <QString>

namespace pennoxa::wayland {

// Asks the session's Wayland compositor, over a short connection of its own made before Qt starts,
// whether the native overlay can work. Returns one sentence for the user when it cannot, empty
// when it can.
QString nativeOverlayUnavailableReason();

} // namespace pennoxa::wayland
