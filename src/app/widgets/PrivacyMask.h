#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <map>

class QPainter;

namespace pennoxa {

// The frozen desktop picture and its blurred versions, one per sigma, made once and cut out for
// every privacy region and the drag preview that uses that sigma.
class BlurredBackground {
public:
    void setSource(const QImage& image);
    const QImage& source() const { return source_; }
    bool isEmpty() const { return source_.isNull(); }

    // The whole picture blurred with a sigma given in overlay (logical) pixels.
    const QImage& blurred(double sigma, QSizeF overlaySize);

private:
    QImage source_;
    std::map<double, QImage> blurred_;
};

// What a privacy rectangle shows: the desktop under it blurred (with a faint white veil), or a flat
// dark fill when there is no desktop picture; clipped to a rounded rectangle. rect and overlaySize
// are in the painter's (overlay) coordinates.
void paintPrivacyMask(
    QPainter& painter, const QRectF& rect, BlurredBackground* background, double sigma, QSizeF overlaySize);

} // namespace pennoxa
