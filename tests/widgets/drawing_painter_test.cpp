/*
 * Tests DrawingPainter by painting strokes into a 200x200 transparent image with a fixed clock and
 * checking pixel alpha at chosen points. makeStroke builds a shared, immutable stroke whose points
 * all carry the timestamp now minus an age. render paints a list of committed strokes and a list
 * of laser strokes, optionally under a clip rect. Parameterized cases check where each drawing
 * tool puts ink. The other tests cover tools that draw nothing, highlighter translucency and caps,
 * drag direction, clipped painting against full painting, and laser trails that thin and fade with
 * the age of their points.
 */
#include "widgets/DrawingPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace pennoxa;

namespace {

// Every render's clock returns this value, so a point's age is exactly the offset makeStroke
// subtracts and laser fading is deterministic.
constexpr qint64 now = 1'700'000'000'000;
constexpr QRgb red = 0xFFF44336;

// Every point gets the same timestamp now - age; a negative age puts the points in the future. The
// cap is always round.
StrokePtr makeStroke(DrawingTool tool, std::initializer_list<QPointF> positions, double width = 4.0,
    QRgb color = red, qint64 age = 0)
{
    QList<DrawingPoint> points;
    for (const auto& p : positions) {
        points.append({ p, now - age });
    }
    return std::make_shared<const Stroke>(points, color, width, StrokeCap::round, tool);
}

// Laser strokes go in their own list, separate from committed strokes, and the in-progress
// argument is left empty. A clip, when given, is set on the painter before painting, so the
// clipped and unclipped paths can be compared.
QImage render(const QList<StrokePtr>& strokes, const QList<StrokePtr>& laser = {},
    std::optional<QRectF> clip = std::nullopt)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (clip) {
        painter.setClipRect(*clip);
    }
    // The lambda pins the painter's notion of time to now, independent of the wall clock.
    DrawingPainter(strokes, laser, std::nullopt, 1, [] { return now; }).paint(painter, image.size());
    return image;
}

// The image is premultiplied ARGB, so alpha reflects both coverage and the colour's own opacity.
int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// Scans every pixel and stops at the first one with nonzero alpha; a fully transparent image
// returns true.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Points in inked must come out with alpha above 200, and points in clear must have alpha exactly
// 0.
struct PixelCase {
    const char* name;
    StrokePtr stroke;
    std::vector<QPoint> inked;
    std::vector<QPoint> clear;
};

// gtest calls this overload to print the parameter in failure messages, so a failing case shows
// its name instead of raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrokePixels : public ::testing::TestWithParam<PixelCase> { };

