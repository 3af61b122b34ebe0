#pragma once

#include "models/Stroke.h"

#include <QImage>
#include <QList>
#include <QRegion>
#include <QSize>

#include <functional>
#include <memory>

namespace pennoxa {

// The committed strokes rasterised once. Strokes appended at the end are painted on top of what
// is there; any other change (undo, erase, clear) repaints only the area of the strokes that came
// or went. A change with too many points to paint within a frame (a loaded drawing, an undo deep
// in one) is painted on a worker thread while the previous picture stays on screen.
class StrokeRasterCache {
public:
    StrokeRasterCache();
    ~StrokeRasterCache();
    StrokeRasterCache(const StrokeRasterCache&) = delete;
    StrokeRasterCache& operator=(const StrokeRasterCache&) = delete;

    // Sets the layer's logical size and pixel ratio; a change drops the picture.
    void resize(QSize logicalSize, qreal devicePixelRatio);

    // Brings the picture up to date with the list and returns the logical area that changed. While
    // a background picture is on its way, the list is only remembered.
    QRegion sync(const QList<StrokePtr>& strokes);

    // Called on the UI thread with the area that changed when a background picture is in place.
    void setOnReady(std::function<void(const QRegion&)> ready) { ready_ = std::move(ready); }
    // Work above this many points goes to a worker thread.
    void setBackgroundPoints(qsizetype points) { backgroundPoints_ = points; }
    // Bands of rows a background picture is cut into; 0 leaves it to the number of cores.
    void setBackgroundBands(int bands) { bands_ = bands; }
    bool isPaintingInBackground() const { return pendingGeneration_ != 0; }

    const QImage& image() const { return image_; }
    QSize logicalSize() const { return logicalSize_; }
    // Whole-layer repaints, on this thread or a worker.
    int rebuildCount() const { return rebuildCount_; }

private:
    struct Inbox;

    QRegion apply(const QList<StrokePtr>& strokes);
    QRegion repaintArea(const QList<StrokePtr>& strokes, const QRegion& area);
    void rebuild(const QList<StrokePtr>& strokes);
    void paintOver(const QList<StrokePtr>& strokes);
    void paintInBackground(const QList<StrokePtr>& strokes, const QRegion& area);
    void receive(quint64 generation, const QImage& image);
    QSize pixelSize() const;
    QRegion whole() const;

    QSize logicalSize_;
    qreal devicePixelRatio_ = 1.0;
    QImage image_;
    QList<StrokePtr> strokes_; // what image_ shows
    QList<StrokePtr> wanted_; // the latest list asked for while a background picture is made
    bool valid_ = false;
    int rebuildCount_ = 0;
    qsizetype backgroundPoints_ = 20'000;
    int bands_ = 0;
    quint64 generation_ = 0;
    quint64 pendingGeneration_ = 0;
    QList<StrokePtr> pendingStrokes_;
    QRegion pendingArea_;
    std::shared_ptr<Inbox> inbox_;
    std::function<void(const QRegion&)> ready_;
};

} // namespace pennoxa
