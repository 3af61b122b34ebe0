#pragma once

#include "models/DrawingTool.h"
#include "models/Json.h"

#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <memory>
#include <optional>

namespace pennoxa {

// One sampled pointer position; timestamp in milliseconds since the Unix epoch.
struct DrawingPoint {
    QPointF position;
    qint64 timestamp = 0;

    void toJson(JsonWriter& writer) const;
    static DrawingPoint fromJson(const rapidjson::Value& value);
};

enum class StrokeCap { butt, round, square };

// Eraser and hit tests use the same reach everywhere.
inline constexpr double hitTolerance = 30.0;

// One drawn stroke. Immutable: the history finds a stroke again by identity, so strokes are
// shared (StrokePtr) and never copied or replaced.
class Stroke {
public:
    Stroke(QList<DrawingPoint> points, QRgb color, double strokeWidth, StrokeCap strokeCap, DrawingTool tool,
        std::optional<double> blurIntensity = std::nullopt);

    const QList<DrawingPoint>& points() const { return points_; }
    QRgb color() const { return color_; }
    double strokeWidth() const { return strokeWidth_; }
    StrokeCap strokeCap() const { return strokeCap_; }
    DrawingTool tool() const { return tool_; }
    std::optional<double> blurIntensity() const { return blurIntensity_; }

    // Bounding box of the sampled positions (not grown by the width); empty for no points.
    QRectF bounds() const { return bounds_; }
    // Every point that hitTest can hit lies inside this rectangle (edges included), so a search
    // may skip the stroke for any point outside it. A circle reaches beyond its two points.
    QRectF hitBounds() const { return hitBounds_; }
    // False only where hitTest is certainly false: a cheap first test for searches over many strokes.
    bool mayHit(QPointF p) const { return reaches(hitBounds_, p); }

    QPen paint() const;
    bool hitTest(QPointF point) const;

    // This stroke with one more point at its end, equal to one made with all the points at once.
    // Its boxes grow by the point instead of being measured again, so a stroke being drawn costs
    // the same per point however long it gets.
    Stroke withPointAdded(const DrawingPoint& point) const;

    void toJson(JsonWriter& writer) const;
    static Stroke fromJson(const rapidjson::Value& value);

private:
    static bool reaches(const QRectF& box, QPointF p)
    {
        return box.left() <= p.x() && p.x() <= box.right() && box.top() <= p.y() && p.y() <= box.bottom();
    }
    bool nearPolyline(QPointF p) const;

    QList<DrawingPoint> points_;
    QRgb color_;
    double strokeWidth_;
    StrokeCap strokeCap_;
    DrawingTool tool_;
    std::optional<double> blurIntensity_;
    QRectF bounds_;
    QRectF hitBounds_;
    // Reach of each run of segmentsPerRun segments, so a test skips whole runs far from the point.
    QList<QRectF> runReach_;
};

using StrokePtr = std::shared_ptr<const Stroke>;

} // namespace pennoxa
