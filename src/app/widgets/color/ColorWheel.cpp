/*
 * Implements a hue-saturation disc widget. A press inside the disc starts a drag, and the press
 * and each later move pick the colour under the pointer and emit colorPicked. The static colorAt
 * and positionOf map a point to a full-value colour and a colour back to a point for any centre
 * and radius. The disc's gradients are rendered once into an image and kept until the device pixel
 * ratio changes. The marker is then painted over the image at the selected colour's position.
 */
#include "widgets/color/ColorWheel.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace pennoxa {

ColorWheel::ColorWheel(int diameter, QWidget* parent)
    : QWidget(parent)
    , diameter_(diameter)
{
    setObjectName(QStringLiteral("colorWheel"));
    // The fixed size is the diameter plus the inset on both sides, so the default 180 gives a 192
    // × 192 widget with room for the marker at the rim.
    setFixedSize(sizeHint());
    setCursor(Qt::CrossCursor);
}

QPointF ColorWheel::centre() const
{
    return { width() / 2.0, height() / 2.0 };
}

std::optional<QRgb> ColorWheel::colorAt(QPointF point, QPointF centre, double radius, bool clamp)
{
    const double dx = point.x() - centre.x();
    const double dy = centre.y() - point.y(); // y grows downwards on screen
    const double distance = std::hypot(dx, dy);
    if (distance > radius && !clamp) {
        return std::nullopt;
    }
    // atan2 returns -180..180 degrees, so negative angles are folded into 0..360. A point straight
    // below the centre gives -90 and then 270.
    double hue = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (hue < 0) {
        hue += 360.0;
    }
    // Saturation is the share of the radius, capped at 1 so clamped points beyond the rim give the
    // fully saturated rim colour. A zero radius gives saturation 0, which is white.
    const double saturation = radius > 0 ? qMin(distance / radius, 1.0) : 0.0;
    return QColor::fromHsvF(static_cast<float>(hue / 360.0), static_cast<float>(saturation), 1.0f).rgba();
}

QPointF ColorWheel::positionOf(QRgb color, QPointF centre, double radius)
{
    const QColor c = QColor::fromRgb(color).toHsv();
    // Achromatic colours report hue -1 and are treated as hue 0. Their saturation is 0 as well, so
    // they land at the centre either way.
    const double hue = c.hsvHueF() < 0 ? 0.0 : c.hsvHueF() * 2 * std::numbers::pi;
    const double distance = c.hsvSaturationF() * radius;
    // The sine term is subtracted because screen y grows downward. This mirrors colorAt, so a
    // full-value colour maps to a point that colorAt turns back into that colour.
    return { centre.x() + distance * std::cos(hue), centre.y() - distance * std::sin(hue) };
}

void ColorWheel::setSelectedColor(QRgb color)
{
    // Repaints only on a real change, so repeated syncs from the dialog cost nothing.
    if (selected_ != color) {
        selected_ = color;
        update();
    }
}

void ColorWheel::pick(QPointF point, bool clamp)
{
    const auto color = colorAt(point, centre(), radius(), clamp);
    if (color) {
        selected_ = *color;
        update();
        Q_EMIT colorPicked(*color);
    }
}

void ColorWheel::mousePressEvent(QMouseEvent* event)
{
    // Presses with other buttons, or outside the disc (the unclamped colorAt gives none), are
    // ignored and propagate to the parent widget.
    if (event->button() != Qt::LeftButton || !colorAt(event->position(), centre(), radius())) {
        event->ignore();
        return;
    }
    dragging_ = true;
    pick(event->position(), false);
}

void ColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        // Clamping while dragging lets the pointer leave the disc and still pick the rim colour in
        // that direction. Moves without a prior press inside the disc do nothing.
        pick(event->position(), true);
    }
}

void ColorWheel::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

void ColorWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = devicePixelRatioF();
    // The image is rebuilt only when it is missing or the widget now paints at a different pixel
    // ratio. The disc is drawn at physical pixel size so it stays sharp.
    if (disc_.isNull() || disc_.devicePixelRatio() != dpr) {
        const int pixels = qRound(diameter_ * dpr);
        disc_ = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        disc_.fill(Qt::transparent);
        QPainter p(&disc_);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(pixels / 2.0, pixels / 2.0);
        QConicalGradient hues(c, 0);
        for (int i = 0; i <= 6; ++i) {
            // There are seven stops, and i % 6 makes the last stop repeat hue 0 at position 1,
            // which closes the circle without a seam.
            hues.setColorAt(i / 6.0, QColor::fromHsvF(static_cast<float>(i % 6) / 6.0f, 1, 1));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(hues);
        p.drawEllipse(c, pixels / 2.0, pixels / 2.0);
        // Blending towards white in the middle is exactly the saturation axis at full value.
        QRadialGradient whites(c, pixels / 2.0);
        whites.setColorAt(0, Qt::white);
        whites.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(whites);
        p.drawEllipse(c, pixels / 2.0, pixels / 2.0);
        disc_.setDevicePixelRatio(dpr);
    }
    // The disc is drawn inset from the widget edge by the same margin sizeHint adds, so its centre
    // coincides with centre().
    painter.drawImage(QPointF(inset, inset), disc_);

    // The marker fills with the selected colour inside a white ring and a faint dark outer ring,
    // so it stays visible on light and saturated parts alike.
    const QPointF marker = positionOf(selected_, centre(), radius());
    painter.setBrush(QColor::fromRgb(selected_));
    painter.setPen(QPen(Qt::white, 2.5));
    painter.drawEllipse(marker, 7, 7);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawEllipse(marker, 8.5, 8.5);
}

} // namespace pennoxa
