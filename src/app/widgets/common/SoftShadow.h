#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace pennoxa {

// A box shadow as CSS and most toolkits describe it: the rounded shape grown by `spread`, moved by
// `offset` and blurred over `blur` pixels.
struct BoxShadow {
    QColor color;
    qreal spread = 0;
    qreal blur = 0;
    QPointF offset;
};

// How far a shadow reaches beyond its shape, so callers can size the layer that paints it.
qreal shadowExtent(const BoxShadow& shadow);

// Paints the shadow of a rounded rectangle. The blurred corner is rendered once per radius, blur
// and spread and cached; any rectangle size is then drawn from its nine slices.
void paintBoxShadow(QPainter& painter, const QRectF& shape, qreal radius, const BoxShadow& shadow);

} // namespace pennoxa
