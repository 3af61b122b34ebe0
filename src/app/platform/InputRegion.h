#pragma once

#include <QList>
#include <QRect>

namespace pennoxa {

// The part of the overlay that takes the mouse. Outside it, clicks and moves reach the windows
// below, so the user keeps working with the annotations on screen.
class InputRegion {
public:
    // The overlay takes every click (a drawing tool is in use).
    static InputRegion wholeWindow();
    // Only these rectangles, in window-local logical pixels, take the mouse; an empty list lets
    // everything through.
    static InputRegion rectangles(QList<QRect> rects);

    bool isWholeWindow() const { return whole_; }
    const QList<QRect>& rects() const { return rects_; }

    bool operator==(const InputRegion& other) const = default;

private:
    InputRegion(bool whole, QList<QRect> rects);

    bool whole_;
    QList<QRect> rects_;
};

} // namespace pennoxa
