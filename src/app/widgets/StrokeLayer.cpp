#include "widgets/StrokeLayer.h"

#include "models/ToolTraits.h"
#include "widgets/DrawingPainter.h"
#include "widgets/FrameGate.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace pennoxa {

namespace {

QRect area(const QRectF& r)
{
    return r.toAlignedRect();
}

QRegion laserArea(const QList<StrokePtr>& strokes)
{
    QRegion region;
    for (const auto& stroke : strokes) {
        region += area(DrawingPainter::inkBounds(*stroke));
    }
    return region;
}

// A stroke that only grows at its end, so a new point repaints only the new tail; a fading trail
// changes everywhere as it ages.
bool growsAtTail(DrawingTool tool)
{
    const ToolTraits& traits = traitsOf(tool);
    return traits.keepsAllPoints && !traits.fades;
}

bool sameStart(const Stroke& a, const Stroke& b)
{
    return !a.points().isEmpty() && !b.points().isEmpty()
        && a.points().front().position == b.points().front().position
        && a.points().front().timestamp == b.points().front().timestamp && a.tool() == b.tool();
}

// The pieces a new last point changes: the old closing line and the new curve and line, all
// within the last three points.
QRectF tailBounds(const Stroke& stroke)
{
    const auto& points = stroke.points();
    const qsizetype first = std::max<qsizetype>(0, points.size() - 3);
    QRectF bounds(points[first].position, points[first].position);
    for (qsizetype i = first + 1; i < points.size(); ++i) {
        bounds = bounds.united(QRectF(points[i].position, points[i].position));
    }
    const double margin = DrawingPainter::inkMargin(stroke);
    return bounds.adjusted(-margin, -margin, margin, margin);
}

} // namespace

StrokeLayer::StrokeLayer(Clock clock, QWidget* parent)
    : QWidget(parent)
    , clock_(std::move(clock))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    cache_.setOnReady([this](const QRegion& changed) { requestRepaint(changed); });
}

void StrokeLayer::requestRepaint(const QRegion& region)
{
    if (frameGate_ != nullptr) {
        frameGate_->update(this, region);
    } else {
        update(region);
    }
}

QRegion StrokeLayer::currentStrokeChange(const std::optional<Stroke>& next) const
{
    if (!currentStroke_ && !next) {
        return {};
    }
    if (currentStroke_ && next && growsAtTail(next->tool()) && sameStart(*currentStroke_, *next)
        && next->points().size() == currentStroke_->points().size() + 1) {
        return area(tailBounds(*next));
    }
    QRegion region;
    if (currentStroke_) {
        region += area(DrawingPainter::inkBounds(*currentStroke_));
    }
    if (next) {
        region += area(DrawingPainter::inkBounds(*next));
    }
    return region;
}

void StrokeLayer::setContent(const QList<StrokePtr>& strokes, const QList<StrokePtr>& laserStrokes,
    const std::optional<Stroke>& currentStroke, quint64 version)
{
    // The version is the only repaint trigger: a change without one leaves the picture as it is.
    if (hasContent_ && version == version_) {
        return;
    }
    hasContent_ = true;
    version_ = version;
    QRegion dirty = cache_.sync(strokes);
    strokes_ = strokes;
    if (!laserStrokes_.isEmpty() || !laserStrokes.isEmpty()) {
        dirty += laserArea(laserStrokes_);
        dirty += laserArea(laserStrokes);
    }
    laserStrokes_ = laserStrokes;
    dirty += currentStrokeChange(currentStroke);
    currentStroke_ = currentStroke;
    if (!dirty.isEmpty()) {
        requestRepaint(dirty);
    }
}

void StrokeLayer::resizeEvent(QResizeEvent*)
{
    cache_.resize(size(), devicePixelRatioF());
    if (hasContent_) {
        cache_.sync(strokes_);
    }
    update();
}

void StrokeLayer::paintEvent(QPaintEvent* event)
{
    // Nothing drawn, nothing to paint: the cursor ring repaints this area many times a second.
    if (strokes_.isEmpty() && laserStrokes_.isEmpty() && !currentStroke_) {
        return;
    }
    QPainter painter(this);
    // An explicit clip lets the stroke painter build only the pieces that reach the changed area.
    painter.setClipRegion(event->region());
    const QImage& cached = cache_.image();
    const qreal ratio = cached.devicePixelRatio();
    // With nothing committed the cached picture is fully transparent: nothing to copy.
    if (!strokes_.isEmpty()) {
        for (const QRect& r : event->region()) {
            painter.drawImage(QRectF(r), cached,
                QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
        }
    }
    DrawingPainter({}, laserStrokes_, currentStroke_, version_, clock_).paint(painter, size());
}

} // namespace pennoxa
