/*
 * Measures how far a point lies from a line segment by projecting the point onto the segment and
 * clamping the projection to the end points. distToSegment gives the exact distance. nearSegment
 * only answers whether that distance is under a reach: it first rejects points outside the
 * segment's box grown by the reach, then compares squared lengths.
 */
#include "models/Geometry.h"

#include <algorithm>
#include <cmath>

namespace pennoxa {

namespace {

QPointF nearestOnSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    if (lengthSquared == 0.0) {
        return a;
    }
    // Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5, clamped to 1, so the nearest point is b.
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return a + t * d;
}

} // namespace

double distToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF nearest = nearestOnSegment(p, a, b);
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool nearSegment(QPointF p, QPointF a, QPointF b, double reach)
{
    if (p.x() < std::min(a.x(), b.x()) - reach || p.x() > std::max(a.x(), b.x()) + reach
        || p.y() < std::min(a.y(), b.y()) - reach || p.y() > std::max(a.y(), b.y()) + reach) {
        return false;
    }
    const QPointF offset = p - nearestOnSegment(p, a, b);
    return QPointF::dotProduct(offset, offset) < reach * reach;
}

} // namespace pennoxa
