/*
 * Builds input regions: either the whole window, or a list of rectangles from which the empty ones
 * are dropped.
 */
#include "platform/InputRegion.h"

#include <utility>

namespace pennoxa {

InputRegion::InputRegion(bool whole, QList<QRect> rects)
    : whole_(whole)
    , rects_(std::move(rects))
{
}

InputRegion InputRegion::wholeWindow()
{
    return InputRegion(true, {});
}

InputRegion InputRegion::rectangles(QList<QRect> rects)
{
    // Dropping empty rectangles means a list made only of them lets every click through.
    rects.removeIf([](const QRect& rect) { return rect.isEmpty(); });
    return InputRegion(false, std::move(rects));
}

} // namespace pennoxa
