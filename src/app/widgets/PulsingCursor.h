#pragma once

#include "widgets/Easing.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRgb>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <map>

namespace pennoxa {

class FrameGate;

// The ring's soft halo, blurred once per radius step and colour rather than on every frame.
class GlowPictures {
public:
    struct Picture {
        QImage image;
        double centre = 0; // offset of the ring's centre from the picture's top-left, both ways
    };

    // The picture for the radius step nearest to radius, made on first use.
    const Picture& at(QRgb color, double radius);
    int madeCount() const { return madeCount_; }

private:
    QRgb color_ = 0;
    std::map<int, Picture> pictures_;
    int madeCount_ = 0;
};

// A ring in the drawing colour that grows and fades once a second at the pointer, so an audience
// can follow it. Covers its parent and takes no pointer events; only the ring's area is repainted.
class PulsingCursor : public QWidget {
    Q_OBJECT

public:
    explicit PulsingCursor(QWidget* parent = nullptr);

    void setPosition(QPointF position);
    void setColor(QRgb color);
    QPointF position() const { return position_; }
    // Repaints then go out at most once per display frame, together with the other layers'.
    void setFrameGate(FrameGate* gate) { frameGate_ = gate; }
    const GlowPictures& glowPictures() const { return glows_; }

    // The one-second cycle, advanced by the ring's own frame timer; tests seek it with
    // setCurrentTime.
    QVariantAnimation& animation() { return animation_; }
    bool isPulsing() const { return frameTimer_.isActive(); }
    double scale() const;
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The pulse only runs while the ring is on screen, so an idle overlay never ticks.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRectF ringArea(QPointF centre) const;
    void requestRepaint(const QRegion& region);
    double eased() const;

    QPointF position_;
    QRgb color_ = 0xFFF44336;
    QEasingCurve curve_ = easeOutCurve();
    QVariantAnimation animation_;
    double paintedScale_ = 0.0;
    double paintedOpacity_ = 0.0;
    GlowPictures glows_;
    FrameGate* frameGate_ = nullptr;
    QTimer frameTimer_;
    QElapsedTimer sinceTick_;
};

} // namespace pennoxa
