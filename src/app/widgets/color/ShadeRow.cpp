/*
 * Draws a fixed-size row of square swatches showing one base colour at evenly spaced lightness
 * levels. setColors recomputes the shades through shadesOf and stores which colour is marked. A
 * press on a swatch marks it and emits colorPicked, while presses in the gaps are ignored.
 */
#include "widgets/color/ShadeRow.h"

#include "widgets/color/ColorRules.h"
#include "widgets/color/SwatchCell.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace pennoxa {

ShadeRow::ShadeRow(int swatchSize, int spacing, int count, QWidget* parent)
    : QWidget(parent)
    , swatchSize_(swatchSize)
    , spacing_(spacing)
    , count_(count)
{
    setObjectName(QStringLiteral("shadeRow"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize ShadeRow::sizeHint() const
{
    // The width is count swatches plus count − 1 gaps. For example, 8 swatches of 24 with spacing
    // 6 give 234 × 24.
    return { count_ * swatchSize_ + (count_ - 1) * spacing_, swatchSize_ };
}

QList<QRgb> ShadeRow::shadesOf(QRgb color, int count)
{
    // From light to dark, evenly over the lightness range that still shows the hue; the colour
    // itself takes the place of the step nearest to it, so it can always be picked again.
    const QRgb opaque = color | 0xFF000000u;
    const double own = QColor::fromRgb(opaque).toHsl().lightnessF();
    QList<QRgb> shades;
    int nearest = 0;
    double nearestDistance = 2;
    for (int i = 0; i < count; ++i) {
        // Lightness steps from 0.88 down to 0.12. With count 5 they are 0.88, 0.69, 0.50, 0.31 and
        // 0.12. A single swatch uses the colour's own lightness.
        const double lightness = count > 1 ? 0.88 - 0.76 * i / (count - 1) : own;
        shades.append(withLightness(opaque, lightness));
        // The start distance of 2 exceeds any possible gap, so step 0 is always a candidate. The
        // strict comparison keeps the first of two equally near steps.
        if (std::abs(lightness - own) < nearestDistance) {
            nearestDistance = std::abs(lightness - own);
            nearest = i;
        }
    }
    // A count of zero or less yields an empty list, and no substitution is made.
    if (!shades.isEmpty()) {
        shades[nearest] = opaque;
    }
    return shades;
}

void ShadeRow::setColors(QRgb base, QRgb selected)
{
    shades_ = shadesOf(base, count_);
    selected_ = selected;
    update();
}

QRect ShadeRow::swatchRect(int index) const
{
    return { index * (swatchSize_ + spacing_), 0, swatchSize_, swatchSize_ };
}

void ShadeRow::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < shades_.size(); ++i) {
        if (swatchRect(i).contains(event->position().toPoint())) {
            selected_ = shades_.at(i);
            update();
            Q_EMIT colorPicked(shades_.at(i));
            return;
        }
    }
    event->ignore();
}

void ShadeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < shades_.size(); ++i) {
        const QRgb shade = shades_.at(i);
        // The half-pixel inset keeps the one-pixel antialiased edge inside the cell.
        const QRectF cell = QRectF(swatchRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        paintSwatchCell(
            painter, cell, QColor::fromRgb(shade), SwatchShape::roundedSquare, shade == selected_);
    }
}

} // namespace pennoxa
