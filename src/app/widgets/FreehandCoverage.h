#pragma once

#include "models/Stroke.h"

class QPainter;

namespace pennoxa {

// Paints a freehand stroke (round joins, round or square caps) from each pixel's distance to its
// centre line, instead of building the pen's outline and filling it. A scribble of many short
// curves under a wide pen makes an outline of thousands of offset curves and arcs; the distance
// costs a few operations per pixel the pen passes over. Coverage follows the pen's edge through
// the pixel within a few hundredths of a pixel, closer than the outline Qt builds for the same
// pen (a quarter of a pixel), so the two pictures differ only in the antialiasing of the edges.
//
// Returns false, having painted nothing, when the painter is rotated, sheared or unevenly
// scaled, the cap is flat or the stroke has no length; the caller then lets Qt stroke it.
bool paintFreehandCoverage(QPainter& painter, const Stroke& stroke);

} // namespace pennoxa
