#pragma once

#include <QPointF>

namespace pennoxa {

// Distance from p to the segment a-b; a degenerate segment is its end point.
double distToSegment(QPointF p, QPointF a, QPointF b);

} // namespace pennoxa
