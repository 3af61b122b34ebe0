#pragma once

#include "models/Stroke.h"
#include "platform/Clock.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace pennoxa {

// Draws strokes: the committed ones, the fading laser trails, then the stroke in progress. Keeps
// nothing between paints. Where the painter is clipped, only the parts of a path that can reach the
// clip are built, so a small repaint of a long stroke stays cheap.
class DrawingPainter {
public:
    DrawingPainter(QList<StrokePtr> strokes, QList<StrokePtr> laserStrokes,
        std::optional<Stroke> currentStroke, quint64 version, Clock clock = systemClock());

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const DrawingPainter& old) const { return old.version_ != version_; }

    // How far a stroke's pixels can reach beyond its sampled points.
    static double inkMargin(const Stroke& stroke);
    // The area a stroke's pixels can cover.
    static QRectF inkBounds(const Stroke& stroke);

    static constexpr double laserFadeMs = 1500.0;

private:
    void drawStroke(QPainter& painter, const Stroke& stroke) const;
    void drawFreehand(QPainter& painter, const Stroke& stroke) const;
    void drawLine(QPainter& painter, const Stroke& stroke) const;
    void drawRectangle(QPainter& painter, const Stroke& stroke) const;
    void drawCircle(QPainter& painter, const Stroke& stroke) const;
    void drawEllipse(QPainter& painter, const Stroke& stroke) const;
    void drawArrow(QPainter& painter, const Stroke& stroke) const;
    void drawLaserTrail(QPainter& painter, const Stroke& stroke) const;
    static DrawingPoint interp(const DrawingPoint& p, const DrawingPoint& q, double t);

    QList<StrokePtr> strokes_;
    QList<StrokePtr> laserStrokes_;
    std::optional<Stroke> currentStroke_;
    quint64 version_;
    Clock clock_;
};

} // namespace pennoxa
