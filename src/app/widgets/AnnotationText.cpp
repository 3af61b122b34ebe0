/*
 * Builds the font for placed text and uses it both to measure and to draw, so size and position
 * agree between the two.
 */
#include "widgets/AnnotationText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pennoxa {

QFont annotationFont(double pixelSize)
{
    QFont font;
    // Rounding and then clamping at 1 keeps the pixel size valid; 0.4 gives 1 and 12.6 gives 13.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(QFont::Medium);
    return font;
}

QSizeF annotationTextSize(const QString& text, double pixelSize)
{
    const QFontMetricsF metrics(annotationFont(pixelSize));
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

void drawAnnotationText(QPainter& painter, QPointF topLeft, const QString& text, double pixelSize, QRgb color)
{
    const QFont font = annotationFont(pixelSize);
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    // drawText positions text by its baseline, so adding the ascent puts the text's top at
    // topLeft.
    painter.drawText(topLeft + QPointF(0, QFontMetricsF(font).ascent()), text);
    painter.restore();
}

} // namespace pennoxa
