/*
 * Checks the drawing model against hand-worked numbers: tool and toolbar names, segment geometry,
 * stroke hit testing and growth, pen setup, text and blur-region helpers, and JSON writing and
 * reading. Tests build elements directly, or from JSON text through the helpers in the anonymous
 * namespace. Stroke hit cases run as a parameterised suite of HitCase rows, and malformed JSON
 * runs as a suite of BadJsonCase rows, each named by its own name field. Most stroke cases are
 * laid out around a hit distance of 30, where exactly 30 counts as a miss.
 */
#include "models/BlurRegion.h"
#include "models/DrawingTool.h"
#include "models/Geometry.h"
#include "models/Stroke.h"
#include "models/TextElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace pennoxa;

namespace {

// Builds a stroke of width 12 whose points get consecutive timestamps from 1'700'000'000'000
// upward, one apart, so the first point carries the value the JSON writing test expects. Cap and
// colour default to round and opaque red unless a test passes others.
Stroke makeStroke(DrawingTool tool, const std::vector<QPointF>& positions, StrokeCap cap = StrokeCap::round,
    QRgb color = 0xFFFF0000)
{
    QList<DrawingPoint> points;
    qint64 ts = 1'700'000'000'000;
    for (const auto& position : positions) {
        points.append({ position, ts++ });
    }
    return Stroke(points, color, 12.0, cap, tool);
}

// Serialises any value with a toJson(JsonWriter&) member into compact text, so tests can compare
// exact bytes, including key order and number formatting.
template <typename T> std::string jsonText(const T& value)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    value.toJson(writer);
    return buffer.GetString();
}

// Wraps the literal in a QByteArray for json::parse; every fromJson case below reads its input
// through this.
rapidjson::Document parsed(const char* text)
{
    return json::parse(QByteArray(text));
}

} // namespace

// Enum values double as indices, so freehand must stay 0 and cursor 8, and every tool name must
// map back both to its tool and to the matching toolbar entry. Lookup is case-sensitive, and an
// empty name finds nothing.
TEST(DrawingToolTest, NamesAreStableIdentifiersInIndexOrder)
{
    EXPECT_EQ(static_cast<int>(DrawingTool::freehand), 0);
    EXPECT_EQ(static_cast<int>(DrawingTool::cursor), 8);
    EXPECT_EQ(toolName(DrawingTool::laserPointer), QStringLiteral("laserPointer"));
    EXPECT_EQ(toolDisplayString(DrawingTool::blur), QStringLiteral("DrawingTool.blur"));
    EXPECT_EQ(eventDisplayString(DrawingEvent::clear), QStringLiteral("DrawingEvent.clear"));
    for (DrawingTool tool : allDrawingTools()) {
        EXPECT_EQ(toolFromName(toolName(tool)), tool) << toolName(tool).toStdString();
        EXPECT_EQ(entryFromName(toolName(tool)), ToolbarEntry(tool));
    }
    EXPECT_FALSE(toolFromName(QStringLiteral("Freehand")).has_value());
    EXPECT_FALSE(toolFromName(QString()).has_value());
}

// Toolbar actions keep their names in the tool configuration, but none of them is a drawing tool.
TEST(DrawingToolTest, ToolbarActionNamesAreNeverTools)
{
    // Tools and toolbar actions together make 26 entries, so adding or removing one on either side
    // changes this count.
    EXPECT_EQ(allDrawingTools().size() + allToolbarActions().size(), 26U);
    for (ToolbarAction action : allToolbarActions()) {
        const QString name = toolbarActionName(action);
        EXPECT_FALSE(toolFromName(name).has_value()) << name.toStdString();
        EXPECT_EQ(entryFromName(name), ToolbarEntry(action)) << name.toStdString();
    }
    EXPECT_EQ(toolbarActionName(ToolbarAction::settingsOrientation), QStringLiteral("settingsOrientation"));
    // Action names are case-sensitive too.
    EXPECT_FALSE(entryFromName(QStringLiteral("Undo")).has_value());
}

TEST(GeometryTest, DistanceToSegment)
{
    // A zero-length segment measures plain point distance: (3,4) from the origin is 5.
    EXPECT_DOUBLE_EQ(distToSegment({ 3, 4 }, { 0, 0 }, { 0, 0 }), 5.0); // degenerate segment
    EXPECT_DOUBLE_EQ(distToSegment({ 5, 7 }, { 0, 0 }, { 10, 0 }), 7.0); // beside the middle
    // Probes beyond either end measure to that endpoint: (-3,4) is 3 before the start and 4 off
    // the line, giving 5.
    EXPECT_DOUBLE_EQ(distToSegment({ -3, 4 }, { 0, 0 }, { 10, 0 }), 5.0); // before the start
    EXPECT_DOUBLE_EQ(distToSegment({ 13, -4 }, { 0, 0 }, { 10, 0 }), 5.0); // past the end
}

