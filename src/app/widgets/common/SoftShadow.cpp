/*
 * Draws CSS-like box shadows from a blurred, opaque rounded rectangle. The shape is grown by the
 * spread, moved by the offset, blurred through a graphics scene with a blur effect, and cached by
 * size, radius, margin, blur and RGB. The colour's alpha is applied afterwards as painter opacity.
 * Large shapes use nine-slice drawing: a small blurred patch has its corners copied at full size
 * and its single middle row and column stretched. One cached patch therefore serves every size
 * with the same radius and blur.
 */
#include "widgets/common/SoftShadow.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pennoxa {

namespace {

// Distance from the shape's edge over which the blurred edge fades out.
int blurMargin(qreal blur)
{
    // Blur 10 gives ceil(12) + 2 = 14 pixels, and blur 0 still leaves 2.
    return static_cast<int>(std::ceil(blur * 1.2)) + 2;
}

QImage blurred(const QImage& source, qreal radius)
{
    // A blur of zero or less returns the sharp shape unchanged.
    if (radius <= 0) {
        return source;
    }
    QGraphicsScene scene;
    // The scene owns the item and the item owns the effect, so both are deleted with the scene
    // when the function returns.
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(source));
    auto* effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(radius);
    effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // The source and target rectangles are the same, so the scene renders at 1:1 into an image as
    // large as the input.
    scene.render(&painter, QRectF(out.rect()), QRectF(out.rect()));
    return out;
}

// A blurred rounded rectangle of the given size in an opaque colour, with `margin` room around it.
QImage blurredShape(QSize shapeSize, int cornerRadius, int margin, qreal blur, QRgb color)
{
    QImage shape(
        shapeSize.width() + 2 * margin, shapeSize.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(color));
        painter.drawRoundedRect(
            QRectF(QPointF(margin, margin), QSizeF(shapeSize)), cornerRadius, cornerRadius);
    }
    return blurred(shape, blur);
}

const QImage& cachedShape(QSize shapeSize, int cornerRadius, int margin, qreal blur, QRgb color)
{
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6")
                            .arg(shapeSize.width())
                            .arg(shapeSize.height())
                            .arg(cornerRadius)
                            .arg(margin)
                            .arg(blur)
                            .arg(color & 0xFFFFFFu);
    auto it = cache.find(key);
    if (it != cache.end()) {
        return *it;
    }
    // Past 256 entries the whole cache is cleared before the new image is inserted.
    if (cache.size() > 256) {
        cache.clear();
    }
    return *cache.insert(key, blurredShape(shapeSize, cornerRadius, margin, blur, color | 0xFF000000u));
}

} // namespace

qreal shadowExtent(const BoxShadow& shadow)
{
    // The extent is the spread, plus the blur margin, plus the larger offset component, which is
    // the furthest a shadow reaches past the shape on any side.
    return shadow.spread + blurMargin(shadow.blur)
        + qMax(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
}

void paintBoxShadow(QPainter& painter, const QRectF& shape, qreal radius, const BoxShadow& shadow)
{
    // Fully transparent shadows and empty shapes draw nothing.
    if (shadow.color.alpha() == 0 || shape.isEmpty()) {
        return;
    }
    const int margin = blurMargin(shadow.blur);
    const QRectF grown = shape.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread)
                             .translated(shadow.offset);
    // The corner radius grows with the spread and never goes below 0, so a negative spread can
    // square the corners off.
    const int cornerRadius = qMax(0, qRound(radius + shadow.spread));
    const QRectF outer = grown.adjusted(-margin, -margin, margin, margin);
    const QRgb rgb = shadow.color.rgb();

    painter.save();
    // The shadow's alpha is multiplied into the current opacity, so shadows painted under an
    // already faded painter fade with it.
    painter.setOpacity(painter.opacity() * shadow.color.alphaF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The blurred corner must not reach the middle slice; smaller shapes are blurred whole.
    const int corner = cornerRadius + 2 * margin;
    if (outer.width() < 2 * corner + 1 || outer.height() < 2 * corner + 1) {
        // For small shapes the whole grown rectangle is blurred and drawn into the outer
        // rectangle.
        const QImage& image = cachedShape(grown.size().toSize(), cornerRadius, margin, shadow.blur, rgb);
        painter.drawImage(outer, image);
        painter.restore();
        return;
    }

    // The patch shape is just wide enough for two corners and one middle pixel. With radius 12 and
    // margin 14, middle is 53 and the image is 81 wide, so sx is 0, 40, 41, 81.
    const int middle = 2 * (cornerRadius + margin) + 1;
    const QImage& patch = cachedShape(QSize(middle, middle), cornerRadius, margin, shadow.blur, rgb);
    const qreal size = patch.width();
    const qreal sx[] = { 0, qreal(corner), qreal(corner + 1), size };
    const qreal tx[] = { outer.left(), outer.left() + corner, outer.right() - corner, outer.right() };
    const qreal ty[] = { outer.top(), outer.top() + corner, outer.bottom() - corner, outer.bottom() };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Corners are copied at 1:1, edges stretch the one-pixel middle column or row, and the
            // centre stretches a single pixel.
            const QRectF target(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            const QRectF source(sx[col], sx[row], sx[col + 1] - sx[col], sx[row + 1] - sx[row]);
            painter.drawImage(target, patch, source);
        }
    }
    painter.restore();
}

} // namespace pennoxa
