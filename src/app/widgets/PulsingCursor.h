#pragma once

#include "widgets/Easing.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRgb>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <map>
#include <vector>

namespace pennoxa {

class FrameGate;
class RingDisplayFacility;

// The ring's pictures, made once per radius step and colour rather than on every frame: the soft
// halo, blurred, and the thin circle, which drawn live would be stroked and filled in pooled
// threads every frame.
class RingPictures {
public:
    struct Picture {
        QImage image;
        QPointF centre; // the ring's centre inside the picture
    };

    // The halo for the radius step nearest to radius, around centre.
    const Picture& glow(QRgb color, double radius);
    // The circle for that step, made at the device's pixel ratio for a centre at the given quarter
    // of a device pixel.
    const Picture& circle(QRgb color, double radius, QPointF centre, qreal ratio);
    int madeCount() const { return madeCount_; }

private:
    void useColor(QRgb color);

    QRgb color_ = 0;
    std::map<int, Picture> glows_;
    std::map<int, Picture> circles_;
    qreal ratio_ = 1.0;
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
    const RingPictures& ringPictures() const { return pictures_; }
    // With a display the ring is shown there, in a window of its own below the overlay, and this
    // widget paints nothing: neither a frame nor a pointer move repaints the overlay.
    void setDisplay(RingDisplayFacility* display);
    // Over an opaque backdrop (the whiteboard) a ring below the overlay would be hidden, so the
    // widget paints it itself meanwhile.
    void setOverOpaqueBackdrop(bool opaque);

    // The one-second cycle, advanced by the ring's own frame timer; tests seek it with
    // setCurrentTime.
    QVariantAnimation& animation() { return animation_; }
    bool isPulsing() const { return frameTimer_.isActive(); }
    // The times within a cycle, in milliseconds, at which the pulse paints a frame while at rest.
    static std::vector<int> pulseFrameTimes(const QEasingCurve& curve, int duration);
    const std::vector<int>& frameTimes() const { return frameTimes_; }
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
    void scheduleNextFrame();
    void showOnDisplay();
    void showOnDisplaySoon();
    void chooseDisplay();
    std::vector<QImage> makeDisplayFrames(qreal ratio);

    QPointF position_;
    QRgb color_ = 0xFFF44336;
    QEasingCurve curve_ = easeOutCurve();
    QVariantAnimation animation_;
    double paintedScale_ = 0.0;
    double paintedOpacity_ = 0.0;
    RingPictures pictures_;
    FrameGate* frameGate_ = nullptr;
    std::vector<int> frameTimes_;
    QTimer frameTimer_;
    QElapsedTimer sinceTick_;
    RingDisplayFacility* ownDisplay_ = nullptr;
    bool overOpaqueBackdrop_ = false;
    // The display in use: none over an opaque backdrop.
    RingDisplayFacility* display_ = nullptr;
    // What the display's frames were made for.
    QRgb displayColor_ = 0;
    qreal displayRatio_ = 0.0;
    // Moves reach the display at most once per display frame, like the canvas's repaints.
    QElapsedTimer sinceShown_;
    QTimer showTimer_;
};

} // namespace pennoxa
