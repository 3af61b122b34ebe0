#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

namespace pennoxa {

// The desktop reports displays in device pixels with the origin at the top-left of the whole X
// screen. Everything else in the program speaks "wire" coordinates: logical pixels with the origin
// at the primary display's top-left and y growing downwards. One device pixel ratio applies to the
// whole desktop.

QRectF nativeToWire(const QRect& native, QPoint primaryNativeTopLeft, qreal devicePixelRatio);
QRect wireToNative(const QRectF& wire, QPoint primaryNativeTopLeft, qreal devicePixelRatio);

// Every frame in wire coordinates, in the given order; an out-of-range primary index yields none.
QList<QRectF> toWireFrames(const QList<QRect>& nativeFrames, qsizetype primaryIndex, qreal devicePixelRatio);

// Qt places each screen's logical geometry at that screen's native top-left and divides only its
// size, so a window is positioned relative to the screen holding its top-left. This gives the
// logical geometry Qt needs to put a window exactly on a native rectangle.
QRect nativeToQtLogical(const QRect& native, const QList<QRect>& screenNativeFrames, qreal devicePixelRatio);

} // namespace pennoxa