TEST(GeometryTest, NearSegmentAgreesWithTheDistance)
{
    const QPointF a(10, 10);
    const QPointF b(110, 60);
    // Probes sit on both sides of the limit. (-20,10) is exactly 30 from a and must not be near,
    // while (-19.9,10) is 29.9 and must be. (110,90) lies past b along the segment's direction, so
    // it measures 30 straight to b.
    const QPointF probes[] = { { 60, 35 }, { 60, 70 }, { 0, 0 }, { -20, 10 }, { -19.9, 10 }, { 140, 60 },
        { 110, 90 }, { 110, 89.99 }, { 500, 500 }, { 10, 10 } };
    for (const QPointF& p : probes) {
        // nearSegment must equal a strict less-than on distToSegment, including for the degenerate
        // segment from a to a.
        EXPECT_EQ(nearSegment(p, a, b, 30.0), distToSegment(p, a, b) < 30.0) << p.x() << "," << p.y();
        EXPECT_EQ(nearSegment(p, a, a, 30.0), distToSegment(p, a, a) < 30.0) << p.x() << "," << p.y();
    }
}

// One row of the stroke hit suite: the tool and points the stroke is built from, the probe, and
// whether the probe should hit.
struct HitCase {
    const char* name;
    DrawingTool tool;
    std::vector<QPointF> points;
    QPointF probe;
    bool hit;
};

// gtest prints a parameter through this overload, so failure messages show the case name instead
// of the struct's raw bytes.
void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrokeHitTest : public ::testing::TestWithParam<HitCase> { };

// Besides the expected result, every hit must lie inside hitBounds, checked with inclusive edges.
TEST_P(StrokeHitTest, HitsWithinTheToleranceOfItsShape)
{
    const HitCase& c = GetParam();
    const Stroke stroke = makeStroke(c.tool, c.points);
    EXPECT_EQ(stroke.hitTest(c.probe), c.hit);
    if (c.hit) {
        // The eraser skips strokes by these bounds, so every hit must lie within them.
        const QRectF reach = stroke.hitBounds();
        EXPECT_TRUE(reach.left() <= c.probe.x() && c.probe.x() <= reach.right() && reach.top() <= c.probe.y()
            && c.probe.y() <= reach.bottom());
    }
}

