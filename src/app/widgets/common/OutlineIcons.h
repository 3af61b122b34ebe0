#pragma once

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace pennoxa {

// The bundled outline icons (24 × 24 grid, stroked in "currentColor"), rendered with QtSvg in one
// colour. Rendered pixmaps are cached, so painting an icon every frame costs a blit.
namespace outline_icons {

QByteArray source(const QString& name); // the SVG text of ":/icons/<name>.svg", empty when absent
QByteArray tinted(const QByteArray& svg, const QColor& color);
QPixmap render(const QByteArray& svg, int size, qreal devicePixelRatio);
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio);

// Paints the icon centred in `rect` at `size` logical pixels.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color, int size);

} // namespace outline_icons
} // namespace pennoxa
