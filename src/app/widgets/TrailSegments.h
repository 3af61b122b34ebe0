#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <optional>
#include <vector>

class QPainter;

namespace pennoxa {

// One straight piece of a fading trail: round-capped, half-width h, its own colour. index is its
// place in the trail, so pieces with consecutive indices share an end point.
struct TrailSegment {
    QPointF a;
    QPointF b;
    double h = 0.0;
    QRgb color = 0;
    qsizetype index = 0;
};

// Paints round-capped segments as Qt would stroke them one by one, but much faster: runs that are
// straight to within a tenth of a pixel and whose colours differ by at most a few alpha levels
// become one filled quad, and the round caps are drawn only where neighbouring pieces do not
// already cover them. Pieces outside clip are skipped.
void paintTrailSegments(
    QPainter& painter, const std::vector<TrailSegment>& segments, const std::optional<QRectF>& clip);

} // namespace pennoxa
