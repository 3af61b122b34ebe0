/*
 * Paints one swatch, as a circle or a rounded square, with a hairline edge. When the swatch is
 * selected, a ring is drawn 4 pixels inside it in a colour chosen from the fill's luminance.
 */
#include "widgets/color/SwatchCell.h"

#include "widgets/color/ColorRules.h"

#include <QPainter>

namespace pennoxa {

namespace {

void drawShape(QPainter& painter, const QRectF& area, SwatchShape shape, qreal radius)
{
    if (shape == SwatchShape::circle) {
        painter.drawEllipse(area);
    } else {
        painter.drawRoundedRect(area, radius, radius);
    }
}

} // namespace

void paintSwatchCell(
    QPainter& painter, const QRectF& cell, const QColor& fill, SwatchShape shape, bool selected)
{
    painter.setPen(QPen(QColor(0, 0, 0, 30), 1));
    painter.setBrush(fill);
    drawShape(painter, cell, shape, 8);
    if (selected) {
        // Fills with relative luminance above 0.5 get a near-black ring, and darker fills get
        // white. Black therefore gets a white ring.
        const QColor mark = isLightColor(fill.rgba()) ? QColor(0, 0, 0, 200) : QColor(Qt::white);
        painter.setPen(QPen(mark, 2));
        painter.setBrush(Qt::NoBrush);
        drawShape(painter, cell.adjusted(4, 4, -4, -4), shape, 5);
    }
}

} // namespace pennoxa
