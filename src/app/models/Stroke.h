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

// The points of a stroke, read-only: a view of the first size() points of a buffer that the
// strokes grown from one another share.
class StrokePoints {
public:
    StrokePoints() = default;
    StrokePoints(const DrawingPoint* data, qsizetype size)
        : data_(data)
        , size_(size)
    {
    }

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const DrawingPoint& operator[](qsizetype i) const { return data_[i]; }
    const DrawingPoint& front() const { return data_[0]; }
    const DrawingPoint& back() const { return data_[size_ - 1]; }
    const DrawingPoint* begin() const { return data_; }
    const DrawingPoint* end() const { return data_ + size_; }
    QList<DrawingPoint> toList() const { return QList<DrawingPoint>(begin(), end()); }

private:
    const DrawingPoint* data_ = nullptr;
    qsizetype size_ = 0;
};

enum class StrokeCap { butt, round, square };

// Eraser and hit tests use the same reach everywhere.
inline constexpr double hitTolerance = 30.0;

// One drawn stroke. Immutable: the history finds a stroke again by identity, so strokes are
// shared (StrokePtr) and never copied or replaced. A stroke grown point by point shares one
// append-only buffer with the strokes it grew from, each seeing only its own first points, so a
// new point never copies the ones before it. Growing appends on the calling thread: only a stroke
// in progress grows, and it becomes a stroke of its own when it ends.
class Stroke {
public:
    Stroke(QList<DrawingPoint> points, QRgb color, double strokeWidth, StrokeCap strokeCap, DrawingTool tool,
        std::optional<double> blurIntensity = std::nullopt);

    StrokePoints points() const { return StrokePoints(trace_->points.constData(), size_); }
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
    // The points before it are not copied and its boxes grow by the point instead of being measured
    // again, so a stroke being drawn costs the same per point however long it gets.
    Stroke withPointAdded(const DrawingPoint& point) const;

    // The points in runs of runLength segments: run r holds points r * runLength to
    // (r + 1) * runLength. Every complete run keeps the bounds of its points, so a search or a
    // clipped paint can skip a run far from where it looks; the last, shorter run has none.
    static constexpr qsizetype runLength = 16;
    qsizetype completeRuns() const { return size_ > 0 ? (size_ - 1) / runLength : 0; }
    const QRectF& runBounds(qsizetype run) const { return trace_->runBounds[run]; }

    void toJson(JsonWriter& writer) const;
    static Stroke fromJson(const rapidjson::Value& value);

private:
    static bool reaches(const QRectF& box, QPointF p)
    {
        return box.left() <= p.x() && p.x() <= box.right() && box.top() <= p.y() && p.y() <= box.bottom();
    }
    bool nearPolyline(QPointF p) const;

    // Shared by the strokes grown from one another; only ever appended to.
    struct Trace {
        QList<DrawingPoint> points;
        QList<QRectF> runBounds;
        void append(const DrawingPoint& point);
    };

    std::shared_ptr<Trace> trace_;
    qsizetype size_ = 0;
    QRgb color_;
    double strokeWidth_;
    StrokeCap strokeCap_;
    DrawingTool tool_;
    std::optional<double> blurIntensity_;
    QRectF bounds_;
    QRectF hitBounds_;
};

using StrokePtr = std::shared_ptr<const Stroke>;

} // namespace pennoxa
