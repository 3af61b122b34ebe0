/*
 * Checks whether the X server can shape input, and replaces a window's input shape. It either
 * clears the shape so the whole window takes input, or sets it to the region's rectangles scaled
 * to device pixels and rounded outward. Each call replaces the previous shape and is flushed at
 * once.
 */
#include "platform/x11/X11InputShape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pennoxa::x11 {

namespace {

short toShort(double value)
{
    // Floors before clamping to X's coordinate range, so -0.5 becomes -1 and the edge moves
    // outward.
    return static_cast<short>(std::clamp(std::floor(value), -32768.0, 32767.0));
}

unsigned short toUnsignedShort(double value)
{
    return static_cast<unsigned short>(std::clamp(std::ceil(value), 0.0, 65535.0));
}

} // namespace

bool hasInputShapes(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Input shapes arrived with version 1.1 of the extension.
    return XShapeQueryExtension(display, &eventBase, &errorBase)
        && XShapeQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 1));
}

void applyInputRegion(Display* display, Window window, const InputRegion& region, qreal devicePixelRatio)
{
    if (region.isWholeWindow()) {
        // A None mask removes the input shape altogether.
        XShapeCombineMask(display, window, ShapeInput, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> rectangles;
        rectangles.reserve(static_cast<size_t>(region.rects().size()));
        for (const QRect& rect : region.rects()) {
            // Grow outwards so a fractional scale never leaves a sliver of the rectangle click-through.
            const double left = rect.x() * devicePixelRatio;
            const double top = rect.y() * devicePixelRatio;
            const short x = toShort(left);
            const short y = toShort(top);
            // The extent runs from the floored origin to the unrounded far edge. For example, x 1
            // and width 3 at ratio 1.5 give left 1.5, origin 1, right 6.0 and width 5.
            rectangles.push_back({ x, y, toUnsignedShort(left + rect.width() * devicePixelRatio - x),
                toUnsignedShort(top + rect.height() * devicePixelRatio - y) });
        }
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, rectangles.data(),
            static_cast<int>(rectangles.size()), ShapeSet, Unsorted);
    }
    XFlush(display);
}

} // namespace pennoxa::x11
