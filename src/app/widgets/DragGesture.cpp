/*
 * Tracks one press as a small state machine. press() arms it, move() reports nothing until the
 * pointer has travelled slop pixels and then reports every step, and release() resets it.
 */
#include "widgets/DragGesture.h"

#include <cmath>

namespace pennoxa {

void DragGesture::press(QPointF position)
{
    pressed_ = true;
    dragging_ = false;
    pressPosition_ = position;
    lastPosition_ = position;
}

std::optional<DragGesture::Step> DragGesture::move(QPointF position)
{
    if (!pressed_) {
        return std::nullopt;
    }
    bool started = false;
    if (!dragging_) {
        const QPointF travelled = position - pressPosition_;
        // The distance is Euclidean: a move of (2, 2) is about 2.83 and so still counts as a tap
        // at slop 3.
        if (std::hypot(travelled.x(), travelled.y()) < slop) {
            return std::nullopt;
        }
        dragging_ = true;
        started = true;
    }
    // On the first drag step lastPosition_ is still the press point, so this delta includes the
    // travel made inside the slop.
    const QPointF delta = position - lastPosition_;
    lastPosition_ = position;
    return Step { started, delta };
}

bool DragGesture::release()
{
    // A release with no press before it returns false.
    const bool wasDrag = pressed_ && dragging_;
    pressed_ = false;
    dragging_ = false;
    return wasDrag;
}

} // namespace pennoxa
