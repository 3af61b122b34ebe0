/*
 * Checks paintTrailSegments against a reference that strokes each segment alone with a
 * round-capped pen, both antialiased into equal transparent 400×300 images. compare then counts
 * only disagreements where the reference is fully opaque or fully empty, and further tests cover
 * round corners, new round ends at a jump in the fifth segment value, colour changes and clipping.
 */
#include "widgets/TrailSegments.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <cmath>

using namespace pennoxa;

namespace {

// The reference: every segment stroked on its own with a round-capped pen.
QImage strokedOneByOne(const std::vector<TrailSegment>& segments)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& s : segments) {
        // Pen width is twice h, so the stroke edge lies h from the centre line and each round cap
        // reaches h past the segment's ends.
        QPen pen(QColor::fromRgba(s.color), 2.0 * s.h);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(s.a, s.b));
    }
    return image;
}

QImage batched(const std::vector<TrailSegment>& segments, std::optional<QRectF> clip = std::nullopt)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrailSegments(painter, segments, clip);
    return image;
}

// A wavy, tightening spiral whose width grows along it, sampled finely like a smoothed trail.
std::vector<TrailSegment> spiral(QRgb color, double maxHalfWidth)
{
    std::vector<TrailSegment> segments;
    QPointF previous;
    const int count = 800;
    for (int i = 0; i <= count; ++i) {
        const double t = i / static_cast<double>(count);
        const double angle = t * 14.0;
        const double radius = 120.0 * (1.0 - 0.7 * t) + 6.0 * std::sin(t * 90.0);
        const QPointF p(200 + radius * std::cos(angle), 150 + radius * std::sin(angle));
        if (i > 0) {
            // Segment i−1 joins consecutive samples, so the 800 segments carry fifth values 0 to
            // 799 and h from maxHalfWidth/800 up to maxHalfWidth.
            segments.push_back({ previous, p, maxHalfWidth * t, color, i - 1 });
        }
        previous = p;
    }
    return segments;
}

// Stroking segment by segment darkens anti-aliased edges where neighbours overlap, so only the
// solid inside and the empty outside are compared: no seams or holes inside, no visible ink outside.
struct Mismatch {
    int holes = 0;
    int spills = 0;
};

Mismatch compare(const QImage& reference, const QImage& image)
{
    Mismatch m;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const int expected = qAlpha(reference.pixel(x, y));
            const int actual = qAlpha(image.pixel(x, y));
            // Thresholds leave room for antialiasing: a hole is a pixel the reference fills fully
            // but the batch leaves below alpha 200, a spill one the reference leaves empty but the
            // batch inks above 80.
            m.holes += expected == 255 && actual < 200 ? 1 : 0;
            m.spills += expected == 0 && actual > 80 ? 1 : 0;
        }
    }
    return m;
}

TEST(TrailSegments, OpaqueTrailMatchesSegmentBySegmentStroking)
{
    const auto segments = spiral(0xFFF44336, 6.0);
    const auto m = compare(strokedOneByOne(segments), batched(segments));
    EXPECT_EQ(m.holes, 0);
    EXPECT_EQ(m.spills, 0);
}

TEST(TrailSegments, SharpCornersKeepTheirRoundJoin)
{
    const std::vector<TrailSegment> zigzag { { { 50, 250 }, { 200, 50 }, 10.0, 0xFF2040FF, 0 },
        { { 200, 50 }, { 350, 250 }, 10.0, 0xFF2040FF, 1 } };
    const QImage image = batched(zigzag);
    // The outer side of the corner is rounded: just above the apex is ink, the square corner is not.
    EXPECT_EQ(qAlpha(image.pixel(200, 42)), 255);
    // The apex is (200, 50) with h = 10: (200, 42) is 8 from it, inside the round join, while
    // (209, 42) is about 12 away, outside it but inside a square corner.
    EXPECT_EQ(qAlpha(image.pixel(209, 42)), 0);
    EXPECT_EQ(compare(strokedOneByOne(zigzag), image).holes, 0);
    EXPECT_EQ(compare(strokedOneByOne(zigzag), image).spills, 0);
}

TEST(TrailSegments, GapsInTheIndexStartANewRoundEnd)
{
    const std::vector<TrailSegment> broken { { { 50, 150 }, { 150, 150 }, 8.0, 0xFF000000, 0 },
        { { 250, 150 }, { 350, 150 }, 8.0, 0xFF000000, 5 } };
    const QImage image = batched(broken);
    // The ends are 100 apart, so the midpoint 50 from each stays empty, while points 5 past each
    // end fall inside the radius-8 round caps.
    EXPECT_EQ(qAlpha(image.pixel(200, 150)), 0);
    EXPECT_EQ(qAlpha(image.pixel(155, 150)), 255);
    EXPECT_EQ(qAlpha(image.pixel(245, 150)), 255);
    EXPECT_EQ(compare(strokedOneByOne(broken), image).holes, 0);
    EXPECT_EQ(compare(strokedOneByOne(broken), image).spills, 0);
}

TEST(TrailSegments, ColoursAreNotMergedAcrossAChange)
{
    const std::vector<TrailSegment> fading { { { 50, 150 }, { 200, 150 }, 8.0, qRgba(0, 0, 0, 255), 0 },
        { { 200, 150 }, { 350, 150 }, 8.0, qPremultiply(qRgba(0, 0, 0, 64)), 1 } };
    const QImage image = batched(fading);
    EXPECT_EQ(qAlpha(image.pixel(100, 150)), 255);
    // Premultiplied black at alpha 64 keeps alpha 64, so this half must stay near 64 rather than
    // take the opaque first colour.
    EXPECT_NEAR(qAlpha(image.pixel(300, 150)), 64, 2);
}

TEST(TrailSegments, ClipSkipsOnlyWhatLiesOutside)
{
    const auto segments = spiral(0xFFF44336, 6.0);
    const QRectF clip(180, 100, 60, 40);
    const QImage full = batched(segments);
    const QImage clipped = batched(segments, clip);
    for (int y = 100; y < 140; ++y) {
        for (int x = 180; x < 240; ++x) {
            ASSERT_EQ(full.pixel(x, y), clipped.pixel(x, y)) << x << "," << y;
        }
    }
}

} // namespace
