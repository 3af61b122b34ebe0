#pragma once

#include "widgets/Easing.h"

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace pennoxa {

// A ring in the drawing colour that grows and fades once a second at the pointer, so an audience
// can follow it. Covers its parent and takes no pointer events; only the ring's area is repainted.
class PulsingCursor : public QWidget {
    Q_OBJECT

public:
    explicit PulsingCursor(QWidget* parent = nullptr);

    void setPosition(QPointF position);
    void setColor(QRgb color);
    QPointF position() const { return position_; }

    // The running one-second cycle; tests seek it with setCurrentTime.
    QVariantAnimation& animation() { return animation_; }
    double scale() const;
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF ringArea(QPointF centre) const;
    double eased() const;

    QPointF position_;
    QRgb color_ = 0xFFF44336;
    QEasingCurve curve_ = easeOutCurve();
    QVariantAnimation animation_;
    double paintedScale_ = 0.0;
    double paintedOpacity_ = 0.0;
};

} // namespace pennoxa
