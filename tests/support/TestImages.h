#pragma once

#include <QImage>
#include <QWidget>

namespace pennoxa::testing {

// A picture of one colour.
inline QImage filledImage(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What a widget and its children paint, over transparency, as premultiplied ARGB.
inline QImage renderedWithChildren(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace pennoxa::testing
