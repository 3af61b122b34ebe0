/*
 * Copies the desktop into a premultiplied ARGB image and paints the scene onto it, scaled from the
 * scene's logical size to the image's pixel size.
 */
#include "widgets/DesktopComposite.h"

#include "widgets/AnnotationText.h"
#include "widgets/DrawingPainter.h"
#include "widgets/PrivacyMask.h"

#include <QPainter>

namespace pennoxa {

QImage compositeAnnotationsOnDesktop(const QImage& desktop, const AnnotationScene& scene)
{
    QImage result = desktop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF logical = scene.logicalSize;
    const bool hasContent = !scene.strokes.isEmpty() || !scene.texts.isEmpty() || !scene.regions.isEmpty();
    // A null image, hidden drawings, an empty scene or a non-positive logical size returns the
    // converted copy unchanged.
    if (result.isNull() || !scene.drawingsVisible || !hasContent || logical.width() <= 0
        || logical.height() <= 0) {
        return result;
    }
    QPainter painter(&result);
    // Scaling by pixel size over logical size, for example 3840 / 1920 = 2, lets every element be
    // drawn in overlay coordinates.
    painter.scale(result.width() / logical.width(), result.height() / logical.height());
    // Regions blur the plain desktop, never each other.
    BlurredBackground background;
    // The source is the original desktop rather than result, so each region reads unmasked pixels.
    background.setSource(desktop);
    for (const BlurRegion& region : scene.regions) {
        paintPrivacyMask(painter, region.rect().normalized(), &background, region.effect.sigma, logical);
    }
    DrawingPainter(scene.strokes, {}, std::nullopt, 0).paint(painter, logical);
    for (const TextElement& text : scene.texts) {
        drawAnnotationText(painter, text.position, text.text, text.fontSize, text.color);
    }
    painter.end();
    return result;
}

} // namespace pennoxa
