#include "widgets/DrawingPainter.h"
#include "widgets/StrokeRasterCache.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

StrokePtr line(QPointF a, QPointF b, QRgb color = 0xFFF44336)
{
    return std::make_shared<const Stroke>(
        QList<DrawingPoint> { { a, 0 }, { b, 0 } }, color, 6.0, StrokeCap::round, DrawingTool::freehand);
}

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
    const QRectF changed = cache.sync(strokes);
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
    QList<StrokePtr> sameList = strokes;
    EXPECT_TRUE(cache.sync(sameList).isEmpty());
    EXPECT_EQ(cache.rebuildCount(), rebuilds);
}

TEST_F(StrokeRasterCacheTest, RemovalOrReplacementRebuildsTheWholeLayer)
{
    const auto a = line({ 10, 10 }, { 110, 70 });
    const auto b = line({ 10, 70 }, { 110, 10 }, 0xFF2196F3);
    const auto c = line({ 60, 0 }, { 60, 80 }, 0xFF4CAF50);
    cache.sync({ a, b, c });
    const int rebuilds = cache.rebuildCount();

    // Erasing the middle stroke, then an undo putting it back, then a clear.
    for (const QList<StrokePtr>& next :
        { QList<StrokePtr> { a, c }, QList<StrokePtr> { a, b, c }, QList<StrokePtr> {} }) {
        EXPECT_EQ(cache.sync(next), QRectF(0, 0, 120, 80));
        EXPECT_EQ(cache.image(), renderedAtOnce(next));
    }
    EXPECT_EQ(cache.rebuildCount(), rebuilds + 3);

    // Same length but a different stroke at the end is not an append.
    cache.sync({ a, b });
    cache.sync({ a, c });
    EXPECT_EQ(cache.image(), renderedAtOnce({ a, c }));
}

TEST_F(StrokeRasterCacheTest, ResizeRepaintsAtTheNewPixelRatio)
{
    const QList<StrokePtr> strokes { line({ 10, 10 }, { 110, 70 }) };
    cache.sync(strokes);
    cache.resize(QSize(120, 80), 2.0);
    EXPECT_EQ(cache.sync(strokes), QRectF(0, 0, 120, 80));
    EXPECT_EQ(cache.image().size(), QSize(240, 160));
    EXPECT_EQ(qAlpha(cache.image().pixel(120, 80)), 255);
}

} // namespace
