/*
 * Draws a trail of round-capped segments by grouping consecutive segments into pieces and filling
 * each piece as one convex quad. mergeRuns groups greedily in vector order. paintTrailSegments
 * then gives each piece one colour, extends it slightly into joined neighbours, and adds round
 * caps as polygon discs at open ends and at bends sharp enough to leave a notch. Filler does the
 * filling, skipping shapes whose bounds miss the clip and changing the brush only when the colour
 * changes. The pen is set to none and the painter state is restored afterwards.
 */
#include "widgets/TrailSegments.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pennoxa {

namespace {

// How far merged pieces may stray from the segments they replace, in pixels.
constexpr double flatness = 0.1;
// Neighbouring pieces overlap by this much so anti-aliased seams between them do not show.
constexpr double overlap = 0.75;
// A piece covers at most 32 segments, which bounds the straightness check that rescans the run at
// each step.
constexpr qsizetype maxRun = 32;

double length(QPointF v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

// A fading trail changes its alpha by a level or two per segment; runs whose alphas stay within
// this many levels of each other are filled with their middle alpha (under 1 % off).
constexpr int alphaTolerance = 4;

bool closeColors(QRgb a, QRgb b)
{
    // RGB must match exactly and alpha may differ by up to four, so 200 and 204 are close but 200
    // and 205 are not.
    return (a & RGB_MASK) == (b & RGB_MASK) && std::abs(qAlpha(a) - qAlpha(b)) <= alphaTolerance;
}

QRgb middleColor(QRgb a, QRgb b)
{
    // Keeps a's RGB and averages the alphas, rounding up: 200 and 203 give 202.
    return (a & RGB_MASK) | (static_cast<QRgb>((qAlpha(a) + qAlpha(b) + 1) / 2) << 24);
}

double distanceToLine(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len = length(d);
    if (len == 0.0) {
        return length(p - a);
    }
    // Perpendicular distance to the infinite line through a and b, from the cross product over the
    // length. For example, p (1, 1), a (0, 0) and b (2, 0) give 1. A degenerate line falls back to
    // the distance to a.
    return std::abs(d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x())) / len;
}

bool joined(const TrailSegment& previous, const TrailSegment& next)
{
    // Only indices decide whether two segments connect; their points are not compared.
    return next.index == previous.index + 1;
}

class Filler {
public:
    Filler(QPainter& painter, const std::optional<QRectF>& clip)
        : painter_(painter)
        , clip_(clip)
    {
    }

    // Builds a trapezoid along a to b, extended by extendA and extendB, with half-width ha at the
    // start and hb at the end. A zero-length segment becomes a disc of the larger half-width.
    void quad(QPointF a, QPointF b, double ha, double hb, double extendA, double extendB, QRgb color)
    {
        const QPointF d = b - a;
        const double len = length(d);
        if (len == 0.0) {
            disc(a, std::max(ha, hb), color);
            return;
        }
        const QPointF u = d / len;
        const QPointF n(-u.y(), u.x());
        const QPointF start = a - u * extendA;
        const QPointF end = b + u * extendB;
        const QPointF corners[4] = { start + n * ha, end + n * hb, end - n * hb, start - n * ha };
        const double reach = std::max(ha, hb) + 1.0;
        // The bounds test uses the box of a and b grown by the larger half-width plus 1 and by the
        // extensions.
        if (!visible(QRectF(a, b).normalized().adjusted(
                -reach - extendA, -reach - extendA, reach + extendB, reach + extendB))) {
            return;
        }
        fill(corners, 4, color);
    }

    void disc(QPointF centre, double radius, QRgb color)
    {
        // Discs under a quarter pixel are skipped.
        if (radius < 0.25
            || !visible(QRectF(centre, centre).adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1))) {
            return;
        }
        // Enough sides that the polygon stays within a tenth of a pixel of the circle.
        const double step = 2.0 * std::acos(std::max(0.0, 1.0 - flatness / radius));
        const int sides
            = std::clamp(static_cast<int>(std::ceil(2.0 * std::numbers::pi / std::max(step, 1e-3))), 8, 64);
        QPointF points[64];
        for (int i = 0; i < sides; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / sides;
            points[i] = centre + radius * QPointF(std::cos(angle), std::sin(angle));
        }
        fill(points, sides, color);
    }

private:
    // Without a clip every shape counts as visible.
    bool visible(const QRectF& area) const { return !clip_ || clip_->intersects(area); }

    void fill(const QPointF* points, int count, QRgb color)
    {
        if (color != brushColor_) {
            painter_.setBrush(QColor::fromRgba(color));
            brushColor_ = color;
        }
        painter_.drawConvexPolygon(points, count);
    }

