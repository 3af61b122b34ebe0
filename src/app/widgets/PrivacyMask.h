#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <map>
#include <optional>
#include <set>

class QPainter;

namespace pennoxa {

// The frozen desktop picture and its blurred versions, one per sigma, made once and cut out for
// every privacy region and the drag preview that uses that sigma.
class BlurredBackground {
public:
    // With a context, blurring runs on a worker and ready runs in context's thread whenever a
    // picture arrives; without one, pictures are made at once.
    void setWorkerContext(QObject* context, std::function<void()> ready);
    void setSource(const QImage& image);
    const QImage& source() const { return source_; }
    bool isEmpty() const { return source_.isNull(); }

    // The whole picture blurred with a sigma given in overlay (logical) pixels, possibly at a lower
    // resolution (draw it stretched). While a new source is being blurred the previous source's
    // picture stands in; null when there is none yet.
    const QImage* blurred(double sigma, QSizeF overlaySize);

private:
    struct Blurred {
        QImage image;
        quint64 generation = 0;
    };

    QImage source_;
    quint64 generation_ = 0;
    quint64 markedGeneration_ = 0; // for the timing log
    std::optional<std::pair<double, QSizeF>> lastUse_;
    std::map<double, Blurred> blurred_;
    std::set<double> pending_;
    QPointer<QObject> context_;
    std::function<void()> ready_;
};

// What a privacy rectangle shows: the desktop under it blurred (with a faint white veil), or a flat
// dark fill when there is no desktop picture; clipped to a rounded rectangle. rect and overlaySize
// are in the painter's (overlay) coordinates.
void paintPrivacyMask(
    QPainter& painter, const QRectF& rect, BlurredBackground* background, double sigma, QSizeF overlaySize);

} // namespace pennoxa
