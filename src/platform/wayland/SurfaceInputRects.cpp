/*
 * Clips each rectangle of the input region to one surface and shifts it to that surface's origin;
 * a whole-window region becomes the full surface, and an empty surface yields no rectangles.
 */
#include "platform/wayland/SurfaceInputRects.h"

namespace pennoxa::wayland {

QList<QRect> surfaceInputRects(const InputRegion& region, const QRect& surface)
{
    if (surface.isEmpty()) {
        return {};
    }
    if (region.isWholeWindow()) {
        return { QRect(QPoint(0, 0), surface.size()) };
    }
    QList<QRect> rects;
    for (const QRect& rect : region.rects()) {
        const QRect onSurface = rect.intersected(surface);
        if (!onSurface.isEmpty()) {
            rects.append(onSurface.translated(-surface.topLeft()));
        }
    }
    return rects;
}

} // namespace pennoxa::wayland
