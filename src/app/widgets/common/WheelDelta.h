#pragma once

#include <QWheelEvent>

namespace pennoxa {

// The vertical scroll amount of a wheel event, positive when the content scrolls down (the wheel
// turned towards the user). Qt reports the wheel turn itself, which has the opposite sign.
inline double scrollDownDelta(const QWheelEvent& event)
{
    const int turned = event.angleDelta().y() != 0 ? event.angleDelta().y() : event.pixelDelta().y();
    return -static_cast<double>(turned);
}

} // namespace pennoxa
