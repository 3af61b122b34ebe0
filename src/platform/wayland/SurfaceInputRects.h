#pragma once

#include "platform/InputRegion.h"

#include <QList>
#include <QRect>

namespace pennoxa::wayland {

// The part of the overlay's input region that falls on one output's surface, in that surface's
// own logical pixels. `surface` is where the surface lies in the overlay's window-local pixels.
// An empty list lets every click through.
QList<QRect> surfaceInputRects(const InputRegion& region, const QRect& surface);

} // namespace pennoxa::wayland
