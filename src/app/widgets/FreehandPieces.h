#pragma once

#include "models/Stroke.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace pennoxa {

// Piece i of a freehand stroke's centre line (1 to size - 2) is the curve through point i between
// the midpoints of its two segments, so it stays within the bounds of points i - 1 to i + 1.
struct PieceRange {
    qsizetype first = 0;
    qsizetype last = 0; // included
};

// The pieces, in order, that can come within margin of area (all of them without an area), found
// from the bounds of the stroke's runs instead of its points: a small repaint of a long stroke
// looks at the pieces near it and at one box per run.
std::vector<PieceRange> freehandPiecesNear(
    const Stroke& stroke, const std::optional<QRectF>& area, double margin);

} // namespace pennoxa
