/*
 * Paints a fixed snapshot of strokes: the committed ones first, then the laser strokes, then the
 * stroke in progress, so later ones lie on top. Each stroke's tool picks its ink, and that ink
 * picks a drawer. A stroke whose padded bounds miss the painter's clip is skipped, and a one-point
 * stroke becomes a dot. Freehand ink first tries the coverage painter; otherwise it builds a
 * midpoint quadratic path from only the pieces near the clip. Laser trails fade with their age,
 * read from the clock, and are smoothed and painted as tapered segments.
 */
#include "widgets/DrawingPainter.h"

#include "models/ToolTraits.h"
#include "widgets/FreehandCoverage.h"
#include "widgets/FreehandPieces.h"
#include "widgets/TrailSegments.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pennoxa {

namespace {

// Kept as written: the arrow head is aimed with this value, not with full-precision pi.
constexpr double arrowTurn = 3.14159;
// Angle in radians between the arrow shaft and each side of the head.
constexpr double arrowHalfAngle = 0.45;

// The clip in the painter's coordinates, or nothing when the whole stroke is wanted.
std::optional<QRectF> clipOf(const QPainter& painter)
{
    if (!painter.hasClipping()) {
        return std::nullopt;
    }
    return painter.clipBoundingRect();
}

bool reaches(const std::optional<QRectF>& clip, const QRectF& area)
{
    // No clip means every area counts as reached.
    return !clip || clip->intersects(area);
}

QRectF spanOf(QPointF a, QPointF b, QPointF c, double margin)
{
    // Bounding box of up to three points, grown by the margin; a straight line passes its end
    // point twice.
    const double left = std::min({ a.x(), b.x(), c.x() });
    const double right = std::max({ a.x(), b.x(), c.x() });
    const double top = std::min({ a.y(), b.y(), c.y() });
    const double bottom = std::max({ a.y(), b.y(), c.y() });
    return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-margin, -margin, margin, margin);
}

QPointF midpoint(QPointF a, QPointF b)
{
    return (a + b) / 2.0;
}

void fillDot(QPainter& painter, QPointF centre, double radius, const QColor& color)
{
    // The painter state is saved and restored, so the caller's pen and brush survive the dot.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void strokeWith(QPainter& painter, const QPen& pen)
{
    painter.setPen(pen);
    // No brush, so rectangles, circles and ellipses are drawn as outlines only.
    painter.setBrush(Qt::NoBrush);
}

} // namespace

DrawingPainter::DrawingPainter(QList<StrokePtr> strokes, QList<StrokePtr> laserStrokes,
    std::optional<Stroke> currentStroke, quint64 version, Clock clock)
    : strokes_(std::move(strokes))
    , laserStrokes_(std::move(laserStrokes))
    , currentStroke_(std::move(currentStroke))
    , version_(version)
    , clock_(std::move(clock))
{
}

void DrawingPainter::paint(QPainter& painter, QSizeF) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& stroke : strokes_) {
        drawStroke(painter, *stroke);
    }
    for (const auto& stroke : laserStrokes_) {
        drawStroke(painter, *stroke);
    }
    if (currentStroke_) {
        drawStroke(painter, *currentStroke_);
    }
    painter.restore();
}

double DrawingPainter::inkMargin(const Stroke& stroke)
{
    const double w = stroke.strokeWidth();
    // Square caps reach half a width diagonally; arrow heads reach three widths from the tip.
    const double reach = traitsOf(stroke.tool()).ink == StrokeInk::arrow ? 3.0 * w : w / 2.0 * std::sqrt(2.0);
    return reach + 2.0;
}

QRectF DrawingPainter::inkBounds(const Stroke& stroke)
{
    if (stroke.points().isEmpty()) {
        // A stroke without points has an empty rectangle as its bounds.
        return {};
    }
    const double m = inkMargin(stroke);
    return stroke.bounds().adjusted(-m, -m, m, m);
}

void DrawingPainter::drawStroke(QPainter& painter, const Stroke& stroke) const
{
    const auto& points = stroke.points();
    if (points.isEmpty()) {
        return;
    }
    const StrokeInk ink = traitsOf(stroke.tool()).ink;
    // Laser trails are handled before the clip test because their drawer does its own.
    if (ink == StrokeInk::laserTrail) {
        drawLaserTrail(painter, stroke);
        return;
    }
    if (ink == StrokeInk::none) {
        return;
    }
    if (!reaches(clipOf(painter), inkBounds(stroke))) {
        return;
    }
    // Any inked stroke with a single point becomes a filled dot of the stroke's width; dot-only
    // ink with more points draws nothing.
    if (points.size() == 1) {
        fillDot(painter, points.front().position, stroke.strokeWidth() / 2.0, stroke.paint().color());
        return;
    }
    switch (ink) {
    case StrokeInk::freehand:
        drawFreehand(painter, stroke);
        break;
    case StrokeInk::line:
        drawLine(painter, stroke);
        break;
    case StrokeInk::rectangle:
        drawRectangle(painter, stroke);
        break;
    case StrokeInk::circle:
        drawCircle(painter, stroke);
        break;
    case StrokeInk::ellipse:
        drawEllipse(painter, stroke);
        break;
    case StrokeInk::arrow:
        drawArrow(painter, stroke);
        break;
    case StrokeInk::none:
    case StrokeInk::dotOnly:
    case StrokeInk::laserTrail:
        break;
    }
}

