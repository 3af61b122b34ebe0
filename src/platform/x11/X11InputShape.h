#pragma once

#include "platform/InputRegion.h"
#include "platform/x11/X11Connection.h"

namespace pennoxa::x11 {

// Whether the X server can shape a window's input at all; without it the overlay takes every click.
bool hasInputShapes(XDisplay* display);

// Makes only the region take pointer input; rectangles are logical pixels and scaled to device
// pixels here.
void applyInputRegion(XDisplay* display, XWindow window, const InputRegion& region, qreal devicePixelRatio);

} // namespace pennoxa::x11
