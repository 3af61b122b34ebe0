#pragma once

#include "models/Stroke.h"
#include "platform/Clock.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

namespace pennoxa {

// The committed strokes rasterised once. A stroke appended at the end is painted on top of what is
// there; any other change of the list (undo, erase, clear, load) repaints the whole layer.
class StrokeRasterCache {
public:
    // Sets the layer's logical size and pixel ratio; a change drops the picture.
    void resize(QSize logicalSize, qreal devicePixelRatio);

    // Brings the picture up to date with the list and returns the logical area that changed.
    QRectF sync(const QList<StrokePtr>& strokes);

    const QImage& image() const { return image_; }
    QSize logicalSize() const { return logicalSize_; }
    int rebuildCount() const { return rebuildCount_; }

private:
    void rebuild();
    void paintOver(const QList<StrokePtr>& strokes);

    QSize logicalSize_;
    qreal devicePixelRatio_ = 1.0;
    QImage image_;
    QList<StrokePtr> strokes_;
    bool valid_ = false;
    int rebuildCount_ = 0;
};

} // namespace pennoxa
