#pragma once

#include "models/Stroke.h"
#include "platform/Clock.h"
#include "widgets/StrokeRasterCache.h"

#include <QWidget>

#include <optional>

namespace pennoxa {

class FrameGate;

// The canvas layer that shows strokes: the committed ones from a raster cache, the fading laser
// trails and the stroke in progress drawn over it. It repaints only when the model's version moved,
// and then only the area that changed: for a new point of a pen stroke, the last segment.
class StrokeLayer : public QWidget {
    Q_OBJECT

public:
    explicit StrokeLayer(Clock clock = systemClock(), QWidget* parent = nullptr);

    void setContent(const QList<StrokePtr>& strokes, const QList<StrokePtr>& laserStrokes,
        const std::optional<Stroke>& currentStroke, quint64 version);

    // Repaints then go out at most once per display frame, together with the other layers'.
    void setFrameGate(FrameGate* gate) { frameGate_ = gate; }
    const StrokeRasterCache& cache() const { return cache_; }
    StrokeRasterCache& cache() { return cache_; }
    quint64 version() const { return version_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRegion currentStrokeChange(const std::optional<Stroke>& next) const;
    void requestRepaint(const QRegion& region);

    Clock clock_;
    StrokeRasterCache cache_;
    QList<StrokePtr> strokes_;
    QList<StrokePtr> laserStrokes_;
    std::optional<Stroke> currentStroke_;
    quint64 version_ = 0;
    bool hasContent_ = false;
    FrameGate* frameGate_ = nullptr;
};

} // namespace pennoxa