// A line hits only near the segment from its first to its last point, so a middle point 100 away
// misses. A rectangle hits near its edges: (100,75) is 25 from the bottom edge, while (100,50) is
// 50 from the nearest one. A circle takes its two points as a diameter, here centre (100,0) and
// radius 100, and hits where the distance to the centre is within 30 of the radius: 129 hits, 130
// and 70 miss. Polyline tools test every segment. A 20-wide ellipse leaves no hole in its middle.
INSTANTIATE_TEST_SUITE_P(Elements, StrokeHitTest,
    ::testing::Values(HitCase { "noPoints", DrawingTool::freehand, {}, { 0, 0 }, false },
        HitCase { "singlePointCircle", DrawingTool::circle, { { 100, 100 } }, { 120, 110 }, true },
        HitCase { "singlePointLineAt30", DrawingTool::line, { { 100, 100 } }, { 130, 100 }, false },
        HitCase { "singlePointRectangleJustInside", DrawingTool::rectangle, { { 100, 100 } }, { 100, 129.9 },
            true },
        HitCase { "lineBeside", DrawingTool::line, { { 0, 0 }, { 100, 0 } }, { 50, 29 }, true },
        HitCase { "lineAtTolerance", DrawingTool::line, { { 0, 0 }, { 100, 0 } }, { 50, 30 }, false },
        HitCase { "linePastTheEnd", DrawingTool::line, { { 0, 0 }, { 100, 0 } }, { 130, 0 }, false },
        HitCase { "lineUsesOnlyFirstAndLast", DrawingTool::line, { { 0, 0 }, { 50, 100 }, { 100, 0 } },
            { 50, 100 }, false },
        HitCase { "arrowLikeLine", DrawingTool::arrow, { { 0, 0 }, { 100, 0 } }, { 50, -29.9 }, true },
        HitCase { "rectangleTopEdge", DrawingTool::rectangle, { { 0, 0 }, { 200, 100 } }, { 100, 0 }, true },
        HitCase { "rectangleInside", DrawingTool::rectangle, { { 0, 0 }, { 200, 100 } }, { 100, 50 }, false },
        HitCase {
            "rectangleNearBottom", DrawingTool::rectangle, { { 0, 0 }, { 200, 100 } }, { 100, 75 }, true },
        HitCase {
            "rectangleOutsideLeft", DrawingTool::rectangle, { { 0, 0 }, { 200, 100 } }, { -29, 50 }, true },
        HitCase {
            "rectangleTooFarRight", DrawingTool::rectangle, { { 0, 0 }, { 200, 100 } }, { 231, 50 }, false },
        HitCase { "rectangleDrawnBackwards", DrawingTool::rectangle, { { 200, 100 }, { 0, 0 } }, { 100, 75 },
            true },
        HitCase { "blurLikeRectangle", DrawingTool::blur, { { 0, 0 }, { 200, 100 } }, { 199, 50 }, true },
        HitCase { "blurInside", DrawingTool::blur, { { 0, 0 }, { 200, 100 } }, { 100, 50 }, false },
        HitCase { "circleOutlineAboveTheDiameter", DrawingTool::circle, { { 0, 0 }, { 200, 0 } },
            { 100, 100 }, true },
        HitCase { "circleCentre", DrawingTool::circle, { { 0, 0 }, { 200, 0 } }, { 100, 0 }, false },
        HitCase {
            "circleJustOutsideRing", DrawingTool::circle, { { 0, 0 }, { 200, 0 } }, { 100, 129 }, true },
        HitCase {
            "circleRingOuterLimit", DrawingTool::circle, { { 0, 0 }, { 200, 0 } }, { 100, 130 }, false },
        HitCase { "circleRingInnerLimit", DrawingTool::circle, { { 0, 0 }, { 200, 0 } }, { 100, 70 }, false },
        HitCase { "circleSmallRadiusCentre", DrawingTool::circle, { { 0, 0 }, { 40, 0 } }, { 20, 0 }, true },
        HitCase { "ellipseTop", DrawingTool::ellipse, { { 0, 0 }, { 200, 100 } }, { 100, 0 }, true },
        HitCase { "ellipseCentre", DrawingTool::ellipse, { { 0, 0 }, { 200, 100 } }, { 100, 50 }, false },
        HitCase {
            "ellipseInsideOuterBand", DrawingTool::ellipse, { { 0, 0 }, { 200, 100 } }, { 100, -14 }, true },
        HitCase {
            "ellipseBeyondOuterBand", DrawingTool::ellipse, { { 0, 0 }, { 200, 100 } }, { 100, -16 }, false },
        HitCase {
            "ellipseOutsideInnerBand", DrawingTool::ellipse, { { 0, 0 }, { 200, 100 } }, { 100, 14 }, true },
        HitCase {
            "ellipseInsideInnerBand", DrawingTool::ellipse, { { 0, 0 }, { 200, 100 } }, { 100, 16 }, false },
        HitCase { "ellipseThinnerThanBandHasNoHole", DrawingTool::ellipse, { { 0, 0 }, { 20, 100 } },
            { 10, 50 }, true },
        HitCase { "freehandSecondSegment", DrawingTool::freehand, { { 0, 0 }, { 100, 0 }, { 100, 100 } },
            { 110, 50 }, true },
        HitCase { "freehandInsideTheCorner", DrawingTool::freehand, { { 0, 0 }, { 100, 0 }, { 100, 100 } },
            { 50, 50 }, false },
        HitCase { "highlighterPolyline", DrawingTool::highlighter, { { 0, 0 }, { 100, 0 }, { 100, 100 } },
            { 90, 90 }, true },
        HitCase { "laserPolyline", DrawingTool::laserPointer, { { 0, 0 }, { 100, 0 } }, { 50, 31 }, false },
        HitCase { "otherToolsArePolylines", DrawingTool::text, { { 0, 0 }, { 50, 100 }, { 100, 0 } },
            { 50, 100 }, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Brute-force check over a 7.5-unit grid of about 5,000 probes: a probe must hit exactly when some
// segment of the 60-point polyline lies closer than hitTolerance. Any shortcut inside hitTest,
// such as skipping runs of segments, has to give the same answer.
TEST(StrokeHitTest, LongPolylineAgreesWithEverySegmentMeasured)
{
    std::vector<QPointF> positions;
    for (int i = 0; i < 60; ++i) {
        // x steps by 12, while y zigzags with a period of 7 points and jumps by 90 every 20
        // points, giving segments of many slopes.
        positions.emplace_back(i * 12.0, (i % 7) * 15.0 + (i / 20) * 90.0);
    }
    const Stroke stroke = makeStroke(DrawingTool::freehand, positions);
    for (double x = -40; x <= 760; x += 7.5) {
        for (double y = -40; y <= 320; y += 7.5) {
            bool near = false;
            for (size_t i = 1; i < positions.size(); ++i) {
                near = near || distToSegment({ x, y }, positions[i - 1], positions[i]) < hitTolerance;
            }
            // ASSERT stops at the first mismatch, so a broken hitTest does not flood the output
            // with thousands of failures.
            ASSERT_EQ(stroke.hitTest({ x, y }), near) << x << "," << y;
        }
    }
}

// Strokes grown from one another share their points: a stroke seen earlier keeps exactly its own
// points and hits while later ones grow on, and growing an earlier one again branches off without
// touching the longer stroke.
TEST(StrokeGrowthTest, EarlierStrokesKeepTheirPointsWhileLaterOnesGrow)
{
    // Point i has timestamp i, an x that grows by 5, and a y cycling over 9 values, so any point
    // can be recomputed from its index alone.
    auto positionAt = [](int i) { return QPointF(i * 5.0, (i % 9) * 4.0); };
    Stroke grown({ { positionAt(0), 0 } }, 0xFFFF0000, 12.0, StrokeCap::round, DrawingTool::freehand);
    std::vector<Stroke> seen;
    for (int i = 1; i < 200; ++i) {
        grown = grown.withPointAdded({ positionAt(i), i });
        // Copies are kept at 6, 17, 18 and 101 points. seen[1] and seen[2] differ by a single
        // point, so the branch below can show that a shared prefix is not overwritten.
        if (i == 5 || i == 16 || i == 17 || i == 100) {
            seen.push_back(grown);
        }
    }
    for (const Stroke& stroke : seen) {
        const qsizetype n = stroke.points().size();
        for (qsizetype i = 0; i < n; ++i) {
            ASSERT_EQ(stroke.points()[i].position, positionAt(static_cast<int>(i))) << n;
            ASSERT_EQ(stroke.points()[i].timestamp, i) << n;
        }
        // Just past its last point, where the longer stroke goes on.
        const QPointF beyond = positionAt(static_cast<int>(n)) + QPointF(40, 0);
        EXPECT_FALSE(stroke.hitTest(beyond)) << n;
        EXPECT_TRUE(grown.hitTest(beyond)) << n;
        // Bounds follow the points alone: with x always increasing, the right edge is the last
        // point's x, with no stroke width added.
        EXPECT_EQ(stroke.bounds().right(), positionAt(static_cast<int>(n - 1)).x()) << n;
    }

    // seen[1] holds 17 points, so adding one gives 18, the same count as seen[2]. seen[2]'s 18th
    // point must still be positionAt(17), not the branch's point.
    const Stroke branch = seen[1].withPointAdded({ QPointF(-300, -300), 999 });
    ASSERT_EQ(branch.points().size(), 18);
    EXPECT_EQ(branch.points().back().position, QPointF(-300, -300));
    EXPECT_EQ(branch.points()[16].position, positionAt(16));
    EXPECT_EQ(seen[2].points()[17].position, positionAt(17));
    EXPECT_EQ(grown.points()[17].position, positionAt(17));
    EXPECT_TRUE(branch.hitTest(QPointF(-300, -300)));
    // The branch's new point never reaches the longer stroke.
    EXPECT_FALSE(grown.hitTest(QPointF(-300, -300)));
}

// A stroke grown point by point while it is drawn must be the stroke made from all its points at
// once: same points, same boxes, same hits, across the 16-segment runs its hit test skips by.
TEST(StrokeGrowthTest, AddingPointsEqualsMakingTheStrokeAtOnce)
{
    std::vector<QPointF> positions;
    for (int i = 0; i < 60; ++i) {
        positions.emplace_back(i * 12.0, (i % 7) * 15.0 + (i / 20) * 90.0);
    }
    // Boxes built step by step may differ by rounding, so each edge is compared within 1e-9.
    const auto nearRect = [](const QRectF& a, const QRectF& b) {
        return std::abs(a.left() - b.left()) < 1e-9 && std::abs(a.top() - b.top()) < 1e-9
            && std::abs(a.right() - b.right()) < 1e-9 && std::abs(a.bottom() - b.bottom()) < 1e-9;
    };
    for (const DrawingTool tool : { DrawingTool::freehand, DrawingTool::circle, DrawingTool::rectangle }) {
        Stroke grown = makeStroke(tool, { positions.front() });
        for (size_t n = 2; n <= positions.size(); ++n) {
            // Each added point's timestamp is one past the last, matching what makeStroke assigns
            // to the whole list.
            grown = grown.withPointAdded({ positions[n - 1], grown.points().back().timestamp + 1 });
            const Stroke whole = makeStroke(tool, { positions.begin(), positions.begin() + n });
            ASSERT_EQ(grown.points().size(), whole.points().size());
            ASSERT_EQ(grown.points().back().timestamp, whole.points().back().timestamp);
            ASSERT_TRUE(nearRect(grown.bounds(), whole.bounds())) << static_cast<int>(tool) << " " << n;
            ASSERT_TRUE(nearRect(grown.hitBounds(), whole.hitBounds())) << static_cast<int>(tool) << " " << n;
            // The full probe grid runs only where n % 16 is 0, 1 or 2, and for the last n. That
            // gives n = 2, 16, 17, 18, 32, 33, 34, 48, 49, 50 and 60, around the boundaries of
            // 16-segment runs. Other sizes check only counts, timestamps and boxes.
            if (n % 16 > 2 && n != positions.size()) {
                continue;
            }
            for (double x = -40; x <= 760; x += 10) {
                for (double y = -40; y <= 320; y += 10) {
                    ASSERT_EQ(grown.hitTest({ x, y }), whole.hitTest({ x, y }))
                        << static_cast<int>(tool) << " " << n << " at " << x << "," << y;
                }
            }
        }
    }
}

// The highlighter overrides the stroke's alpha with about 0.3, within one 8-bit step, for both an
// opaque and a translucent red. It keeps the RGB and paints square caps even though butt was asked
// for.
TEST(StrokePaintTest, HighlighterReplacesAlphaAndSquaresTheCaps)
{
    for (QRgb color : { QRgb(0xFFFF0000), QRgb(0x40FF0000) }) {
        const QPen pen = makeStroke(DrawingTool::highlighter, { { 0, 0 } }, StrokeCap::butt, color).paint();
        EXPECT_NEAR(pen.color().alphaF(), 0.3, 1.0 / 255);
        EXPECT_EQ(pen.color().rgb(), QColor(Qt::red).rgb());
        EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
        EXPECT_DOUBLE_EQ(pen.widthF(), 12.0);
    }
}

TEST(StrokePaintTest, OtherToolsPaintTheirOwnColourAndCap)
{
    // Other tools map butt, round and square to Qt's flat, round and square caps. They also keep
    // the colour's own alpha, as the 0x80 line below shows.
    const std::pair<StrokeCap, Qt::PenCapStyle> caps[] = {
        { StrokeCap::butt, Qt::FlatCap },
        { StrokeCap::round, Qt::RoundCap },
        { StrokeCap::square, Qt::SquareCap },
    };
    for (const auto& [cap, qtCap] : caps) {
        const QPen pen = makeStroke(DrawingTool::freehand, { { 0, 0 } }, cap).paint();
        EXPECT_EQ(pen.color().rgba(), 0xFFFF0000u);
        EXPECT_EQ(pen.capStyle(), qtCap);
        EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
    }
    EXPECT_EQ(
        makeStroke(DrawingTool::line, { { 0, 0 } }, StrokeCap::round, 0x80123456).paint().color().rgba(),
        0x80123456u);
}

TEST(TextElementTest, HitBoxIsEstimatedFromTheCharacterCount)
{
    TextElement text;
    text.text = QStringLiteral("abc");
    text.position = { 100, 100 };
    text.fontSize = 20; // box 100..136 by 100..124, grown by 8
    // From the box in the comment above, each UTF-16 code unit is 12 wide at font size 20 and the
    // box is 24 tall. The padded box is closed on its left and top edges and open on its right and
    // bottom: 92 hits, while 144 and 132 miss.
    const std::pair<QPointF, bool> cases[] = {
        { { 92, 92 }, true },
        { { 143.9, 131.9 }, true },
        { { 144, 100 }, false },
        { { 100, 132 }, false },
        { { 91.9, 100 }, false },
        { { 100, 91.9 }, false },
    };
    for (const auto& [probe, hit] : cases) {
        EXPECT_EQ(text.hitTest(probe), hit) << probe.x() << "," << probe.y();
    }
    text.text = QStringLiteral("\U0001F600"); // two UTF-16 code units: 24 wide
    // The padded right edge is 100 + 24 + 8 = 132 and is open, so 131.9 hits and 132 misses.
    EXPECT_TRUE(text.hitTest({ 131.9, 100 }));
    EXPECT_FALSE(text.hitTest({ 132, 100 }));
}

// copyWith with no arguments copies every field. With arguments it replaces text, position, colour
// and font size, while id and timestamp stay as they were.
TEST(TextElementTest, CopyWithKeepsIdentityAndTime)
{
    // Fields in order: id, text, position, colour, font size and timestamp.
    TextElement text { QStringLiteral("17"), QStringLiteral("a"), { 1, 2 }, 0xFF000000, 16, 17 };
    const TextElement same = text.copyWith();
    EXPECT_EQ(same.id, text.id);
    EXPECT_EQ(same.text, text.text);
    EXPECT_EQ(same.position, text.position);
    const TextElement moved = text.copyWith(QStringLiteral("b"), QPointF(5, 6), 0xFFFFFFFF, 30.0);
    EXPECT_EQ(moved.id, QStringLiteral("17"));
    EXPECT_EQ(moved.timestamp, 17);
    EXPECT_EQ(moved.text, QStringLiteral("b"));
    EXPECT_EQ(moved.position, QPointF(5, 6));
    EXPECT_EQ(moved.color, 0xFFFFFFFFu);
    EXPECT_EQ(moved.fontSize, 30.0);
}

TEST(BlurRegionTest, CopyWithAndContainment)
{
    // Fields in order: id, left, top, right, bottom and effect. An effect left empty reads as
    // sigma 15, and copyWith given only a rectangle keeps both the id and that effect.
    BlurRegion region { QStringLiteral("1"), 0, 0, 10, 10, {} };
    const BlurRegion moved = region.copyWith(QRectF(5, 5, 20, 30));
    EXPECT_EQ(moved.id, QStringLiteral("1"));
    EXPECT_EQ(moved.rect(), QRectF(5, 5, 20, 30));
    EXPECT_EQ(moved.effect.sigma, 15.0);
    // std::nullopt keeps the rectangle while the effect is replaced, here with sigma 4.
    EXPECT_EQ(region.copyWith(std::nullopt, PrivacyEffect {}.copyWith(4)).effect.sigma, 4.0);
    // contains is half-open: the left and top edges belong to the region, the right and bottom
    // edges do not.
    EXPECT_TRUE(region.contains({ 0, 0 }));
    EXPECT_TRUE(region.contains({ 9.99, 9.99 }));
    EXPECT_FALSE(region.contains({ 10, 5 }));
    EXPECT_FALSE(region.contains({ 5, 10 }));
}

TEST(ElementJsonTest, WritesKeysInTheirOrder)
{
    // Writers emit keys in a fixed order and always give doubles a fractional part, so 2 is
    // written as 2.0.
    EXPECT_EQ(jsonText(DrawingPoint { { 1.5, 2 }, 1'700'000'000'123 }),
        R"({"dx":1.5,"dy":2.0,"ts":1700000000123})");

    const Stroke line = makeStroke(DrawingTool::line, { { 0, 0.25 } }, StrokeCap::round, 0xFFF44336);
    // 0xFFF44336 appears as 4294198070, the same value as an unsigned decimal; the round cap is
    // written as 1.
    EXPECT_EQ(jsonText(line),
        R"({"points":[{"dx":0.0,"dy":0.25,"ts":1700000000000}],"color":4294198070,"strokeWidth":12.0,)"
        R"("strokeCap":1,"tool":"line"})");

    // blurIntensity is written only when set, and then last; the square cap is written as 2.
    const Stroke withBlur({}, 0x00000000, 3.5, StrokeCap::square, DrawingTool::blur, 2.0);
    EXPECT_EQ(jsonText(withBlur),
        R"({"points":[],"color":0,"strokeWidth":3.5,"strokeCap":2,"tool":"blur","blurIntensity":2.0})");

    const TextElement text { QStringLiteral("1700000000000"), QStringLiteral("Hi \"you\" \u00e9"),
        { 10, 20.5 }, 0xFFFFFFFF, 48, 1'700'000'000'000 };
    EXPECT_EQ(jsonText(text),
        "{\"id\":\"1700000000000\",\"text\":\"Hi \\\"you\\\" \xc3\xa9\",\"px\":10.0,\"py\":20.5,"
        "\"color\":4294967295,\"fontSize\":48.0,\"ts\":1700000000000}");

    const BlurRegion region { QStringLiteral("1"), 0, 1, 10, 11.5, { 7 } };
    // The effect is written as a nested object.
    EXPECT_EQ(jsonText(region),
        R"({"id":"1","left":0.0,"top":1.0,"right":10.0,"bottom":11.5,"effect":{"sigma":7.0}})");
}

TEST(ElementJsonTest, StrokeReadingRules)
{
    // An unknown tool name reads as freehand rather than failing. Cap 0 reads as butt, and integer
    // JSON numbers are accepted where doubles are stored.
    const Stroke unknownTool = Stroke::fromJson(parsed(
        R"({"points":[{"dx":1,"dy":2,"ts":5}],"color":4294198070,"strokeWidth":3,"strokeCap":0,"tool":"pencil"})"));
    EXPECT_EQ(unknownTool.tool(), DrawingTool::freehand);
    EXPECT_EQ(unknownTool.strokeWidth(), 3.0);
    EXPECT_EQ(unknownTool.strokeCap(), StrokeCap::butt);
    EXPECT_EQ(unknownTool.color(), 0xFFF44336u);
    EXPECT_FALSE(unknownTool.blurIntensity().has_value());
    ASSERT_EQ(unknownTool.points().size(), 1);
    EXPECT_EQ(unknownTool.points()[0].position, QPointF(1, 2));
    EXPECT_EQ(unknownTool.points()[0].timestamp, 5);
    // A toolbar action's name is no tool either: such a stroke is drawn as a pen stroke.
    const Stroke actionTool
        = Stroke::fromJson(parsed(R"({"points":[],"color":0,"strokeWidth":3,"strokeCap":1,"tool":"undo"})"));
    EXPECT_EQ(actionTool.tool(), DrawingTool::freehand);

    // Whatever stands in place of a tool name, the stroke loads as freehand.
    for (const char* text : {
             R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1})",
             R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":null})",
             R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":4})",
             R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":["line"]})",
             R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":{"name":"line"}})",
         }) {
        // A missing, null, numeric, array or object tool value all fall back to freehand.
        EXPECT_EQ(Stroke::fromJson(parsed(text)).tool(), DrawingTool::freehand) << text;
    }

    // A null blurIntensity counts as absent, whereas a null text or a numeric id is rejected by
    // the error suite below.
    const Stroke nullBlur = Stroke::fromJson(parsed(
        R"({"points":[],"color":0,"strokeWidth":1.5,"strokeCap":2,"tool":"arrow","blurIntensity":null})"));
    EXPECT_EQ(nullBlur.tool(), DrawingTool::arrow);
    EXPECT_EQ(nullBlur.strokeCap(), StrokeCap::square);
    EXPECT_FALSE(nullBlur.blurIntensity().has_value());

    const Stroke withBlur = Stroke::fromJson(
        parsed(R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":"blur","blurIntensity":9})"));
    EXPECT_EQ(withBlur.blurIntensity(), 9.0);
}

TEST(ElementJsonTest, PrivacyEffectReadingRules)
{
    // In these rows effect.sigma wins over a region-level sigma, and a region-level sigma wins
    // over opacity. Opacity alone gives 25, and no sigma anywhere gives 15, even when the effect
    // object holds other keys.
    const std::pair<const char*, double> cases[] = {
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"opacity":1.0})", 25.0 },
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10})", 15.0 },
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"effect":{"sigma":4}})", 4.0 },
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"effect":{"opacity":0.5}})", 15.0 },
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"effect":{}})", 15.0 },
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"sigma":7,"opacity":1})", 7.0 },
        // The nested effect wins over keys left at the region's level.
        { R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"sigma":7,"effect":{"sigma":3}})", 3.0 },
    };
    for (const auto& [text, sigma] : cases) {
        EXPECT_DOUBLE_EQ(BlurRegion::fromJson(parsed(text)).effect.sigma, sigma) << text;
    }
}