    QPainter& painter_;
    // Refers to the caller's optional, so a Filler must not outlive it.
    const std::optional<QRectF>& clip_;
    std::optional<QRgb> brushColor_;
};

// Inclusive range of indices into segments.
struct Piece {
    size_t first;
    size_t last;
};

std::vector<Piece> mergeRuns(const std::vector<TrailSegment>& segments)
{
    std::vector<Piece> pieces;
    size_t i = 0;
    while (i < segments.size()) {
        size_t last = i;
        while (last + 1 < segments.size() && static_cast<qsizetype>(last + 1 - i) < maxRun) {
            const TrailSegment& next = segments[last + 1];
            // Each step tries to add the next segment. It must be joined and close in colour to
            // the run's first segment, and every inner start point must stay within flatness of
            // the line from the run's start to the new end. Its half-width must also stay within
            // 0.4 of the first. Segments 0 to 4 on one line in one colour become one piece {0, 4}.
            if (!joined(segments[last], next) || !closeColors(next.color, segments[i].color)) {
                break;
            }
            bool straight = true;
            for (size_t k = i + 1; k <= last + 1 && straight; ++k) {
                straight = distanceToLine(segments[k].a, segments[i].a, next.b) <= flatness;
            }
            // Widths change along the run; keep that change within the same tolerance as the path.
            if (!straight || std::abs(next.h - segments[i].h) > 4.0 * flatness) {
                break;
            }
            ++last;
        }
        // Pieces cover every segment exactly once, in order.
        pieces.push_back({ i, last });
        i = last + 1;
    }
    return pieces;
}

double turnBetween(QPointF u, QPointF v)
{
    const double cross = u.x() * v.y() - u.y() * v.x();
    const double dot = u.x() * v.x() + u.y() * v.y();
    // Unsigned angle between the two directions, from 0 to pi.
    return std::abs(std::atan2(cross, dot));
}

QPointF directionOf(const TrailSegment& first, const TrailSegment& last)
{
    const QPointF d = last.b - first.a;
    const double len = length(d);
    // Coinciding ends give a zero vector, which turnBetween reads as no turn.
    return len == 0.0 ? QPointF() : d / len;
}

} // namespace

void paintTrailSegments(
    QPainter& painter, const std::vector<TrailSegment>& segments, const std::optional<QRectF>& clip)
{
    if (segments.empty()) {
        return;
    }
    // Saves the painter so the pen and brush set here do not leak to the caller.
    painter.save();
    painter.setPen(Qt::NoPen);
    Filler filler(painter, clip);
    const auto pieces = mergeRuns(segments);
    for (size_t p = 0; p < pieces.size(); ++p) {
        const TrailSegment& first = segments[pieces[p].first];
        const TrailSegment& last = segments[pieces[p].last];
        // Adjacent pieces split by colour, straightness or width are still joined and must meet
        // without a seam.
        const bool joinedBefore = p > 0 && joined(segments[pieces[p - 1].last], first);
        const bool joinedAfter = p + 1 < pieces.size() && joined(last, segments[pieces[p + 1].first]);
        const QRgb color = middleColor(first.color, last.color);
        // Joined ends reach into the neighbour by the overlap, but no further than that end's
        // half-width; open ends are not extended.
        filler.quad(first.a, last.b, first.h, last.h, joinedBefore ? std::min(overlap, first.h) : 0.0,
            joinedAfter ? std::min(overlap, last.h) : 0.0, color);
        if (!joinedBefore) {
            filler.disc(first.a, first.h, color);
        }
        if (!joinedAfter) {
            filler.disc(last.b, last.h, color);
            continue;
        }
        // A bend between pieces leaves a notch on its outer side unless the round cap fills it.
        const TrailSegment& next = segments[pieces[p + 1].first];
        const double turn
            = turnBetween(directionOf(first, last), directionOf(next, segments[pieces[p + 1].last]));
        const double h = std::max(last.h, next.h);
        // Adds a cap when the outer notch is too deep, h(sec(turn/2) − 1) over flatness, or too
        // wide, h·tan(turn/2) over the overlap. The turn is held at 3 radians so the tangent stays
        // finite. With h 5, a turn of 0.2 gives 0.025 and 0.50, so no cap; a turn of 0.5 gives
        // 0.16, so a cap is drawn in the next piece's colour.
        if (h * (1.0 / std::cos(std::min(turn, 3.0) / 2.0) - 1.0) > flatness
            || h * std::tan(std::min(turn, 3.0) / 2.0) > overlap) {
            filler.disc(last.b, h, next.color);
        }
    }
    painter.restore();
}

} // namespace pennoxa
