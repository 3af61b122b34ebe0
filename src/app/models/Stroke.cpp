#include "models/Stroke.h"

#include "models/Geometry.h"

#include <algorithm>
#include <cmath>

namespace pennoxa {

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

QRectF boundsOf(const QList<DrawingPoint>& points)
{
    if (points.isEmpty()) {
        return {};
    }
    double left = points.front().position.x();
    double right = left;
    double top = points.front().position.y();
    double bottom = top;
    for (const auto& point : points) {
        left = std::min(left, point.position.x());
        right = std::max(right, point.position.x());
        top = std::min(top, point.position.y());
        bottom = std::max(bottom, point.position.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

Qt::PenCapStyle qtCap(StrokeCap cap)
{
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
    const QRectF r = QRectF(a, b).normalized();
    const QPointF topLeft = r.topLeft();
    const QPointF topRight(r.right(), r.top());
    const QPointF bottomLeft(r.left(), r.bottom());
    const QPointF bottomRight = r.bottomRight();
    return distToSegment(p, topLeft, topRight) < hitTolerance
        || distToSegment(p, bottomLeft, bottomRight) < hitTolerance
        || distToSegment(p, topLeft, bottomLeft) < hitTolerance
        || distToSegment(p, topRight, bottomRight) < hitTolerance;
}

QRectF hitBoundsOf(const QList<DrawingPoint>& points, const QRectF& bounds, DrawingTool tool)
{
    if (points.isEmpty()) {
        return {};
    }
    QRectF reach = bounds;
    if (tool == DrawingTool::circle && points.size() > 1) {
        const QPointF first = points.front().position;
        const QPointF last = points.back().position;
        const QPointF centre = (first + last) / 2.0;
        const double radius = std::hypot(last.x() - first.x(), last.y() - first.y()) / 2.0;
        reach = QRectF(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
    }
    return reach.adjusted(-hitTolerance, -hitTolerance, hitTolerance, hitTolerance);
}

// Inside the ellipse inscribed in r (an empty rectangle holds nothing).
bool insideEllipse(QPointF p, const QRectF& r)
{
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
{
}

QPen Stroke::paint() const
{
    QPen pen;
    pen.setWidthF(strokeWidth_);
    pen.setJoinStyle(Qt::RoundJoin);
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

bool Stroke::hitTest(QPointF p) const
{
    if (points_.isEmpty()) {
        return false;
    }
    const QPointF first = points_.front().position;
    if (points_.size() == 1) {
        return std::hypot(p.x() - first.x(), p.y() - first.y()) < hitTolerance;
    }
    const QPointF last = points_.back().position;
    switch (tool_) {
    case DrawingTool::line:
    case DrawingTool::arrow:
        return distToSegment(p, first, last) < hitTolerance;
    case DrawingTool::rectangle:
    case DrawingTool::blur:
        return nearEdgesOf(p, first, last);
    case DrawingTool::circle: {
        const QPointF centre = (first + last) / 2.0;
        const double radius = std::hypot(last.x() - first.x(), last.y() - first.y()) / 2.0;
        return std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius) < hitTolerance;
    }
    case DrawingTool::ellipse: {
        const QRectF r = QRectF(first, last).normalized();
        const double band = hitTolerance / 2.0;
        return insideEllipse(p, r.adjusted(-band, -band, band, band))
            && !insideEllipse(p, r.adjusted(band, band, -band, -band));
    }
    default:
        for (qsizetype i = 1; i < points_.size(); ++i) {
            if (distToSegment(p, points_[i - 1].position, points_[i].position) < hitTolerance) {
                return true;
            }
        }
        return false;
    }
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
    writer.Uint(color_);
    writer.Key("strokeWidth");
    writer.Double(strokeWidth_);
    writer.Key("strokeCap");
    writer.Int(static_cast<int>(strokeCap_));
    writer.Key("tool");
    json::writeString(writer, toolName(tool_));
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
    if (color < 0 || color > 0xFFFFFFFFLL) {
        throw JsonError("\"color\" is not a 32-bit colour");
    }
    const qint64 cap = json::readInteger(value, "strokeCap");
    if (cap < 0 || cap > 2) {
        throw JsonError("\"strokeCap\" is not 0, 1 or 2");
    }
    const auto tool = toolFromName(json::readString(value, "tool")).value_or(DrawingTool::freehand);
    std::optional<double> blurIntensity;
    if (json::hasValue(value, "blurIntensity")) {
        blurIntensity = json::readDouble(value, "blurIntensity");
    }
    return Stroke(std::move(points), static_cast<QRgb>(color), json::readDouble(value, "strokeWidth"),
        static_cast<StrokeCap>(cap), tool, blurIntensity);
}

} // namespace pennoxa
