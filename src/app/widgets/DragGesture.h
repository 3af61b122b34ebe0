#pragma once

#include <QPointF>

#include <optional>

namespace pennoxa {

// Tells a tap from a drag: a press that moves less than the slop before its release is a tap.
// Once the pointer has left the slop, every move reports its step from the previous position
// (the first one from the press point, so the dragged thing follows the pointer exactly).
class DragGesture {
public:
    static constexpr double slop = 3.0;

    struct Step {
        bool started; // this is the first step of the drag
        QPointF delta;
    };

    void press(QPointF position);
    std::optional<Step> move(QPointF position);
    // Ends the gesture; true when it was a drag, false for a tap (or when nothing was pressed).
    bool release();

    bool isPressed() const { return pressed_; }

private:
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressPosition_;
    QPointF lastPosition_;
};

} // namespace pennoxa
