#include "widgets/FreehandPieces.h"

#include <algorithm>

namespace pennoxa {

namespace {

// Edges included: a run of points on one line has bounds of no width or height.
bool meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

std::vector<PieceRange> freehandPiecesNear(
    const Stroke& stroke, const std::optional<QRectF>& area, double margin)
{
    std::vector<PieceRange> ranges;
    const qsizetype lastPiece = stroke.points().size() - 2;
    if (lastPiece < 1) {
        return ranges;
    }
    if (!area) {
        ranges.push_back({ 1, lastPiece });
        return ranges;
    }
    const QRectF reach = area->adjusted(-margin, -margin, margin, margin);
    const qsizetype complete = stroke.completeRuns();
    // Piece i lies within the runs of segments i - 1 and i, so run r can only hold pieces
    // r * runLength to (r + 1) * runLength. The last, shorter run is always looked at.
    for (qsizetype run = 0; run * Stroke::runLength <= lastPiece; ++run) {
        if (run < complete && !meets(reach, stroke.runBounds(run))) {
            continue;
        }
        const qsizetype first = std::max<qsizetype>(1, run * Stroke::runLength);
        const qsizetype last = std::min(lastPiece, (run + 1) * Stroke::runLength);
        if (!ranges.empty() && ranges.back().last + 1 >= first) {
            ranges.back().last = last;
        } else {
            ranges.push_back({ first, last });
        }
    }
    return ranges;
}

} // namespace pennoxa
