#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace pennoxa {

enum class SwatchShape { circle, roundedSquare };

// One cell of the colour pickers' swatch grids: a fill with a faint hairline edge and, when it is
// the selected one, a ring inside it in a colour that shows on that fill.
void paintSwatchCell(
    QPainter& painter, const QRectF& cell, const QColor& fill, SwatchShape shape, bool selected);

} // namespace pennoxa
