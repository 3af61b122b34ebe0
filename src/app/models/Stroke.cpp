/*
 * Holds a drawn stroke: its points, its colour, width, cap and tool, and boxes cached at
 * construction. The boxes are bounds_, hitBounds_ (grown by hitTolerance) and runReach_, one box
 * per run of 16 segments. hitTest first rejects with mayHit, then tests by the tool's hit shape;
 * polylines skip any run whose box misses the point. withPointAdded copies the stroke and updates
 * these boxes for one extra point instead of measuring them all again. toJson and fromJson write
 * and read the points, colour, width, cap index, tool name and an optional blur intensity.
 */
#include "models/Stroke.h"

#include "models/Geometry.h"
#include "models/ToolTraits.h"

#include <algorithm>
#include <cmath>

namespace pennoxa {

// Each point becomes an object with keys "dx", "dy" and "ts"; fromJson reads the same three keys.
void DrawingPoint::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("dx");
    writer.Double(position.x());
    writer.Key("dy");
    writer.Double(position.y());
    writer.Key("ts");
    writer.Int64(timestamp);
    writer.EndObject();
}

DrawingPoint DrawingPoint::fromJson(const rapidjson::Value& value)
{
    json::requireObject(value, "point");
    return { QPointF(json::readDouble(value, "dx"), json::readDouble(value, "dy")),
        json::readInteger(value, "ts") };
}

