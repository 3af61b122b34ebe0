/*
 * Checks surfaceInputRects. Given the overlay's input region and the rectangle one output's
 * surface covers in overlay coordinates, it returns the parts of the region on that surface, moved
 * into the surface's own pixels. Each InputCase runs as a named parameterised test over two
 * side-by-side outputs of different heights.
 */
#include "platform/wayland/SurfaceInputRects.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::wayland::surfaceInputRects;

namespace {

struct InputCase {
    const char* name;
    InputRegion region;
    QRect surface; // where the output's surface lies in the overlay
    QList<QRect> expected; // in the surface's own pixels
};

// Two outputs side by side: 1920x1080 at the origin and 1280x1024 to its right.
const QRect left(0, 0, 1920, 1080);
// Starts at x 1920, so overlay x 2000 becomes surface x 80, as the moving case expects. Its height
// of 1024 puts a rectangle at y 1030 below it, while the left output is 1080 tall.
const QRect right(1920, 0, 1280, 1024);

const InputCase cases[] = {
    { "whole window covers the surface", InputRegion::wholeWindow(), right, { QRect(0, 0, 1280, 1024) } },
    { "no rectangles let everything through", InputRegion::rectangles({}), left, {} },
    { "rectangle on the surface stays", InputRegion::rectangles({ QRect(10, 20, 300, 40) }), left,
        { QRect(10, 20, 300, 40) } },
    { "rectangle on another output is dropped", InputRegion::rectangles({ QRect(10, 20, 300, 40) }), right,
        {} },
    { "rectangle moves into the surface's pixels", InputRegion::rectangles({ QRect(2000, 100, 50, 50) }),
        right, { QRect(80, 100, 50, 50) } },
    { "rectangle across the edge is split", InputRegion::rectangles({ QRect(1900, 10, 40, 30) }), left,
        { QRect(1900, 10, 20, 30) } },
    { "the other half", InputRegion::rectangles({ QRect(1900, 10, 40, 30) }), right,
        { QRect(0, 10, 20, 30) } },
    { "below a shorter output is dropped", InputRegion::rectangles({ QRect(2000, 1030, 50, 40) }), right,
        {} },
    { "each rectangle on its own", InputRegion::rectangles({ QRect(0, 0, 10, 10), QRect(2000, 0, 10, 10) }),
        right, { QRect(80, 0, 10, 10) } },
    { "no surface takes nothing", InputRegion::wholeWindow(), QRect(), {} },
};

class SurfaceInputRectsTest : public testing::TestWithParam<InputCase> { };

TEST_P(SurfaceInputRectsTest, ClipsAndMovesTheOverlayRegionOntoOneSurface)
{
    const InputCase& c = GetParam();
    // Compares the whole list, so both the order and the count of rectangles must match.
    EXPECT_EQ(surfaceInputRects(c.region, c.surface), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceInputRectsTest, testing::ValuesIn(cases), TestCaseName());

} // namespace
