/*
 * Tests conversions between native device-pixel rectangles, wire frames and Qt's logical
 * coordinates. Wire frames put their origin at the primary display's top-left and use logical
 * pixels. toWireFrames shifts every display by the primary's native top-left and divides by the
 * ratio, returning an empty list for an out-of-range primary or no displays. nativeToWire and
 * wireToNative must round-trip without losing a pixel. nativeToQtLogical scales a rectangle about
 * the top-left of the screen holding its corner.
 */
#include "platform/DisplayGeometry.h"

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Display rectangles in device pixels, the index of the primary among them, the device-pixel
// ratio, and the expected wire frames in the same order.
struct WireCase {
    const char* name;
    QList<QRect> native;
    qsizetype primary;
    qreal ratio;
    QList<QRectF> wire;
};

class ToWireFrames : public ::testing::TestWithParam<WireCase> { };

TEST_P(ToWireFrames, PutsTheOriginAtThePrimarysTopLeftInLogicalPixels)
{
    const WireCase& c = GetParam();
    EXPECT_EQ(toWireFrames(c.native, c.primary, c.ratio), c.wire);
}

// In primary_right_of_secondary the primary at (1920, 180) becomes (0, 0), so the secondary at (0,
// 0) moves to (-1920, -180); in scale_two a 3840-wide display at ratio 2 becomes 1920 wide and the
// next one starts at 3840 / 2 = 1920.
INSTANTIATE_TEST_SUITE_P(Layouts, ToWireFrames,
    ::testing::Values(WireCase { "single", { { 0, 0, 1440, 900 } }, 0, 1.0, { { 0, 0, 1440, 900 } } },
        // A 1080-high secondary bottom-aligned with a 1440-high primary.
        WireCase { "bottoms_aligned", { { 0, 0, 2560, 1440 }, { 2560, 360, 1920, 1080 } }, 0, 1.0,
            { { 0, 0, 2560, 1440 }, { 2560, 360, 1920, 1080 } } },
        WireCase { "secondary_above", { { 0, 1080, 2560, 1440 }, { 0, 0, 1920, 1080 } }, 0, 1.0,
            { { 0, 0, 2560, 1440 }, { 0, -1080, 1920, 1080 } } },
        // The X screen starts at the secondary's corner, so the primary is not at (0, 0).
        WireCase { "primary_right_of_secondary", { { 1920, 180, 1440, 900 }, { 0, 0, 1920, 1080 } }, 0, 1.0,
            { { 0, 0, 1440, 900 }, { -1920, -180, 1920, 1080 } } },
        WireCase { "primary_listed_second", { { 0, 0, 1920, 1080 }, { 1920, 0, 1920, 1080 } }, 1, 1.0,
            { { -1920, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } } },
        WireCase { "scale_two", { { 0, 0, 3840, 2160 }, { 3840, 0, 2560, 1440 } }, 0, 2.0,
            { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 720 } } },
        WireCase { "no_primary", { { 0, 0, 1920, 1080 } }, 3, 1.0, {} },
        WireCase { "no_display", {}, 0, 1.0, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayGeometry, WireRectanglesMapBackOntoTheSameDevicePixels)
{
    // The primary sits off the native origin, so the round trip must undo the shift as well as the
    // scaling.
    const QPoint primary(1920, 180);
    for (const qreal ratio : { 1.0, 1.5, 2.0 }) {
        const QRect native(0, 0, 3360, 1080);
        // At 1.5 the 3360-pixel width becomes 2240 logical pixels and must come back exactly.
        EXPECT_EQ(wireToNative(nativeToWire(native, primary, ratio), primary, ratio), native) << ratio;
    }
    // Fractional edges round outward-consistently, so two neighbours still touch.
    const QRect left = wireToNative(QRectF(0, 0, 100.4, 10), {}, 1.5);
    const QRect right = wireToNative(QRectF(100.4, 0, 50, 10), {}, 1.5);
    // At 1.5 the shared edge 100.4 maps to 150.6 device pixels; both rectangles must round it to
    // the same column, so the right one starts just past the left one's last pixel.
    EXPECT_EQ(left.right() + 1, right.left());
}

struct QtLogicalCase {
    const char* name;
    QRect native;
    QList<QRect> screens;
    qreal ratio;
    QRect logical;
};

class NativeToQtLogical : public ::testing::TestWithParam<QtLogicalCase> { };

TEST_P(NativeToQtLogical, ScalesRelativeToTheScreenHoldingTheTopLeft)
{
    const QtLogicalCase& c = GetParam();
    EXPECT_EQ(nativeToQtLogical(c.native, c.screens, c.ratio), c.logical);
}

// scaled_on_second_screen keeps the screen's origin 3840 and halves the offset and size: (0, 100)
// becomes (0, 50) and 1000 by 500 becomes 500 by 250.
INSTANTIATE_TEST_SUITE_P(Screens, NativeToQtLogical,
    ::testing::Values(QtLogicalCase { "unscaled", { 0, 0, 3360, 1080 },
                          { { 0, 0, 1920, 1080 }, { 1920, 180, 1440, 900 } }, 1.0, { 0, 0, 3360, 1080 } },
        QtLogicalCase { "scaled_from_first_screen", { 0, 0, 7680, 2160 },
            { { 0, 0, 3840, 2160 }, { 3840, 0, 3840, 2160 } }, 2.0, { 0, 0, 3840, 1080 } },
        QtLogicalCase { "scaled_on_second_screen", { 3840, 100, 1000, 500 },
            { { 0, 0, 3840, 2160 }, { 3840, 0, 3840, 2160 } }, 2.0, { 3840, 50, 500, 250 } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