namespace {

// Run r covers segments r*16 to r*16+15, which is points r*16 to r*16+16. Neighbouring runs share
// one point.
constexpr qsizetype segmentsPerRun = 16;

// Bounds of points[from] to points[to], both included.
QRectF boundsOf(const QList<DrawingPoint>& points, qsizetype from, qsizetype to)
{
    // Seeds the box with points[from], so from must be a valid index. If to is smaller than from,
    // the loop does not run and the box is that single point.
    double left = points[from].position.x();
    double right = left;
    double top = points[from].position.y();
    double bottom = top;
    for (qsizetype i = from + 1; i <= to; ++i) {
        const QPointF position = points[i].position;
        left = std::min(left, position.x());
        right = std::max(right, position.x());
        top = std::min(top, position.y());
        bottom = std::max(bottom, position.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF boundsOf(const QList<DrawingPoint>& points)
{
    // No points give a null QRectF, which reports itself as empty.
    return points.isEmpty() ? QRectF() : boundsOf(points, 0, points.size() - 1);
}

QRectF grownByTolerance(const QRectF& r)
{
    // Each side moves out by 30. For example, a 10×10 box becomes 70×70 around the same centre.
    return r.adjusted(-hitTolerance, -hitTolerance, hitTolerance, hitTolerance);
}

// Shapes are hit by their first and last point; the rest along their whole polyline.
bool hitsAlongPolyline(DrawingTool tool)
{
    return traitsOf(tool).hitShape == HitShape::polyline;
}

QList<QRectF> runReachOf(const QList<DrawingPoint>& points, DrawingTool tool)
{
    QList<QRectF> reach;
    const qsizetype segments = points.size() - 1;
    // A stroke of 16 or fewer segments keeps no run boxes, and nearPolyline then tests every
    // segment. An empty stroke gives -1 segments and also returns here.
    if (!hitsAlongPolyline(tool) || segments <= segmentsPerRun) {
        return reach;
    }
    // Rounds up. For example, 40 segments (41 points) give 3 runs: points 0–16, 16–32 and 32–40.
    reach.reserve((segments + segmentsPerRun - 1) / segmentsPerRun);
    for (qsizetype start = 0; start < segments; start += segmentsPerRun) {
        reach.append(grownByTolerance(boundsOf(points, start, std::min(start + segmentsPerRun, segments))));
    }
    return reach;
}

Qt::PenCapStyle qtCap(StrokeCap cap)
{
    // The round case and any value outside the enum both fall through to RoundCap.
    switch (cap) {
    case StrokeCap::butt:
        return Qt::FlatCap;
    case StrokeCap::square:
        return Qt::SquareCap;
    case StrokeCap::round:
        break;
    }
    return Qt::RoundCap;
}

bool nearEdgesOf(QPointF p, QPointF a, QPointF b)
{
    // Normalising lets a and b be any two opposite corners. Only points near the four sides hit,
    // not points in the interior.
    const QRectF r = QRectF(a, b).normalized();
    const QPointF topLeft = r.topLeft();
    const QPointF topRight(r.right(), r.top());
    const QPointF bottomLeft(r.left(), r.bottom());
    const QPointF bottomRight = r.bottomRight();
    return nearSegment(p, topLeft, topRight, hitTolerance)
        || nearSegment(p, bottomLeft, bottomRight, hitTolerance)
        || nearSegment(p, topLeft, bottomLeft, hitTolerance)
        || nearSegment(p, topRight, bottomRight, hitTolerance);
}

QRectF hitBoundsOf(const QList<DrawingPoint>& points, const QRectF& bounds, DrawingTool tool)
{
    if (points.isEmpty()) {
        return {};
    }
    QRectF reach = bounds;
    // A circle uses first and last as the ends of a diameter, so it can reach past the sampled
    // bounds. For example, (0,0) to (60,80) gives centre (30,40), radius 50 and the box
    // (-20,-10,100,100), which then grows to (-50,-40,160,160).
    if (traitsOf(tool).hitShape == HitShape::circle && points.size() > 1) {
        const QPointF first = points.front().position;
        const QPointF last = points.back().position;
        const QPointF centre = (first + last) / 2.0;
        const double radius = std::hypot(last.x() - first.x(), last.y() - first.y()) / 2.0;
        reach = QRectF(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
    }
    return grownByTolerance(reach);
}

// Inside the ellipse inscribed in r (an empty rectangle holds nothing).
bool insideEllipse(QPointF p, const QRectF& r)
{
    // A zero or negative half-axis means the ellipse holds nothing. hitTest relies on this when
    // its inner ellipse shrinks to nothing.
    const double rx = r.width() / 2.0;
    const double ry = r.height() / 2.0;
    if (rx <= 0.0 || ry <= 0.0) {
        return false;
    }
    const double dx = (p.x() - r.center().x()) / rx;
    const double dy = (p.y() - r.center().y()) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

// bounds_ is computed from points_, hitBounds_ from bounds_, and runReach_ from points_.
// Initialisers run in member declaration order, so these members must be declared in that order.
Stroke::Stroke(QList<DrawingPoint> points, QRgb color, double strokeWidth, StrokeCap strokeCap,
    DrawingTool tool, std::optional<double> blurIntensity)
    : points_(std::move(points))
    , color_(color)
    , strokeWidth_(strokeWidth)
    , strokeCap_(strokeCap)
    , tool_(tool)
    , blurIntensity_(blurIntensity)
    , bounds_(boundsOf(points_))
    , hitBounds_(hitBoundsOf(points_, bounds_, tool_))
    , runReach_(runReachOf(points_, tool_))
{
}

Stroke Stroke::withPointAdded(const DrawingPoint& point) const
{
    // Copies the stroke and then extends only what the new point changes.
    Stroke next(*this);
    next.points_.append(point);
    const QPointF p = point.position;
    // The new box is the old box widened to take in p. If this stroke had no points, the box is
    // just p.
    next.bounds_ = points_.isEmpty()
        ? QRectF(p, p)
        : QRectF(QPointF(std::min(bounds_.left(), p.x()), std::min(bounds_.top(), p.y())),
            QPointF(std::max(bounds_.right(), p.x()), std::max(bounds_.bottom(), p.y())));
    next.hitBounds_ = hitBoundsOf(next.points_, next.bounds_, tool_);
    const qsizetype segments = next.points_.size() - 1;
    if (!hitsAlongPolyline(tool_) || segments <= segmentsPerRun) {
        return next;
    }
    // At 17 segments the stroke first goes past one run, so both runs are measured from scratch.
    if (segments == segmentsPerRun + 1) {
        next.runReach_ = runReachOf(next.points_, tool_);
        return next;
    }
    // Only the run holding the new segment changes, or a new run begins with it.
    const qsizetype start = (segments - 1) / segmentsPerRun * segmentsPerRun;
    const QRectF reach = grownByTolerance(boundsOf(next.points_, start, segments));
    if (start == segments - 1) {
        next.runReach_.append(reach);
    } else {
        next.runReach_.last() = reach;
    }
    return next;
}

QPen Stroke::paint() const
{
    QPen pen;
    pen.setWidthF(strokeWidth_);
    pen.setJoinStyle(Qt::RoundJoin);
    // The highlighter ignores the stroke's alpha and cap. It always paints at 30% opacity with
    // square ends.
    if (tool_ == DrawingTool::highlighter) {
        QColor color = QColor::fromRgba(color_);
        color.setAlphaF(0.3f);
        pen.setColor(color);
        pen.setCapStyle(Qt::SquareCap);
    } else {
        pen.setColor(QColor::fromRgba(color_));
        pen.setCapStyle(qtCap(strokeCap_));
    }
    return pen;
}

bool Stroke::nearPolyline(QPointF p) const
{
    const qsizetype segments = points_.size() - 1;
    for (qsizetype start = 0; start < segments; start += segmentsPerRun) {
        // The run index is start/16. An empty runReach_ means the stroke is short, so no run is
        // skipped.
        if (!runReach_.isEmpty() && !reaches(runReach_[start / segmentsPerRun], p)) {
            continue;
        }
        const qsizetype end = std::min(start + segmentsPerRun, segments);
        for (qsizetype i = start; i < end; ++i) {
            // Stops at the first segment within hitTolerance of p.
            if (nearSegment(p, points_[i].position, points_[i + 1].position, hitTolerance)) {
                return true;
            }
        }
    }
    return false;
}

bool Stroke::hitTest(QPointF p) const
{
    // mayHit guarantees no hit outside hitBounds_, so this early exit never changes the answer.
    if (points_.isEmpty() || !mayHit(p)) {
        return false;
    }
    const QPointF first = points_.front().position;
    // A single point hits within a radius of 30, measured as strictly less than.
    if (points_.size() == 1) {
        return std::hypot(p.x() - first.x(), p.y() - first.y()) < hitTolerance;
    }
    const QPointF last = points_.back().position;
    switch (traitsOf(tool_).hitShape) {
    case HitShape::segment:
        return nearSegment(p, first, last, hitTolerance);
    case HitShape::rectangleEdges:
        return nearEdgesOf(p, first, last);
    case HitShape::circle: {
        const QPointF centre = (first + last) / 2.0;
        const double radius = std::hypot(last.x() - first.x(), last.y() - first.y()) / 2.0;
        // Hits a ring of total width 60 around the circle through first and last.
        return std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius) < hitTolerance;
    }
    case HitShape::ellipse: {
        const QRectF r = QRectF(first, last).normalized();
        // The ring is 15 on each side of the outline, narrower than the other shapes. For example,
        // a 100×60 box tests inside 130×90 but not inside 70×30. A side shorter than 30 leaves the
        // inner ellipse empty, so the whole outer ellipse hits.
        const double band = hitTolerance / 2.0;
        return insideEllipse(p, r.adjusted(-band, -band, band, band))
            && !insideEllipse(p, r.adjusted(band, band, -band, -band));
    }
    case HitShape::polyline:
        return nearPolyline(p);
    }
    return false;
}

void Stroke::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("points");
    writer.StartArray();
    for (const auto& point : points_) {
        point.toJson(writer);
    }
    writer.EndArray();
    writer.Key("color");
    // color is written as an unsigned 32-bit number; fromJson accepts the same range.
    writer.Uint(color_);
    writer.Key("strokeWidth");
    writer.Double(strokeWidth_);
    writer.Key("strokeCap");
    // The cap is written as its enum index: butt 0, round 1, square 2.
    writer.Int(static_cast<int>(strokeCap_));
    writer.Key("tool");
    json::writeString(writer, toolName(tool_));
    // blurIntensity is written only when set, so fromJson treats a missing key as none.
    if (blurIntensity_) {
        writer.Key("blurIntensity");
        writer.Double(*blurIntensity_);
    }
    writer.EndObject();
}

Stroke Stroke::fromJson(const rapidjson::Value& value)
{
    json::requireObject(value, "stroke");
    const auto& pointsValue = json::member(value, "points");
    if (!pointsValue.IsArray()) {
        throw JsonError("\"points\" is not an array");
    }
    QList<DrawingPoint> points;
    points.reserve(static_cast<qsizetype>(pointsValue.Size()));
    for (const auto& point : pointsValue.GetArray()) {
        points.append(DrawingPoint::fromJson(point));
    }
    const qint64 color = json::readInteger(value, "color");
    // QRgb is 32 bits, so a value outside 0 to 0xFFFFFFFF is rejected rather than truncated.
    if (color < 0 || color > 0xFFFFFFFFLL) {
        throw JsonError("\"color\" is not a 32-bit colour");
    }
    const qint64 cap = json::readInteger(value, "strokeCap");
    // 0 to 2 match the enum's declared order, which makes the cast below valid.
    if (cap < 0 || cap > 2) {
        throw JsonError("\"strokeCap\" is not 0, 1 or 2");
    }
    // A tool that is missing, not a name or unknown here still leaves the stroke drawable.
    const bool named = json::hasValue(value, "tool") && json::member(value, "tool").IsString();
    const DrawingTool tool = named
        ? toolFromName(json::readString(value, "tool")).value_or(DrawingTool::freehand)
        : DrawingTool::freehand;
    std::optional<double> blurIntensity;
    if (json::hasValue(value, "blurIntensity")) {
        blurIntensity = json::readDouble(value, "blurIntensity");
    }
    // strokeWidth is read as stored, without clamping.
    return Stroke(std::move(points), static_cast<QRgb>(color), json::readDouble(value, "strokeWidth"),
        static_cast<StrokeCap>(cap), tool, blurIntensity);
}

} // namespace pennoxa
