#include "widgets/PrivacyMask.h"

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

void BlurredBackground::setSource(const QImage& image)
{
    if (image.cacheKey() == source_.cacheKey()) {
        return;
    }
    source_ = image;
    blurred_.clear();
}

const QImage& BlurredBackground::blurred(double sigma, QSizeF overlaySize)
{
    auto it = blurred_.find(sigma);
    if (it == blurred_.end()) {
        // The picture is in device pixels; the sigma is in overlay pixels.
        const double scale = overlaySize.width() > 0 ? source_.width() / overlaySize.width() : 1.0;
        it = blurred_.emplace(sigma, gaussianBlurred(source_, sigma * scale)).first;
    }
    return it->second;
}

void paintPrivacyMask(
    QPainter& painter, const QRectF& rect, BlurredBackground* background, double sigma, QSizeF overlaySize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, cornerRadius, cornerRadius);
    if (background == nullptr || background->isEmpty() || overlaySize.isEmpty()) {
        QColor fill = QColor::fromRgba(darkFill);
        fill.setAlphaF(static_cast<float>(darkFillOpacity));
        painter.fillPath(clip, fill);
        painter.restore();
        return;
    }
    painter.setClipPath(clip, Qt::IntersectClip);
    const QImage& blurred = background->blurred(sigma, overlaySize);
    const double sx = blurred.width() / overlaySize.width();
    const double sy = blurred.height() / overlaySize.height();
    painter.drawImage(
        rect, blurred, QRectF(rect.left() * sx, rect.top() * sy, rect.width() * sx, rect.height() * sy));
    QColor veil(Qt::white);
    veil.setAlphaF(static_cast<float>(veilOpacity));
    painter.fillRect(rect, veil);
    painter.restore();
}

} // namespace pennoxa
