#include "widgets/PulsingCursor.h"

#include "widgets/Easing.h"
#include "widgets/GaussianBlur.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace pennoxa {

namespace {

constexpr double baseRadius = 16.0;
constexpr double ringWidth = 2.5;
constexpr double glowWidth = 6.0;
constexpr double glowSigma = 4.0;
// Largest reach of the glow beyond the ring's radius: half its width plus three sigmas.
constexpr double glowReach = glowWidth / 2.0 + 3.0 * glowSigma + 2.0;

// One frame of the ring: a thin circle, with a soft blurred halo drawn over it.
class PulsingRingPainter {
public:
    PulsingRingPainter(QPointF centre, QRgb color, double scale, double opacity)
        : centre_(centre)
        , color_(color)
        , scale_(scale)
        , opacity_(opacity)
    {
    }

    void paint(QPainter& painter) const
    {
        const double radius = baseRadius * scale_;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(opacity_), ringWidth));
        painter.drawEllipse(centre_, radius, radius);
        painter.drawImage(
            QPointF(centre_.x() - radius - glowReach, centre_.y() - radius - glowReach), glow(radius));
        painter.restore();
    }

    bool shouldRepaint(const PulsingRingPainter& old) const
    {
        return old.centre_ != centre_ || old.color_ != color_ || old.scale_ != scale_
            || old.opacity_ != opacity_;
    }

private:
    QColor withOpacity(double opacity) const
    {
        QColor c = QColor::fromRgba(color_);
        c.setAlphaF(static_cast<float>(opacity));
        return c;
    }

    QImage glow(double radius) const
    {
        const int side = static_cast<int>(std::ceil(2.0 * (radius + glowReach)));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(0.3 * opacity_), glowWidth));
        painter.drawEllipse(QPointF(radius + glowReach, radius + glowReach), radius, radius);
        painter.end();
        return gaussianBlurred(image, glowSigma);
    }

    QPointF centre_;
    QRgb color_;
    double scale_;
    double opacity_;
};

} // namespace

PulsingCursor::PulsingCursor(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(1000);
    animation_.setLoopCount(-1);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] {
        const PulsingRingPainter next(position_, color_, scale(), opacity());
        const PulsingRingPainter shown(position_, color_, paintedScale_, paintedOpacity_);
        if (next.shouldRepaint(shown)) {
            update(ringArea(position_).toAlignedRect());
        }
    });
    animation_.start();
}

double PulsingCursor::eased() const
{
    return curve_.valueForProgress(animation_.currentValue().toDouble());
}

double PulsingCursor::scale() const
{
    return 0.5 + eased();
}

double PulsingCursor::opacity() const
{
    return 0.6 * (1.0 - eased());
}

void PulsingCursor::setPosition(QPointF position)
{
    if (position == position_) {
        return;
    }
    update(ringArea(position_).toAlignedRect());
    position_ = position;
    update(ringArea(position_).toAlignedRect());
}

void PulsingCursor::setColor(QRgb color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    update(ringArea(position_).toAlignedRect());
}

QRectF PulsingCursor::ringArea(QPointF centre) const
{
    const double reach = baseRadius * 1.5 + glowReach;
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
}

void PulsingCursor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintedScale_ = scale();
    paintedOpacity_ = opacity();
    PulsingRingPainter(position_, color_, paintedScale_, paintedOpacity_).paint(painter);
}

} // namespace pennoxa