void DrawingPainter::drawFreehand(QPainter& painter, const Stroke& stroke) const
{
    // A true result means the coverage painter already drew the stroke.
    if (paintFreehandCoverage(painter, stroke)) {
        return;
    }
    const auto& pts = stroke.points();
    const qsizetype n = pts.size();
    const auto clip = clipOf(painter);
    const double margin = inkMargin(stroke);
    auto at = [&pts](qsizetype i) { return pts[i].position; };

    QPainterPath path;
    // Each piece is added only when it can reach the clip; a skipped piece starts a new subpath.
    bool open = false;
    QPointF pathEnd;
    auto addLine = [&](QPointF from, QPointF to) {
        if (!reaches(clip, spanOf(from, to, to, margin))) {
            open = false;
            return;
        }
        // A new subpath starts only when this piece does not begin where the last one ended, so
        // adjacent pieces join into one path.
        if (!open || pathEnd != from) {
            path.moveTo(from);
        }
        path.lineTo(to);
        pathEnd = to;
        open = true;
    };
    const std::vector<PieceRange> pieces = freehandPiecesNear(stroke, clip, margin);
    for (const PieceRange& range : pieces) {
        open = false;
        for (qsizetype i = range.first; i <= range.last; ++i) {
            // Each inner point i is a control point from the midpoint before it to the midpoint
            // after it, and the first curve starts at point 0. Example with p0 to p3: p0 to
            // mid(p1,p2) around p1, then to mid(p2,p3) around p2, then a straight line to p3.
            const QPointF start = i == 1 ? at(0) : midpoint(at(i - 1), at(i));
            const QPointF control = at(i);
            const QPointF end = midpoint(at(i), at(i + 1));
            if (!reaches(clip, spanOf(start, control, end, margin))) {
                open = false;
                continue;
            }
            if (!open || pathEnd != start) {
                path.moveTo(start);
            }
            path.quadTo(control, end);
            pathEnd = end;
            open = true;
        }
    }
    // Unless the last curve drawn reached index n − 2, the closing line starts its own subpath.
    if (pieces.empty() || pieces.back().last != n - 2) {
        open = false;
    }
    // With two points there are no curves, so this is the whole stroke, a line from p0 to p1.
    addLine(n == 2 ? at(0) : midpoint(at(n - 2), at(n - 1)), at(n - 1));
    if (path.isEmpty()) {
        return;
    }
    strokeWith(painter, stroke.paint());
    painter.drawPath(path);
}

void DrawingPainter::drawLine(QPainter& painter, const Stroke& stroke) const
{
    strokeWith(painter, stroke.paint());
    painter.drawLine(QLineF(stroke.points().front().position, stroke.points().back().position));
}

void DrawingPainter::drawRectangle(QPainter& painter, const Stroke& stroke) const
{
    strokeWith(painter, stroke.paint());
    painter.drawRect(QRectF(stroke.points().front().position, stroke.points().back().position).normalized());
}

void DrawingPainter::drawCircle(QPainter& painter, const Stroke& stroke) const
{
    const QPointF a = stroke.points().front().position;
    const QPointF b = stroke.points().back().position;
    // The first and last points are the ends of a diameter. Example: (0,0) and (6,8) give radius 5
    // centred at (3,4).
    const double radius = std::hypot(b.x() - a.x(), b.y() - a.y()) / 2.0;
    strokeWith(painter, stroke.paint());
    painter.drawEllipse(midpoint(a, b), radius, radius);
}

void DrawingPainter::drawEllipse(QPainter& painter, const Stroke& stroke) const
{
    strokeWith(painter, stroke.paint());
    painter.drawEllipse(
        QRectF(stroke.points().front().position, stroke.points().back().position).normalized());
}

