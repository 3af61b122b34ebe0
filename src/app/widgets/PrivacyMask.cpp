/*
 * Keeps blurred copies of a desktop picture, one per sigma, and paints privacy rectangles from
 * them. setSource bumps a generation counter, so a blur made from a replaced picture is known to
 * be stale. blurred() returns a current blur from the cache, or starts at most one worker job per
 * sigma and meanwhile returns an older blur or null. paintPrivacyMask cuts the rectangle out of
 * that blur, or falls back to a dark fill.
 */
#include "widgets/PrivacyMask.h"

#include "platform/TimingLog.h"
#include "platform/Worker.h"
#include "widgets/GaussianBlur.h"

#include <QPainter>
#include <QPainterPath>

namespace pennoxa {

namespace {

constexpr double cornerRadius = 4.0;
constexpr QRgb darkFill = 0xFF424242;
constexpr double darkFillOpacity = 0.92;
constexpr double veilOpacity = 0.04;

} // namespace

void BlurredBackground::setWorkerContext(QObject* context, std::function<void()> ready)
{
    context_ = context;
    ready_ = std::move(ready);
}

void BlurredBackground::setSource(const QImage& image)
{
    if (image.cacheKey() == source_.cacheKey()) {
        return;
    }
    source_ = image;
    // Stored blurs are marked stale but kept, so blurred() can still hand one out while its
    // replacement is made; pending_ is cleared so every sigma gets a fresh job.
    ++generation_;
    pending_.clear();
    if (source_.isNull()) {
        blurred_.clear();
        return;
    }
    // The blur the last picture was wanted with is likely wanted again: started now, it is often
    // ready before the first frame asks for it.
    if (context_ && lastUse_) {
        blurred(lastUse_->first, lastUse_->second);
    }
}

const QImage* BlurredBackground::blurred(double sigma, QSizeF overlaySize)
{
    lastUse_ = { sigma, overlaySize };
    auto it = blurred_.find(sigma);
    // A stored blur is returned at once only when it was made from the current source.
    if (it != blurred_.end() && it->second.generation == generation_) {
        if (markedGeneration_ != generation_) {
            markedGeneration_ = generation_;
            timingMark("first paint with the blur");
        }
        return &it->second.image;
    }
    // The picture is in device pixels; the sigma is in overlay pixels.
    const double scale = overlaySize.width() > 0 ? source_.width() / overlaySize.width() : 1.0;
    if (!context_) {
        blurred_[sigma] = { gaussianBlurredReduced(source_, sigma * scale), generation_ };
        return &blurred_[sigma].image;
    }
    if (!pending_.contains(sigma)) {
        pending_.insert(sigma);
        // Captured so that a result arriving after another setSource is dropped rather than
        // stored.
        const quint64 generation = generation_;
        runOnWorker([source = source_, deviceSigma = sigma * scale] {
            timingMark("blur started (worker)");
            QImage image = gaussianBlurredReduced(source, deviceSigma);
            timingMark("blur done (worker)");
            return image;
        }).then(context_.data(), [this, generation, sigma](const QImage& image) {
            timingMark("blur delivered");
            if (generation != generation_) {
                return; // made from a picture that has been replaced since
            }
            pending_.erase(sigma);
            blurred_[sigma] = { image, generation };
            if (ready_) {
                ready_();
            }
        });
    }
    // While the job runs, a blur of an earlier picture stands in; null if this sigma has never
    // been stored.
    return it != blurred_.end() ? &it->second.image : nullptr;
}

void paintPrivacyMask(
    QPainter& painter, const QRectF& rect, BlurredBackground* background, double sigma, QSizeF overlaySize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, cornerRadius, cornerRadius);
    // An empty overlay size also falls back to the fill, which keeps the divisions for sx and sy
    // away from zero.
    const QImage* blurred = background == nullptr || background->isEmpty() || overlaySize.isEmpty()
        ? nullptr
        : background->blurred(sigma, overlaySize);
    if (blurred == nullptr) {
        QColor fill = QColor::fromRgba(darkFill);
        fill.setAlphaF(static_cast<float>(darkFillOpacity));
        painter.fillPath(clip, fill);
        painter.restore();
        return;
    }
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The blur may be smaller than the overlay; e.g. 960×540 under 1920×1080 gives 0.5, so rect
    // (100,100,200,50) reads (50,50,100,25) of it.
    const double sx = blurred->width() / overlaySize.width();
    const double sy = blurred->height() / overlaySize.height();
    painter.drawImage(
        rect, *blurred, QRectF(rect.left() * sx, rect.top() * sy, rect.width() * sx, rect.height() * sy));
    QColor veil(Qt::white);
    veil.setAlphaF(static_cast<float>(veilOpacity));
    painter.fillRect(rect, veil);
    painter.restore();
}

} // namespace pennoxa