TEST(ElementJsonTest, TextWithoutIdGetsTheCurrentTime)
{
    for (const char* text : { R"({"text":"a","px":1,"py":2,"color":0,"fontSize":16,"ts":3})",
             R"({"id":null,"text":"a","px":1,"py":2,"color":0,"fontSize":16,"ts":3})" }) {
        // A missing or null id takes the time passed as the second argument, written in decimal,
        // while the ts field still sets the timestamp.
        const TextElement element = TextElement::fromJson(parsed(text), 1'700'000'000'999);
        EXPECT_EQ(element.id, QStringLiteral("1700000000999"));
        EXPECT_EQ(element.timestamp, 3);
        EXPECT_EQ(element.position, QPointF(1, 2));
    }
}

// One malformed input: which reader to call, the JSON text, and a piece the error message must
// contain.
struct BadJsonCase {
    const char* name;
    const char* kind; // "stroke", "text", "region"
    const char* json;
    const char* message;
};

void PrintTo(const BadJsonCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElementJsonErrorTest : public ::testing::TestWithParam<BadJsonCase> { };

// Only JsonError counts. Returning normally fails through FAIL(), and any other exception escapes
// the catch, which gtest also reports as a failure.
TEST_P(ElementJsonErrorTest, RaisesInsteadOfGuessing)
{
    const BadJsonCase& c = GetParam();
    const auto document = parsed(c.json);
    try {
        if (std::string(c.kind) == "stroke") {
            Stroke::fromJson(document);
        } else if (std::string(c.kind) == "text") {
            TextElement::fromJson(document, 0);
        } else {
            BlurRegion::fromJson(document);
        }
        FAIL() << "no error for " << c.json;
    } catch (const JsonError& error) {
        // Messages are matched by substring, so the wording around the key name can change freely.
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
}

// Readers raise rather than coerce. The rows cover caps outside the known values, colours that are
// strings, fractional, or 2^32, missing or non-array points, a fractional ts, a string width, a
// non-object top level, missing or null text, a numeric id, a missing left, a string sigma and a
// non-object effect.
INSTANTIATE_TEST_SUITE_P(Elements, ElementJsonErrorTest,
    ::testing::Values(
        BadJsonCase { "strokeCapSeven", "stroke",
            R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":7,"tool":"line"})", "strokeCap" },
        BadJsonCase { "strokeCapNegative", "stroke",
            R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":-1,"tool":"line"})", "strokeCap" },
        BadJsonCase { "colourString", "stroke",
            R"({"points":[],"color":"red","strokeWidth":1,"strokeCap":1,"tool":"line"})", "\"color\"" },
        BadJsonCase { "colourFractional", "stroke",
            R"({"points":[],"color":1.5,"strokeWidth":1,"strokeCap":1,"tool":"line"})", "not an integer" },
        BadJsonCase { "colourBeyond32Bits", "stroke",
            R"({"points":[],"color":4294967296,"strokeWidth":1,"strokeCap":1,"tool":"line"})", "32-bit" },
        BadJsonCase { "missingPoints", "stroke", R"({"color":0,"strokeWidth":1,"strokeCap":1,"tool":"line"})",
            "missing key \"points\"" },
        BadJsonCase { "pointsNotArray", "stroke",
            R"({"points":{},"color":0,"strokeWidth":1,"strokeCap":1,"tool":"line"})", "not an array" },
        BadJsonCase { "pointTimeFractional", "stroke",
            R"({"points":[{"dx":1,"dy":1,"ts":1.5}],"color":0,"strokeWidth":1,"strokeCap":1,"tool":"line"})",
            "\"ts\"" },
        BadJsonCase { "widthString", "stroke",
            R"({"points":[],"color":0,"strokeWidth":"12","strokeCap":1,"tool":"line"})", "strokeWidth" },
        BadJsonCase { "strokeNotObject", "stroke", "[1,2]", "not a JSON object" },
        BadJsonCase { "missingText", "text", R"({"id":"1","px":1,"py":2,"color":0,"fontSize":16,"ts":3})",
            "missing key \"text\"" },
        BadJsonCase { "textNull", "text",
            R"({"id":"1","text":null,"px":1,"py":2,"color":0,"fontSize":16,"ts":3})", "\"text\"" },
        BadJsonCase { "idNumber", "text",
            R"({"id":1,"text":"a","px":1,"py":2,"color":0,"fontSize":16,"ts":3})", "\"id\"" },
        BadJsonCase {
            "regionMissingLeft", "region", R"({"id":"1","top":0,"right":10,"bottom":10})", "\"left\"" },
        BadJsonCase { "regionSigmaString", "region",
            R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"effect":{"sigma":"x"}})", "\"sigma\"" },
        BadJsonCase { "regionEffectNotObject", "region",
            R"({"id":"1","left":0,"top":0,"right":10,"bottom":10,"effect":3})", "not a JSON object" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElementJsonTest, WritingThenReadingGivesAnEqualElement)
{
    // Values such as 0.1 + 0.2, 1e-7 and 1/3 only come back bit-equal if the writer emits enough
    // digits to round-trip every double, which is why positions below use exact equality.
    QList<DrawingPoint> points { { { 0.1 + 0.2, 1e-7 }, 1'700'000'000'001 },
        { { 123456.789012345, -3.0000000000000004 }, 1'700'000'000'002 }, { { 1.0 / 3.0, 2.0 / 3.0 }, 0 } };
    const Stroke stroke(points, 0x80FEDCBA, 7.25, StrokeCap::butt, DrawingTool::highlighter, 0.1);
    const auto strokeDocument = json::parse(QByteArray::fromStdString(jsonText(stroke)));
    const Stroke strokeBack = Stroke::fromJson(strokeDocument);
    ASSERT_EQ(strokeBack.points().size(), points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        EXPECT_EQ(strokeBack.points()[i].position.x(), points[i].position.x());
        EXPECT_EQ(strokeBack.points()[i].position.y(), points[i].position.y());
        EXPECT_EQ(strokeBack.points()[i].timestamp, points[i].timestamp);
    }
    EXPECT_EQ(strokeBack.color(), stroke.color());
    EXPECT_EQ(strokeBack.strokeWidth(), stroke.strokeWidth());
    EXPECT_EQ(strokeBack.strokeCap(), stroke.strokeCap());
    EXPECT_EQ(strokeBack.tool(), stroke.tool());
    EXPECT_EQ(strokeBack.blurIntensity(), stroke.blurIntensity());
    // The bounds of the stroke read back must equal the original's exactly, not within a
    // tolerance.
    EXPECT_EQ(strokeBack.bounds(), stroke.bounds());

    // A newline and a character outside the Basic Multilingual Plane must both survive the trip.
    const TextElement text { QStringLiteral("1700000000000"), QStringLiteral("line\nbreak \U0001F600"),
        { -5.5, 0.1 }, 0xFF00FF00, 17.5, 1'700'000'000'000 };
    const TextElement textBack
        = TextElement::fromJson(json::parse(QByteArray::fromStdString(jsonText(text))), 0);
    EXPECT_EQ(textBack.id, text.id);
    EXPECT_EQ(textBack.text, text.text);
    EXPECT_EQ(textBack.position, text.position);
    EXPECT_EQ(textBack.color, text.color);
    EXPECT_EQ(textBack.fontSize, text.fontSize);
    EXPECT_EQ(textBack.timestamp, text.timestamp);

    // 0.1 + 0.7 is not exactly 0.8 in binary, so sigma tests the same round-trip precision as the
    // stroke points.
    const BlurRegion region { QStringLiteral("42"), 1.5, 2.5, 300.25, 400.125, { 0.1 + 0.7 } };
    const BlurRegion regionBack
        = BlurRegion::fromJson(json::parse(QByteArray::fromStdString(jsonText(region))));
    EXPECT_EQ(regionBack.id, region.id);
    EXPECT_EQ(regionBack.rect(), region.rect());
    EXPECT_EQ(regionBack.effect.sigma, region.effect.sigma);
}