void DrawingPainter::drawArrow(QPainter& painter, const Stroke& stroke) const
{
    const QPointF tail = stroke.points().front().position;
    const QPointF tip = stroke.points().back().position;
    const double w = stroke.strokeWidth();
    // Adding about pi turns the tail-to-tip direction around, so theta points from the tip back
    // along the shaft.
    const double theta = std::atan2(tip.y() - tail.y(), tip.x() - tail.x()) + arrowTurn;
    const double headLength = 3.0 * w;
    const QPointF corner1
        = tip + headLength * QPointF(std::cos(theta - arrowHalfAngle), std::sin(theta - arrowHalfAngle));
    const QPointF corner2
        = tip + headLength * QPointF(std::cos(theta + arrowHalfAngle), std::sin(theta + arrowHalfAngle));
    // The shaft stops short of the tip so its cap stays inside the head.
    const QPointF shaftEnd = tip + 0.6 * headLength * QPointF(std::cos(theta), std::sin(theta));

    const QPen pen = stroke.paint();
    strokeWith(painter, pen);
    painter.drawLine(QLineF(tail, shaftEnd));

    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(corner1);
    head.lineTo(corner2);
    head.closeSubpath();
    // The head is filled with the pen's colour, not stroked, so its edges follow the corners
    // exactly.
    painter.fillPath(head, pen.color());
}

DrawingPoint DrawingPainter::interp(const DrawingPoint& p, const DrawingPoint& q, double t)
{
    const QPointF position = p.position + t * (q.position - p.position);
    // Position and timestamp are both interpolated linearly at t, and the timestamp is rounded to
    // whole milliseconds.
    const double ms = static_cast<double>(p.timestamp) * (1.0 - t) + static_cast<double>(q.timestamp) * t;
    return { position, static_cast<qint64>(std::llround(ms)) };
}

void DrawingPainter::drawLaserTrail(QPainter& painter, const Stroke& stroke) const
{
    const auto& points = stroke.points();
    if (points.isEmpty()) {
        return;
    }
    const qint64 now = clock_();
    const double w = stroke.strokeWidth();
    const QColor color = QColor::fromRgba(stroke.color());
    auto ageOf = [now](const DrawingPoint& p) { return now - p.timestamp; };
    // Life runs from 1 for a new point down to 0 at laserFadeMs and is clamped to that range.
    auto lifeOf = [](double age) { return std::clamp(1.0 - age / laserFadeMs, 0.0, 1.0); };
    auto withAlpha = [&color](double factor) {
        QColor c = color;
        c.setAlphaF(static_cast<float>(color.alphaF() * factor));
        return c;
    };
    const auto clip = clipOf(painter);
    if (!reaches(clip, inkBounds(stroke))) {
        return;
    }

    if (points.size() == 1) {
        const qint64 age = ageOf(points.front());
        // A lone point is drawn only while it has not fully faded.
        if (age <= laserFadeMs) {
            fillDot(painter, points.front().position, w / 2.0, withAlpha(lifeOf(static_cast<double>(age))));
        }
        return;
    }

    QList<DrawingPoint> trail = points.toList();
    if (trail.size() >= 3) {
        // Two passes of Chaikin corner cutting: each segment is replaced by its quarter and
        // three-quarter points, and both ends are kept. n points become 2n, so 3 points become 6
        // and then 12.
        for (int pass = 0; pass < 2; ++pass) {
            QList<DrawingPoint> cut;
            cut.reserve(trail.size() * 2);
            cut.append(trail.front());
            for (qsizetype i = 0; i + 1 < trail.size(); ++i) {
                cut.append(interp(trail[i], trail[i + 1], 0.25));
                cut.append(interp(trail[i], trail[i + 1], 0.75));
            }
            cut.append(trail.back());
            trail = std::move(cut);
        }
    }

    std::vector<TrailSegment> segments;
    segments.reserve(static_cast<size_t>(trail.size()));
    for (qsizetype i = 0; i + 1 < trail.size(); ++i) {
        const DrawingPoint& r = trail[i];
        const DrawingPoint& s = trail[i + 1];
        // A segment's age is the mean of its two ends' ages.
        const double age = static_cast<double>(ageOf(r) + ageOf(s)) / 2.0;
        if (age > laserFadeMs) {
            continue;
        }
        const double life = lifeOf(age);
        // Opacity stays full until life drops below 0.2 and then falls linearly; at life 0.1 it is
        // 0.5.
        const double opacity = life < 0.2 ? 5.0 * life : 1.0;
        // The width works out to the stroke width times life, so the trail narrows as it ages.
        const double width = (w / 2.0) * life * 2.0;
        // Zero opacity or width leaves nothing to see (and a zero-width Qt pen would be a hairline).
        if (opacity <= 0.0 || width <= 0.0) {
            continue;
        }
        // Each segment carries its half-width as a radius, and its index in the smoothed trail.
        segments.push_back({ r.position, s.position, width / 2.0, withAlpha(opacity).rgba(), i });
    }
    paintTrailSegments(painter, segments, clip);
    // The tip dot uses the last original point, so the newest end stays round and full width until
    // it fades.
    const qint64 tipAge = ageOf(points.back());
    if (tipAge <= laserFadeMs) {
        fillDot(painter, points.back().position, w / 2.0, withAlpha(lifeOf(static_cast<double>(tipAge))));
    }
}

} // namespace pennoxa
