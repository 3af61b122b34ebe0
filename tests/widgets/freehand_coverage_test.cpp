/*
 * Tests paintFreehandCoverage, a painter routine that returns whether it drew a stroke, against Qt
 * stroking the same samples with the stroke's pen. render draws either way onto a transparent 220
 * by 160 image at a given device pixel ratio. compare sums alpha differences between two such
 * images. The parameterised test checks total ink, mean difference, distance from a supersampled
 * reference and exact colour on fully covered pixels, for waves and seeded scribbles at ratios 1
 * and 2. A second test lists inputs the routine must refuse, returning false and leaving the image
 * blank.
 */
#include "widgets/FreehandCoverage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace pennoxa;

namespace {

// How Qt strokes the same centre line: quadratic curves between the midpoints of the samples.
QPainterPath qtCentreLine(StrokePoints pts)
{
    // Each inner sample is a control point, and segments join at midpoints of neighbours. For
    // samples A, B, C the path is A, a quad through B to (B+C)/2, then a line to C; with two
    // samples it is one straight line. The list must not be empty.
    QPainterPath path(pts[0].position);
    if (pts.size() == 2) {
        path.lineTo(pts[1].position);
        return path;
    }
    QPointF start = pts[0].position;
    for (qsizetype i = 1; i + 1 < pts.size(); ++i) {
        const QPointF end = (pts[i].position + pts[i + 1].position) / 2.0;
        path.quadTo(pts[i].position, end);
        start = end;
    }
    path.lineTo(pts.back().position);
    return path;
}

enum class Way { qt, coverage };

QImage render(const Stroke& stroke, qreal ratio, Way way, std::optional<QRectF> clip = std::nullopt)
{
    // The logical size stays 220 by 160 while the buffer scales with ratio, giving 440 by 320 at
    // ratio 2, so strokes are compared at device resolution.
    QImage image((QSizeF(220, 160) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (clip) {
        painter.setClipRect(*clip);
    }
    if (way == Way::qt) {
        painter.setPen(stroke.paint());
        painter.drawPath(qtCentreLine(stroke.points()));
    } else {
        // Inside EXPECT_TRUE, a refusal fails the case rather than being compared as a blank
        // picture.
        EXPECT_TRUE(paintFreehandCoverage(painter, stroke));
    }
    return image;
}

StrokePtr scribble(DrawingTool tool, double width, StrokeCap cap, int seedValue, double stepSize)
{
    // A seeded linear congruential generator makes each scribble the same on every run.
    std::uint32_t seed = static_cast<std::uint32_t>(seedValue);
    auto step = [&] {
        seed = seed * 1664525u + 1013904223u;
        // step keeps the top 24 of the 32 bits and maps them into [-1, 1), then scales by
        // stepSize.
        return ((seed >> 8) / double(1u << 24) * 2.0 - 1.0) * stepSize;
    };
    QList<DrawingPoint> points;
    QPointF at(110, 80);
    // 300 samples, 8 apart in time, random-walked and clamped to 40..180 by 40..120. With half of
    // the widest width used, 8, the ink stays within the 220 by 160 image.
    for (int i = 0; i < 300; ++i) {
        points.append({ at, i * 8 });
        at += QPointF(step(), step());
        at.setX(std::clamp(at.x(), 40.0, 180.0));
        at.setY(std::clamp(at.y(), 40.0, 120.0));
    }
    return std::make_shared<const Stroke>(points, 0xFFF44336, width, cap, tool);
}

StrokePtr wave(DrawingTool tool, double width, StrokeCap cap)
{
    QList<DrawingPoint> points;
    // 61 samples 3 apart in x, from 20 to 200, with y a sine of amplitude 40 about 80, so 40 to
    // 120.
    for (int i = 0; i <= 60; ++i) {
        points.append({ QPointF(20 + i * 3.0, 80 + 40 * std::sin(i * 0.15)), i * 8 });
    }
    return std::make_shared<const Stroke>(points, 0xFF2196F3, width, cap, tool);
}

struct Case {
    const char* name;
    StrokePtr stroke;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct Difference {
    int largest = 0;
    double mean = 0; // over the pixels either picture inks
    double inkRatio = 0; // total alpha, coverage / Qt
    double farShare = 0; // of the pixels either picture inks, those more than 32 apart
};

Difference compare(const QImage& qt, const QImage& ours)
{
    Difference d;
    double sum = 0;
    double inkQt = 0;
    double inkOurs = 0;
    int inked = 0;
    int far = 0;
    for (int y = 0; y < qt.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        for (int x = 0; x < qt.width(); ++x) {
            // Only alpha is compared here; colour is checked separately where both pictures are
            // fully covered.
            const int diff = std::abs(qAlpha(a[x]) - qAlpha(b[x]));
            d.largest = std::max(d.largest, diff);
            inkQt += qAlpha(a[x]);
            inkOurs += qAlpha(b[x]);
            // mean and farShare count only pixels inked in at least one picture, so the empty
            // background does not dilute them.
            if (qAlpha(a[x]) != 0 || qAlpha(b[x]) != 0) {
                sum += diff;
                ++inked;
                far += diff > 32 ? 1 : 0;
            }
        }
    }
    d.mean = inked > 0 ? sum / inked : 0;
    d.farShare = inked > 0 ? static_cast<double>(far) / inked : 0;
    // inkRatio stays 0 when Qt drew nothing.
    d.inkRatio = inkQt > 0 ? inkOurs / inkQt : 0;
    return d;
}

class FreehandCoverageTest : public ::testing::TestWithParam<std::tuple<Case, qreal>> { };

// The two pictures differ only in the antialiasing of edges. Against the ideal shape (Qt's stroke
// at eight times the resolution, scaled down), the coverage picture is on average no more than
// 1.5 levels of 255 further off than Qt's own at the same resolution: Qt's outline strays up to a
// quarter of a pixel, the coverage model is exact for straight edges across the pixel grid and
// off by up to a sixth where two edges share a pixel (the narrow gaps of a tight scribble).
TEST_P(FreehandCoverageTest, MatchesQtsStrokeWithinItsOutlineTolerance)
{
    const auto& [c, ratio] = GetParam();
    const QImage qt = render(*c.stroke, ratio, Way::qt);
    const QImage ours = render(*c.stroke, ratio, Way::coverage);
    const Difference d = compare(qt, ours);
    // Total ink must match within 1.5 percent, and the mean difference over inked pixels must be
    // at most 7 levels.
    EXPECT_NEAR(d.inkRatio, 1.0, 0.015) << c.name;
    EXPECT_LE(d.mean, 7.0) << c.name;

    const QImage ideal = render(*c.stroke, ratio * 8, Way::qt)
                             .scaled(qt.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The bound is relative to Qt's own distance from the reference, so it follows how well Qt
    // does on each stroke.
    const double qtOff = compare(ideal, qt).mean;
    const double oursOff = compare(ideal, ours).mean;
    EXPECT_LE(oursOff, qtOff + 1.5) << c.name << ": Qt " << qtOff << " from the ideal, coverage " << oursOff;
    // Wherever both cover a pixel fully, it is the pen's colour exactly, as Qt blends it.
    const int full = qAlpha(c.stroke->paint().color().rgba64().premultiplied().toArgb32());
    int bothFull = 0;
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            if (qAlpha(qt.pixel(x, y)) == full && qAlpha(ours.pixel(x, y)) == full) {
                ASSERT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << c.name << " at " << x << "," << y;
                ++bothFull;
            }
        }
    }
    // At least one such pixel is required, so the colour check cannot pass with nothing to check.
    EXPECT_GT(bothFull, 0) << c.name;
}

// Eight strokes at two ratios give sixteen cases.
INSTANTIATE_TEST_SUITE_P(Strokes, FreehandCoverageTest,
    ::testing::Combine(
        ::testing::Values(Case { "pen 2 wave", wave(DrawingTool::freehand, 2, StrokeCap::round) },
            Case { "pen 4 wave", wave(DrawingTool::freehand, 4, StrokeCap::round) },
            Case { "pen 12 wave", wave(DrawingTool::freehand, 12, StrokeCap::round) },
            Case { "pen 4 scribble", scribble(DrawingTool::freehand, 4, StrokeCap::round, 15, 2) },
            Case { "pen 12 scribble", scribble(DrawingTool::freehand, 12, StrokeCap::round, 7, 6) },
            Case { "pen 6 square caps", wave(DrawingTool::freehand, 6, StrokeCap::square) },
            Case { "highlighter 24 wave", wave(DrawingTool::highlighter, 24, StrokeCap::round) },
            Case {
                "highlighter 16 scribble", scribble(DrawingTool::highlighter, 16, StrokeCap::round, 3, 5) }),
        ::testing::Values(1.0, 2.0)));

TEST(FreehandCoverage, LeavesWhatItDoesNotModelToQt)
{
    const StrokePtr pen = wave(DrawingTool::freehand, 4, StrokeCap::round);
    const QList<DrawingPoint> still { { QPointF(50, 50), 0 }, { QPointF(50, 50), 8 },
        { QPointF(50, 50), 16 } };
    const QList<DrawingPoint> far { { QPointF(1e12, 50), 0 }, { QPointF(-1e12, 60), 8 } };
    struct Refusal {
        const char* name;
        StrokePtr stroke;
        QTransform transform;
    };
    // Each entry is an input the routine must refuse: flat caps, a stroke that never moves,
    // rotation, shear, uneven scale, coordinates beyond any screen, and a scale too large.
    const std::vector<Refusal> refusals {
        { "flat caps", wave(DrawingTool::freehand, 4, StrokeCap::butt), {} },
        { "no length",
            std::make_shared<const Stroke>(still, 0xFFF44336, 4.0, StrokeCap::round, DrawingTool::freehand),
            {} },
        { "rotated", pen, QTransform().rotate(10) },
        { "sheared", pen, QTransform().shear(0.2, 0) },
        { "uneven scale", pen, QTransform::fromScale(1, 2) },
        { "far off any screen",
            std::make_shared<const Stroke>(far, 0xFFF44336, 4.0, StrokeCap::round, DrawingTool::freehand),
            {} },
        { "larger than Qt paints at once", pen, QTransform::fromScale(400, 400) },
    };
    for (const auto& r : refusals) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setTransform(r.transform);
        EXPECT_FALSE(paintFreehandCoverage(painter, *r.stroke)) << r.name;
        painter.end();
        // Comparing with a fresh transparent image shows the refusal drew nothing at all before
        // returning false.
        EXPECT_EQ(image, [] {
            QImage blank(200, 200, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            return blank;
        }()) << r.name;
    }
}

} // namespace
