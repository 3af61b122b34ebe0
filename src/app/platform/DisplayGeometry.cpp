/*
 * Converts rectangles between the desktop's device-pixel frames and the program's logical,
 * primary-relative wire frames. A single device pixel ratio is used throughout. wireToNative
 * rounds each edge separately, and nativeToQtLogical measures offsets from the screen that
 * contains the rectangle's top-left.
 */
#include "platform/DisplayGeometry.h"

#include <cmath>

namespace pennoxa {

QRectF nativeToWire(const QRect& native, QPoint primaryNativeTopLeft, qreal devicePixelRatio)
{
    // For example, native (3840,0 3840x2160) with primary top-left (0,0) and ratio 2 becomes wire
    // (1920,0 1920x1080).
    const QPointF topLeft = QPointF(native.topLeft() - primaryNativeTopLeft) / devicePixelRatio;
    return { topLeft, QSizeF(native.size()) / devicePixelRatio };
}

QRect wireToNative(const QRectF& wire, QPoint primaryNativeTopLeft, qreal devicePixelRatio)
{
    const QRectF scaled(wire.topLeft() * devicePixelRatio, wire.size() * devicePixelRatio);
    // Round the edges, not the size, so neighbouring rectangles stay flush.
    const int left = static_cast<int>(std::lround(scaled.left()));
    const int top = static_cast<int>(std::lround(scaled.top()));
    // With ratio 1.5, wire 0..1 maps to native 0..2 and wire 1..2 maps to native 2..3, so the two
    // rectangles meet at 2 with no gap.
    const int right = static_cast<int>(std::lround(scaled.right()));
    const int bottom = static_cast<int>(std::lround(scaled.bottom()));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top)).translated(primaryNativeTopLeft);
}

QList<QRectF> toWireFrames(const QList<QRect>& nativeFrames, qsizetype primaryIndex, qreal devicePixelRatio)
{
    QList<QRectF> frames;
    if (primaryIndex < 0 || primaryIndex >= nativeFrames.size()) {
        return frames;
    }
    // The primary's own native top-left is the origin, so the primary always maps to (0,0).
    const QPoint origin = nativeFrames.at(primaryIndex).topLeft();
    frames.reserve(nativeFrames.size());
    for (const QRect& frame : nativeFrames) {
        frames.append(nativeToWire(frame, origin, devicePixelRatio));
    }
    return frames;
}

QRect nativeToQtLogical(const QRect& native, const QList<QRect>& screenNativeFrames, qreal devicePixelRatio)
{
    QPoint origin;
    for (const QRect& screen : screenNativeFrames) {
        // If no screen contains the top-left, the origin stays (0,0) and the whole position is
        // divided.
        if (screen.contains(native.topLeft())) {
            origin = screen.topLeft();
            break;
        }
    }
    // For example, a screen at native (1920,0) with ratio 2 turns native (2020,100 400x200) into
    // logical (1970,50 200x100).
    const QPointF topLeft = QPointF(origin) + QPointF(native.topLeft() - origin) / devicePixelRatio;
    const QSizeF size = QSizeF(native.size()) / devicePixelRatio;
    return QRect(topLeft.toPoint(), size.toSize());
}

} // namespace pennoxa
