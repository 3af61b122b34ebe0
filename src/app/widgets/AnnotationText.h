#pragma once

#include <QFont>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>

class QPainter;

namespace pennoxa {

// The one look of placed text, shared by the entry box and the finished element so a committed
// text lands exactly where it was typed: default family, medium weight, pixel size.
QFont annotationFont(double pixelSize);
QSizeF annotationTextSize(const QString& text, double pixelSize);
// Draws text with its top-left corner at topLeft.
void drawAnnotationText(
    QPainter& painter, QPointF topLeft, const QString& text, double pixelSize, QRgb color);

} // namespace pennoxa
