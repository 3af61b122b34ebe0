/*
 * Tests StrokeRasterCache, which keeps a raster of a stroke list and, on each sync, repaints only
 * what changed. Every result is compared with renderedAtOnce, a picture painted directly by
 * DrawingPainter. The tests check that appends paint on top, that removals and insertions repaint
 * only the affected strokes' ink bounds with no full rebuild, and that large changes go to worker
 * threads and later report through the ready callback. Banded painting on several threads must
 * match single-pass painting, and a resize must repaint at the new pixel ratio.
 */
#include "widgets/DrawingPainter.h"
#include "widgets/StrokeRasterCache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace pennoxa;

namespace {

// A two-point stroke 6 wide with round caps, drawn as freehand and red by default.
StrokePtr line(QPointF a, QPointF b, QRgb color = 0xFFF44336)
{
    return std::make_shared<const Stroke>(
        QList<DrawingPoint> { { a, 0 }, { b, 0 } }, color, 6.0, StrokeCap::round, DrawingTool::freehand);
}

// The reference picture: the same strokes painted in one pass onto a transparent 120 × 80 image at
// pixel ratio 1.
QImage renderedAtOnce(const QList<StrokePtr>& strokes)
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawingPainter(strokes, {}, std::nullopt, 0).paint(painter, image.size());
    return image;
}

class StrokeRasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache must have a size and ratio before syncing. The first empty sync gives the
        // later tests a starting state.
        cache.resize(QSize(120, 80), 1.0);
        cache.sync({});
    }
    StrokeRasterCache cache;
};

TEST_F(StrokeRasterCacheTest, AppendedStrokeIsPaintedOnTopWithoutARebuild)
{
    QList<StrokePtr> strokes { line({ 10, 10 }, { 110, 70 }) };
    cache.sync(strokes);
    const int rebuilds = cache.rebuildCount();
    strokes.append(line({ 10, 70 }, { 110, 10 }, 0xFF2196F3));
    // sync returns the region it repainted. For an appended diagonal, that region covers the
    // stroke's extent but is narrower than the 120-pixel image.
    const QRectF changed = cache.sync(strokes).boundingRect();
    EXPECT_EQ(cache.rebuildCount(), rebuilds);
    EXPECT_EQ(cache.image(), renderedAtOnce(strokes));
    EXPECT_TRUE(changed.contains(QRectF(10, 10, 100, 60)));
    EXPECT_LT(changed.width(), 120);
}

TEST_F(StrokeRasterCacheTest, UnchangedListCostsNothing)
{
    const QList<StrokePtr> strokes { line({ 10, 10 }, { 110, 70 }) };
    cache.sync(strokes);
    const int rebuilds = cache.rebuildCount();
    // A copied QList holds the same stroke pointers, so the cache finds no change and repaints
    // nothing.
    QList<StrokePtr> sameList = strokes;
    EXPECT_TRUE(cache.sync(sameList).isEmpty());
    EXPECT_EQ(cache.rebuildCount(), rebuilds);
}

// Undo, erase and clear repaint only where the strokes that came or went were, and the picture is
// the same as one painted from scratch.
TEST_F(StrokeRasterCacheTest, RemovalOrInsertionRepaintsOnlyTheChangedStrokesArea)
{
    const auto a = line({ 10, 10 }, { 110, 70 });
    const auto b = line({ 20, 40 }, { 40, 50 }, 0xFF2196F3);
    const auto c = line({ 60, 0 }, { 60, 80 }, 0xFF4CAF50);
    cache.sync({ a, b, c });
    const int rebuilds = cache.rebuildCount();
    const QRect areaOfB = DrawingPainter::inkBounds(*b).toAlignedRect();

    struct Case {
        const char* what;
        QList<StrokePtr> next;
        QRect changed;
    };
    // Each step runs from the list the previous step left. "clear" starts from {b, c}, so it
    // repaints the union of their ink bounds. Each expected rect is clipped to the 120 × 80 image.
    const Case cases[] = {
        { "erase the middle stroke", { a, c }, areaOfB },
        { "undo puts it back under the last", { a, b, c }, areaOfB },
        { "redo of an older erase", { b, c }, DrawingPainter::inkBounds(*a).toAlignedRect() },
        { "clear", {}, (DrawingPainter::inkBounds(*b) | DrawingPainter::inkBounds(*c)).toAlignedRect() },
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(cache.sync(step.next).boundingRect(), step.changed & QRect(0, 0, 120, 80));
        EXPECT_EQ(cache.image(), renderedAtOnce(step.next));
    }
    EXPECT_EQ(cache.rebuildCount(), rebuilds);

    // Same length but a different stroke at the end is not an append.
    cache.sync({ a, b });
    cache.sync({ a, c });
    EXPECT_EQ(cache.image(), renderedAtOnce({ a, c }));
}

