/*
 * Builds one picture of a layout area in one of two ways: by drawing each output's picture into
 * its logical rectangle, or by cutting the area out of a single picture of the whole layout.
 */
#include "platform/wayland/LayoutPicture.h"

#include <QPainter>

namespace pennoxa {

QImage composeOutputs(const std::vector<OutputPicture>& outputs, const QRect& area)
{
    QImage result(area.size(), QImage::Format_RGB32);
    // Parts of the area that no output covers, and outputs with no picture, stay black.
    result.fill(Qt::black);
    QPainter painter(&result);
    // The pictures of scaled outputs are reduced; smoothly, so text stays legible under the lens.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const OutputPicture& output : outputs) {
        if (output.image.isNull() || !output.logical.intersects(area)) {
            continue;
        }
        painter.drawImage(
            QRectF(output.logical.translated(-area.topLeft())), output.image, QRectF(output.image.rect()));
    }
    painter.end();
    return result;
}

QImage cropLayoutPicture(const QImage& whole, const QSize& layoutSize, const QRect& area)
{
    if (whole.isNull() || layoutSize.isEmpty() || area.isEmpty()
        || !QRect(QPoint(0, 0), layoutSize).intersects(area)) {
        return {};
    }
    // Picture pixels per logical pixel. For example, a 3840-wide picture of a 1920-wide layout
    // gives sx = 2, so an area at x 100, 50 wide, is read from source x 200, 100 wide.
    const double sx = double(whole.width()) / layoutSize.width();
    const double sy = double(whole.height()) / layoutSize.height();
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area.size())), whole,
        QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy));
    painter.end();
    return result;
}

} // namespace pennoxa
