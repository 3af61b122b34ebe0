#include "widgets/StrokeRasterCache.h"

#include "widgets/DrawingPainter.h"

#include <QPainter>

namespace pennoxa {

namespace {

bool isOneAppended(const QList<StrokePtr>& before, const QList<StrokePtr>& after)
{
    if (after.size() != before.size() + 1) {
        return false;
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

void StrokeRasterCache::resize(QSize logicalSize, qreal devicePixelRatio)
{
    if (logicalSize == logicalSize_ && devicePixelRatio == devicePixelRatio_ && !image_.isNull()) {
        return;
    }
    logicalSize_ = logicalSize;
    devicePixelRatio_ = devicePixelRatio;
    valid_ = false;
}

QRectF StrokeRasterCache::sync(const QList<StrokePtr>& strokes)
{
    const QRectF whole(QPointF(0, 0), QSizeF(logicalSize_));
    if (!valid_) {
        strokes_ = strokes;
        rebuild();
        return whole;
    }
    // Unchanged lists share their data, so the common case costs nothing.
    if (strokes.constData() == strokes_.constData() && strokes.size() == strokes_.size()) {
        return {};
    }
    if (isOneAppended(strokes_, strokes)) {
        strokes_ = strokes;
        paintOver({ strokes_.constLast() });
        return DrawingPainter::inkBounds(*strokes_.constLast());
    }
    strokes_ = strokes;
    rebuild();
    return whole;
}

void StrokeRasterCache::rebuild()
{
    const QSize pixels = (QSizeF(logicalSize_) * devicePixelRatio_).toSize();
    if (image_.size() != pixels) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    image_.setDevicePixelRatio(devicePixelRatio_);
    image_.fill(Qt::transparent);
    valid_ = true;
    ++rebuildCount_;
    paintOver(strokes_);
}

void StrokeRasterCache::paintOver(const QList<StrokePtr>& strokes)
{
    if (image_.isNull() || strokes.isEmpty()) {
        return;
    }
    QPainter painter(&image_);
    DrawingPainter(strokes, {}, std::nullopt, 0).paint(painter, QSizeF(logicalSize_));
}

} // namespace pennoxa
