#include "widgets/StrokeRasterCache.h"

#include "platform/ThreadPriority.h"
#include "widgets/DrawingPainter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace pennoxa {

namespace {

// Beyond this many rectangles a changed area is repainted as its bounding rectangle.
constexpr int maxAreaRects = 16;

qsizetype pointsOf(const QList<StrokePtr>& strokes)
{
    qsizetype points = 0;
    for (const auto& stroke : strokes) {
        points += stroke->points().size();
    }
    return points;
}

QRegion areaOf(const Stroke& stroke)
{
    return DrawingPainter::inkBounds(stroke).toAlignedRect();
}

// The strokes within an area, on a picture of the area's bounding rectangle.
QImage paintedPatch(const QList<StrokePtr>& strokes, const QRegion& area, qreal ratio)
{
    const QRect bounds = area.boundingRect();
    if (bounds.isEmpty()) {
        return {};
    }
    QImage image((QSizeF(bounds.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    for (const QRect& rect : area) {
        // Each rectangle on its own: the painter then skips every stroke that cannot reach it.
        painter.setClipRect(rect);
        DrawingPainter(strokes, {}, std::nullopt, 0).paint(painter, QSizeF(bounds.size()));
    }
    return image;
}

// Background pictures are painted on threads of their own: Qt's raster engine splits large fills
// made on the UI thread across the global pool and waits for them, so a long rasterisation there
// would stall the UI thread behind it.
QThreadPool& rasterPool()
{
    // Owned by the application, which waits for its threads when it ends.
    static QPointer<QThreadPool> pool;
    if (pool == nullptr) {
        pool = new QThreadPool(QCoreApplication::instance());
        // Every core paints, at a lower priority than the UI thread (yieldToOtherThreads), so
        // the overlay still gets a core at once whenever it has work.
        pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    }
    return *pool;
}

// A background picture is cut into bands of rows painted side by side; more bands than cores
// even out strokes crowding into one part of the screen.
int bandCount(int rows, int wanted)
{
    constexpr int minRows = 32;
    const int threads = rasterPool().maxThreadCount();
    if (wanted <= 0) {
        wanted = threads > 1 ? 2 * threads : 1;
    }
    return std::clamp(rows / minRows, 1, wanted);
}

// Paints the strokes within an area into rows [firstRow, endRow) of patch, which pictures the
// area's bounding rectangle. Every band sees the whole patch in the same coordinates, so each pixel
// comes out as it would from painting the patch at once, and clips to its own rows, so bands
// painted on different threads never touch the same memory.
void paintBand(uchar* patchBits, QSize patchSize, qsizetype bytesPerLine, qreal ratio,
    const QList<StrokePtr>& strokes, const QRegion& area, int firstRow, int endRow)
{
    std::memset(patchBits + firstRow * bytesPerLine, 0, (endRow - firstRow) * bytesPerLine);
    QImage patch(
        patchBits, patchSize.width(), patchSize.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    patch.setDevicePixelRatio(ratio);
    const QRect bounds = area.boundingRect();
    const QRectF rows(
        bounds.left(), bounds.top() + firstRow / ratio, bounds.width(), (endRow - firstRow) / ratio);
    QPainter painter(&patch);
    painter.translate(-bounds.topLeft());
    for (const QRect& rect : area) {
        const QRectF clip = QRectF(rect) & rows;
        if (clip.isEmpty()) {
            continue;
        }
        // Each rectangle on its own: the painter then skips every stroke that cannot reach it.
        painter.setClipRect(clip);
        DrawingPainter(strokes, {}, std::nullopt, 0).paint(painter, QSizeF(bounds.size()));
    }
}

} // namespace

// Where a worker hands its picture back; gone when the cache is.
struct StrokeRasterCache::Inbox {
    StrokeRasterCache* cache;
};

StrokeRasterCache::StrokeRasterCache()
    : inbox_(std::make_shared<Inbox>(Inbox { this }))
{
}

StrokeRasterCache::~StrokeRasterCache() = default;

void StrokeRasterCache::resize(QSize logicalSize, qreal devicePixelRatio)
{
    if (logicalSize == logicalSize_ && devicePixelRatio == devicePixelRatio_ && !image_.isNull()) {
        return;
    }
    logicalSize_ = logicalSize;
    devicePixelRatio_ = devicePixelRatio;
    valid_ = false;
    // A picture of the old size that is still on its way is of no use.
    pendingGeneration_ = 0;
}

QSize StrokeRasterCache::pixelSize() const
{
    return (QSizeF(logicalSize_) * devicePixelRatio_).toSize();
}

QRegion StrokeRasterCache::whole() const
{
    return QRect(QPoint(0, 0), logicalSize_);
}

QRegion StrokeRasterCache::sync(const QList<StrokePtr>& strokes)
{
    if (pendingGeneration_ != 0) {
        wanted_ = strokes;
        return {};
    }
    return apply(strokes);
}

QRegion StrokeRasterCache::apply(const QList<StrokePtr>& strokes)
{
    if (!valid_) {
        if (pointsOf(strokes) > backgroundPoints_ && QCoreApplication::instance() != nullptr) {
            paintInBackground(strokes, whole());
            return {};
        }
        rebuild(strokes);
        return whole();
    }
    // Unchanged lists share their data, so the common case costs nothing.
    if (strokes.constData() == strokes_.constData() && strokes.size() == strokes_.size()) {
        return {};
    }

    // Strokes added at the end are painted over the picture.
    qsizetype common = 0;
    while (common < strokes_.size() && common < strokes.size() && strokes_[common] == strokes[common]) {
        ++common;
    }
    if (common == strokes_.size()) {
        const QList<StrokePtr> added = strokes.mid(common);
        QRegion area;
        for (const auto& stroke : added) {
            area += areaOf(*stroke);
        }
        area &= whole();
        if (pointsOf(added) > backgroundPoints_ && QCoreApplication::instance() != nullptr) {
            paintInBackground(strokes, area.rectCount() > maxAreaRects ? QRegion(area.boundingRect()) : area);
            return {};
        }
        strokes_ = strokes;
        paintOver(added);
        return area;
    }

    // Otherwise only the area of what came or went is painted again, from the whole new list.
    std::unordered_set<const Stroke*> before;
    std::unordered_set<const Stroke*> after;
    for (const auto& stroke : strokes_) {
        before.insert(stroke.get());
    }
    for (const auto& stroke : strokes) {
        after.insert(stroke.get());
    }
    QRegion area;
    for (const auto& stroke : strokes_) {
        if (!after.contains(stroke.get())) {
            area += areaOf(*stroke);
        }
    }
    for (const auto& stroke : strokes) {
        if (!before.contains(stroke.get())) {
            area += areaOf(*stroke);
        }
    }
    area &= whole();
    if (area.rectCount() > maxAreaRects) {
        area = area.boundingRect();
    }
    qsizetype work = 0;
    for (const auto& stroke : strokes) {
        if (area.intersects(DrawingPainter::inkBounds(*stroke).toAlignedRect())) {
            work += stroke->points().size();
        }
    }
    if (work > backgroundPoints_ && QCoreApplication::instance() != nullptr) {
        paintInBackground(strokes, area);
        return {};
    }
    strokes_ = strokes;
    return repaintArea(strokes, area);
}

QRegion StrokeRasterCache::repaintArea(const QList<StrokePtr>& strokes, const QRegion& area)
{
    if (image_.isNull() || area.isEmpty()) {
        return area;
    }
    QPainter painter(&image_);
    for (const QRect& rect : area) {
        // Each rectangle on its own: the painter then skips every stroke that cannot reach it.
        painter.setClipRect(rect);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        DrawingPainter(strokes, {}, std::nullopt, 0).paint(painter, QSizeF(logicalSize_));
    }
    return area;
}

void StrokeRasterCache::rebuild(const QList<StrokePtr>& strokes)
{
    strokes_ = strokes;
    image_ = paintedPatch(strokes, whole(), devicePixelRatio_);
    valid_ = true;
    ++rebuildCount_;
}

void StrokeRasterCache::paintOver(const QList<StrokePtr>& strokes)
{
    if (image_.isNull() || strokes.isEmpty()) {
        return;
    }
    QPainter painter(&image_);
    DrawingPainter(strokes, {}, std::nullopt, 0).paint(painter, QSizeF(logicalSize_));
}

void StrokeRasterCache::paintInBackground(const QList<StrokePtr>& strokes, const QRegion& area)
{
    const quint64 generation = ++generation_;
    pendingGeneration_ = generation;
    pendingStrokes_ = strokes;
    pendingArea_ = area;
    wanted_ = strokes;
    std::weak_ptr<Inbox> inbox = inbox_;
    const auto handBack = [inbox, generation](QImage patch) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [inbox, generation, patch = std::move(patch)] {
                if (const auto alive = inbox.lock()) {
                    alive->cache->receive(generation, patch);
                }
            },
            Qt::QueuedConnection);
    };
    const QRect bounds = area.boundingRect();
    if (bounds.isEmpty()) {
        handBack({});
        return;
    }
    // Allocated here, filled by the bands; the last band to finish hands the picture back.
    struct Job {
        QImage patch;
        std::atomic<int> remaining;
    };
    auto job = std::make_shared<Job>();
    job->patch
        = QImage((QSizeF(bounds.size()) * devicePixelRatio_).toSize(), QImage::Format_ARGB32_Premultiplied);
    job->patch.setDevicePixelRatio(devicePixelRatio_);
    uchar* bits = job->patch.bits();
    const QSize size = job->patch.size();
    const qsizetype bytesPerLine = job->patch.bytesPerLine();
    const int bands = bandCount(size.height(), bands_);
    job->remaining = bands;
    const qreal ratio = devicePixelRatio_;
    for (int i = 0; i < bands; ++i) {
        const int firstRow = size.height() * i / bands;
        const int endRow = size.height() * (i + 1) / bands;
        // Strokes are immutable and shared, so the workers read the same ones safely.
        rasterPool().start([=] {
            yieldToOtherThreads();
            paintBand(bits, size, bytesPerLine, ratio, strokes, area, firstRow, endRow);
            if (job->remaining.fetch_sub(1) == 1) {
                handBack(std::move(job->patch));
            }
        });
    }
}

void StrokeRasterCache::receive(quint64 generation, const QImage& patch)
{
    if (generation != pendingGeneration_) {
        return;
    }
    pendingGeneration_ = 0;
    const QRegion area = std::exchange(pendingArea_, {});
    if (!valid_) {
        image_ = patch;
        valid_ = true;
        ++rebuildCount_;
    } else {
        QPainter painter(&image_);
        painter.setClipRegion(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.boundingRect().topLeft(), patch);
    }
    strokes_ = std::exchange(pendingStrokes_, {});
    QRegion changed = area;
    // What changed while the picture was being made is brought in the usual way.
    changed += apply(std::exchange(wanted_, {}));
    if (ready_) {
        ready_(changed);
    }
}

} // namespace pennoxa