// A change with more points than a frame can paint is painted on a worker; what changes meanwhile
// is brought in once the picture is back.
TEST_F(StrokeRasterCacheTest, LargeChangesArePaintedOnAWorkerAndCatchUp)
{
    QRegion announced;
    int ready = 0;
    cache.setOnReady([&](const QRegion& changed) {
        announced += changed;
        ++ready;
    });
    // With the limit at 3, a and b together already hold four points, so that change goes to a
    // worker. sync then returns an empty region because nothing has been repainted yet.
    cache.setBackgroundPoints(3);
    const auto a = line({ 10, 10 }, { 110, 70 });
    const auto b = line({ 10, 70 }, { 110, 10 }, 0xFF2196F3);
    const auto c = line({ 60, 0 }, { 60, 80 }, 0xFF4CAF50);

    EXPECT_TRUE(cache.sync({ a, b }).isEmpty());
    EXPECT_TRUE(cache.isPaintingInBackground());
    // A sync made while the worker runs is not painted at once. It is added once the worker's
    // picture is back, and the ready callback still fires just once.
    EXPECT_TRUE(cache.sync({ a, b, c }).isEmpty());
    // Pumps the event loop for up to about 500 ms, so the worker's result can be delivered on this
    // thread.
    for (int i = 0; i < 500 && ready == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    ASSERT_EQ(ready, 1);
    EXPECT_FALSE(cache.isPaintingInBackground());
    QRegion expected;
    for (const auto& stroke : { a, b, c }) {
        expected += DrawingPainter::inkBounds(*stroke).toAlignedRect();
    }
    // The ready callback reports the union of the ink bounds of all three strokes, clipped to the
    // image.
    EXPECT_EQ(announced, expected & QRect(0, 0, 120, 80));
    EXPECT_EQ(cache.image(), renderedAtOnce({ a, b, c }));
}

// A large picture is painted in bands of rows on several threads; the seams must not show, at any
// pixel ratio, for strokes that cross them at every angle.
TEST(StrokeRasterCacheBands, BackgroundPictureEqualsOnePaintedAtOnce)
{
    QList<StrokePtr> strokes;
    std::uint32_t seed = 7;
    // A linear congruential generator seeded with 7, so the strokes are the same on every run. The
    // top 24 bits divided by 2^24 give a value in [0, 1), which is then scaled by range.
    auto next = [&seed](double range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) * range;
    };
    for (int s = 0; s < 12; ++s) {
        QList<DrawingPoint> points;
        QPointF at(next(300), next(200));
        for (int i = 0; i < 60; ++i) {
            points.append({ at, i });
            at += QPointF(next(12) - 6, next(12) - 6);
        }
        // Twelve strokes of 60 points each, with widths from 1 to 12. Every third stroke is a
        // highlighter, and colours are opaque.
        strokes.append(std::make_shared<const Stroke>(points, 0xFF000000u | (seed & 0xFFFFFF), 1.0 + s,
            StrokeCap::round, s % 3 == 0 ? DrawingTool::highlighter : DrawingTool::freehand));
    }
    for (const qreal ratio : { 1.0, 1.5, 2.0 }) {
        SCOPED_TRACE(ratio);
        StrokeRasterCache atOnce;
        // The largest limit keeps this cache on the calling thread. The banded cache below uses 0,
        // which sends even this change to the workers.
        atOnce.setBackgroundPoints(std::numeric_limits<qsizetype>::max());
        atOnce.resize(QSize(300, 200), ratio);
        atOnce.sync(strokes);

        StrokeRasterCache banded;
        bool ready = false;
        banded.setOnReady([&](const QRegion&) { ready = true; });
        banded.setBackgroundPoints(0);
        banded.resize(QSize(300, 200), ratio);
        banded.sync(strokes);
        for (int i = 0; i < 1000 && !ready; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        ASSERT_TRUE(ready);
        EXPECT_EQ(banded.image(), atOnce.image());
    }
}

TEST_F(StrokeRasterCacheTest, ResizeRepaintsAtTheNewPixelRatio)
{
    const QList<StrokePtr> strokes { line({ 10, 10 }, { 110, 70 }) };
    cache.sync(strokes);
    cache.resize(QSize(120, 80), 2.0);
    // The new ratio repaints the whole logical 120 × 80 area into a 240 × 160 buffer. Device pixel
    // (120, 80) is logical point (60, 40). That point lies on the line from (10, 10) to (110, 70),
    // so it is fully opaque.
    EXPECT_EQ(cache.sync(strokes), QRegion(0, 0, 120, 80));
    EXPECT_EQ(cache.image().size(), QSize(240, 160));
    EXPECT_EQ(qAlpha(cache.image().pixel(120, 80)), 255);
}

} // namespace
