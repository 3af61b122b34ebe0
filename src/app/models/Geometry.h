#pragma once

#include <QPointF>

namespace pennoxa {

// Distance from p to the segment a-b; a degenerate segment is its end point.
double distToSegment(QPointF p, QPointF a, QPointF b);

// Whether distToSegment(p, a, b) < reach, decided without a square root and, for a point far
// from the segment, without measuring at all.
bool nearSegment(QPointF p, QPointF a, QPointF b, double reach);

} // namespace pennoxa