TEST_P(StrokePixels, InkLandsWhereTheGeometrySays)
{
    const auto& c = GetParam();
    const QImage image = render({ c.stroke });
    for (const auto& p : c.inked) {
        // The threshold of 200 rather than 255 leaves room for antialiasing near an outline's
        // edge.
        EXPECT_GT(alphaAt(image, p.x(), p.y()), 200) << c.name << " should ink " << p.x() << "," << p.y();
    }
    for (const auto& p : c.clear) {
        EXPECT_EQ(alphaAt(image, p.x(), p.y()), 0) << c.name << " should leave " << p.x() << "," << p.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, StrokePixels,
    ::testing::Values(
        // The curve bends at the middle sample but runs through the midpoints, not the sample itself.
        PixelCase { "freehand",
            makeStroke(DrawingTool::freehand, { { 20, 100 }, { 100, 20 }, { 180, 100 } }, 6),
            { { 20, 100 }, { 90, 50 }, { 140, 60 }, { 179, 99 } }, { { 100, 22 }, { 100, 100 } } },
        PixelCase { "freehand two points",
            makeStroke(DrawingTool::freehand, { { 20, 100 }, { 180, 100 } }, 6),
            { { 20, 100 }, { 100, 100 }, { 180, 100 } }, { { 100, 106 } } },
        PixelCase { "line", makeStroke(DrawingTool::line, { { 20, 20 }, { 180, 180 } }),
            { { 100, 100 }, { 21, 21 } }, { { 100, 60 }, { 190, 190 } } },
        PixelCase { "rectangle, dragged up and left",
            makeStroke(DrawingTool::rectangle, { { 150, 150 }, { 50, 50 } }),
            { { 50, 100 }, { 150, 100 }, { 100, 50 }, { 100, 150 } }, { { 100, 100 }, { 60, 60 } } },
        PixelCase { "circle: the drag is the diameter",
            makeStroke(DrawingTool::circle, { { 50, 100 }, { 150, 100 } }),
            { { 100, 50 }, { 100, 150 }, { 50, 100 }, { 149, 100 } },
            { { 100, 100 }, { 100, 40 }, { 158, 100 } } },
        PixelCase { "ellipse", makeStroke(DrawingTool::ellipse, { { 20, 60 }, { 180, 140 } }),
            { { 20, 100 }, { 100, 60 }, { 179, 100 }, { 100, 139 } }, { { 100, 100 }, { 26, 66 } } },
        PixelCase { "arrow", makeStroke(DrawingTool::arrow, { { 20, 100 }, { 180, 100 } }),
            { { 100, 100 }, { 176, 100 }, { 173, 102 }, { 173, 97 } },
            { { 100, 104 }, { 184, 100 }, { 165, 107 } } },
        PixelCase { "one-point dot", makeStroke(DrawingTool::freehand, { { 100, 100 } }, 20),
            { { 100, 100 }, { 107, 100 }, { 100, 92 } }, { { 112, 100 }, { 100, 88 } } },
        PixelCase { "one-point rectangle is a dot too",
            makeStroke(DrawingTool::rectangle, { { 100, 100 } }, 20), { { 100, 100 }, { 107, 100 } },
            { { 112, 100 } } }),
    [](const auto& info) {
        // Parameterized test names may contain only letters, digits and underscores, so every
        // other character becomes '_'. For example, "circle: the drag is the diameter" becomes
        // "circle__the_drag_is_the_diameter".
        std::string name = info.param.name;
        for (auto& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(DrawingPainter, ToolsThatAreNotStrokesDrawNothing)
{
    // Each of these tools is given a two-point stroke, and each must leave the image fully
    // transparent.
    for (auto tool : { DrawingTool::text, DrawingTool::cursor, DrawingTool::magnifier, DrawingTool::blur,
             DrawingTool::eraser }) {
        EXPECT_TRUE(isBlank(render({ makeStroke(tool, { { 20, 20 }, { 180, 180 } }, 10) })))
            << toolName(tool).toStdString();
    }
    // A freehand stroke with no points must also draw nothing.
    EXPECT_TRUE(isBlank(render({ makeStroke(DrawingTool::freehand, {}) })));
}

TEST(DrawingPainter, HighlighterIsTranslucentWithSquareCaps)
{
    const QImage highlighter
        = render({ makeStroke(DrawingTool::highlighter, { { 50, 100 }, { 150, 100 } }, 20) });
    const QImage pen = render({ makeStroke(DrawingTool::freehand, { { 50, 100 }, { 150, 100 } }, 20) });
    // 77 of 255 is about 30% alpha. The freehand pen at the same spot is fully opaque.
    EXPECT_NEAR(alphaAt(highlighter, 100, 100), 77, 2);
    EXPECT_EQ(alphaAt(pen, 100, 100), 255);
    // A square cap fills the corner beyond the end that a round cap leaves out.
    EXPECT_GT(alphaAt(highlighter, 158, 108), 50);
    // Pixel (158,108) is 8 past the end and 8 off the axis. That is about 11.3 from the endpoint,
    // outside a round cap of radius 10, but inside a square cap, which reaches 10 past the end and
    // 10 to each side.
    EXPECT_EQ(alphaAt(pen, 158, 108), 0);

    const QImage dot = render({ makeStroke(DrawingTool::highlighter, { { 100, 100 } }, 20) });
    EXPECT_NEAR(alphaAt(dot, 100, 100), 77, 2);
    // A single-point highlighter stroke is a translucent dot of radius 10, so x = 112, 12 away
    // from the centre, stays clear.
    EXPECT_EQ(alphaAt(dot, 112, 100), 0);
}

TEST(DrawingPainter, OppositeDragDirectionsGiveTheSameShape)
{
    for (auto tool : { DrawingTool::rectangle, DrawingTool::ellipse }) {
        // QImage equality compares every pixel, so dragging from either corner must produce an
        // identical image.
        EXPECT_EQ(render({ makeStroke(tool, { { 30, 40 }, { 170, 150 } }) }),
            render({ makeStroke(tool, { { 170, 150 }, { 30, 40 } }) }))
            << toolName(tool).toStdString();
    }
}

TEST(DrawingPainter, ShapesUseOnlyTheFirstAndLastPoint)
{
    const QImage twoPoints = render({ makeStroke(DrawingTool::line, { { 20, 20 }, { 180, 180 } }) });
    const QImage detour
        = render({ makeStroke(DrawingTool::line, { { 20, 20 }, { 20, 180 }, { 180, 180 } }) });
    // The middle point of the detour is ignored: the line runs from the first point to the last.
    EXPECT_EQ(twoPoints, detour);
}

TEST(DrawingPainter, ArrowHeadGeometry)
{
    // Width 4: the head is 12 long, its back corners 0.45 rad off the shaft, about 10.8 back.
    const QImage image = render({ makeStroke(DrawingTool::arrow, { { 20, 100 }, { 180, 100 } }) });
    // back is about 10.8 and side about 5.2. The first probe lands at (170,103), just inside the
    // head's lower wing. The second lands at (166,105), behind the back corners and outside the
    // head.
    const double back = 12.0 * std::cos(0.45);
    const double side = 12.0 * std::sin(0.45);
    EXPECT_GT(alphaAt(image, static_cast<int>(180 - back + 1), static_cast<int>(100 + side - 1.5)), 100);
    EXPECT_EQ(alphaAt(image, static_cast<int>(180 - back - 3), static_cast<int>(100 + side)), 0);
}

TEST(DrawingPainter, ArrowWithTailOnTipPointsRight)
{
    const QImage image = render({ makeStroke(DrawingTool::arrow, { { 100, 100 }, { 100, 100 } }) });
    // The head opens towards -x: its back corners lie 3w to the left of the point.
    EXPECT_GT(alphaAt(image, 92, 103), 100);
    EXPECT_GT(alphaAt(image, 92, 96), 100);
    EXPECT_EQ(alphaAt(image, 104, 103), 0);
}

TEST(DrawingPainter, ClippedPaintMatchesFullPaintInsideTheClip)
{
    QList<StrokePtr> strokes;
    QList<DrawingPoint> points;
    // 400 points trace three turns (t up to about 18.8) while the x radius shrinks, so the turns
    // overlap without coinciding. A wide highlighter is drawn over the same path, so the clip sees
    // overlapping, translucent ink.
    for (int i = 0; i < 400; ++i) {
        const double t = i / 399.0 * 6.28 * 3;
        points.append({ QPointF(100 + 80 * std::cos(t) * (1 - i / 800.0), 100 + 80 * std::sin(t)), now });
    }
    strokes.append(
        std::make_shared<const Stroke>(points, red, 14.0, StrokeCap::round, DrawingTool::freehand));
    strokes.append(
        std::make_shared<const Stroke>(points, 0xFF2040FF, 20.0, StrokeCap::round, DrawingTool::highlighter));
    const QRectF clip(120, 30, 40, 50);
    const QImage full = render(strokes);
    const QImage clipped = render(strokes, {}, clip);
    for (int y = 30; y < 80; ++y) {
        for (int x = 120; x < 160; ++x) {
            // ASSERT_EQ stops at the first mismatching pixel instead of reporting thousands of
            // them.
            ASSERT_EQ(full.pixel(x, y), clipped.pixel(x, y)) << x << "," << y;
        }
    }
}

// A clipped paint of a stroke grown point by point looks only at the runs of points near the clip;
// inside the clip every pixel is still the full paint's: at a bend, on a straight run (bounds of no
// height), at the newest tail, and with the outline Qt strokes (flat caps) as well as the coverage.
TEST(DrawingPainter, ClippedPaintOfAGrowingStrokeMatchesFullPaint)
{
    // The first 60 points form a flat run at y = 100 from x = 10 to 157.5. After that the path
    // wiggles around x = 160 while climbing 0.9 per point, ending near y = 1.9 at i = 169.
    auto positionAt = [](int i) {
        return i < 60 ? QPointF(10 + i * 2.5, 100)
                      : QPointF(160 + 30 * std::sin(i / 9.0), 100 - (i - 60) * 0.9);
    };
    const QRectF clips[]
        = { { 50, 90, 20, 20 }, { 145, 70, 30, 40 }, { 150, 0, 50, 25 }, { 0, 0, 200, 200 } };
    for (const StrokeCap cap : { StrokeCap::round, StrokeCap::butt }) {
        // The stroke is grown one point at a time through withPointAdded rather than built from a
        // full list. It is repeated for round and butt caps.
        Stroke grown({ { positionAt(0), now } }, red, 6.0, cap, DrawingTool::freehand);
        for (int i = 1; i < 170; ++i) {
            grown = grown.withPointAdded({ positionAt(i), now });
        }
        auto paint = [&grown](std::optional<QRectF> clip) {
            QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (clip) {
                painter.setClipRect(*clip);
            }
            // The grown stroke goes in as the third argument, with no committed or laser strokes
            // alongside it.
            DrawingPainter({}, {}, grown, 1, [] { return now; }).paint(painter, image.size());
            return image;
        };
        const QImage full = paint(std::nullopt);
        // The stroke must actually draw; otherwise two blank images would trivially match.
        ASSERT_FALSE(isBlank(full));
        for (const QRectF& clip : clips) {
            const QImage clipped = paint(clip);
            // These clips have integer coordinates, so toRect keeps them exact. The inclusive
            // loops then cover, for example, x from 50 to 69 for the first clip.
            const QRect inside = clip.toRect();
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    ASSERT_EQ(full.pixel(x, y), clipped.pixel(x, y))
                        << static_cast<int>(cap) << " clip " << clip.x() << "," << clip.y() << " at " << x
                        << "," << y;
                }
            }
        }
    }
}

// Laser trails fade by the age of their points against the injected clock.

StrokePtr laserLine(qint64 age, double width = 20.0)
{
    // Putting y at 100.5 centres the line on pixel row 100, so the trail's width is measured
    // symmetrically in whole pixel rows.
    return makeStroke(DrawingTool::laserPointer, { { 20, 100.5 }, { 180, 100.5 } }, width, red, age);
}

TEST(LaserTrail, WidthThinsWithAge)
{
    // At half its life the trail is half as wide, still fully opaque.
    const QImage image = render({}, { laserLine(750) });
    // At age 750, half of a 1500 life, the width is 10 and spans y 95.5 to 105.5. Row 104 is
    // inside that band and row 107 is outside it.
    EXPECT_EQ(alphaAt(image, 100, 100), 255);
    EXPECT_EQ(alphaAt(image, 100, 104), 255);
    EXPECT_EQ(alphaAt(image, 100, 107), 0);

    const QImage fresh = render({}, { laserLine(0) });
    // A fresh trail is 20 wide, spanning 90.5 to 110.5, so row 109 is inked.
    EXPECT_EQ(alphaAt(fresh, 100, 109), 255);
}

TEST(LaserTrail, FadesOutInTheLastFifthOfItsLife)
{
    // 1350 ms: life 0.1, so half opacity and a width of 2.
    const QImage image = render({}, { laserLine(1350) });
    // 150 ms of a 1500 ms life remain, so life is 0.1. The width is 20 × 0.1 = 2, and the opacity
    // is 0.1 / 0.2 = 0.5, about 128 of 255.
    EXPECT_NEAR(alphaAt(image, 100, 100), 128, 3);
    EXPECT_EQ(alphaAt(image, 100, 103), 0);
}

TEST(LaserTrail, TipDotFadesOverTheWholeLife)
{
    const QImage image
        = render({}, { makeStroke(DrawingTool::laserPointer, { { 100, 100 } }, 20, red, 750) });
    // The single-point tip dot is half transparent at half its life, unlike the trail, which stays
    // opaque until its last fifth.
    EXPECT_NEAR(alphaAt(image, 100, 100), 128, 2);
    EXPECT_EQ(alphaAt(image, 112, 100), 0);
}

TEST(LaserTrail, PastItsLifeNothingIsDrawn)
{
    // A trail at exactly its full life draws nothing, just as one past its life does.
    EXPECT_TRUE(isBlank(render({}, { laserLine(1501) })));
    EXPECT_TRUE(isBlank(render({}, { laserLine(1500) })));
    EXPECT_TRUE(
        isBlank(render({}, { makeStroke(DrawingTool::laserPointer, { { 100, 100 } }, 20, red, 1501) })));
}

TEST(LaserTrail, FutureTimestampsDrawAtFullStrength)
{
    // Points 5000 ms in the future still ink row 109 opaquely, as a fresh trail does.
    const QImage image = render({}, { laserLine(-5000) });
    EXPECT_EQ(alphaAt(image, 100, 109), 255);
}

TEST(LaserTrail, ThreePointsAreSmoothedTwoAreNot)
{
    const auto corner = makeStroke(DrawingTool::laserPointer, { { 20, 100 }, { 100, 20 }, { 180, 100 } }, 6);
    // Two corner-cutting passes flatten the peak to y = 40.
    const QImage smoothed = render({}, { corner });
    // The raw peak at y = 20 is cut down to 40. With a width of 6, row 24 stays clear while row 40
    // is inked.
    EXPECT_EQ(alphaAt(smoothed, 100, 24), 0);
    EXPECT_GT(alphaAt(smoothed, 100, 40), 200);

    const auto straight = makeStroke(DrawingTool::laserPointer, { { 20, 20 }, { 180, 180 } }, 6);
    // Two points are drawn as a straight segment, so the midpoint (100,100) is inked.
    EXPECT_GT(alphaAt(render({}, { straight }), 100, 100), 200);
}

TEST(LaserTrail, OlderEndIsThinnerThanNewerEnd)
{
    // The points are 1200, 600 and 0 ms old, so the trail's width changes along its length from
    // oldest to newest.
    QList<DrawingPoint> points { { { 20, 100.5 }, now - 1200 }, { { 100, 100.5 }, now - 600 },
        { { 180, 100.5 }, now } };
    const auto stroke
        = std::make_shared<const Stroke>(points, red, 20.0, StrokeCap::round, DrawingTool::laserPointer);
    const QImage image = render({}, { stroke });
    auto halfWidth = [&image](int x) {
        int y = 100;
        // Counts the rows below y = 100 that are more than half opaque, stopping at the image's
        // edge.
        while (y < 200 && alphaAt(image, x, y) > 128) {
            ++y;
        }
        return y - 100;
    };
    EXPECT_LT(halfWidth(40), halfWidth(100));
    EXPECT_LT(halfWidth(100), halfWidth(160));
}

} // namespace
