/*
 * Lays out named swatches in a fixed-size grid whose column count follows from the given width. A
 * press on a swatch selects its colour and emits colorPicked. Tooltip events show the swatch's
 * name. The selection ring is drawn on every swatch whose RGB equals the selected colour's,
 * whatever the alpha.
 */
#include "widgets/color/SwatchPalette.h"

#include "widgets/color/SwatchCell.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace pennoxa {

SwatchPalette::SwatchPalette(
    const QList<QPair<QRgb, QString>>& swatches, int swatchSize, int spacing, int width, QWidget* parent)
    : QWidget(parent)
    , swatches_(swatches)
    , swatchSize_(swatchSize)
    , spacing_(spacing)
    , width_(width)
{
    setObjectName(QStringLiteral("swatchPalette"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

int SwatchPalette::columns() const
{
    // Counts how many swatch-plus-gap steps fit in the width plus one gap, since the last column
    // has no trailing gap. For example, width 230, size 24 and spacing 6 give 236 / 30 = 7. There
    // is always at least one column.
    return qMax(1, (width_ + spacing_) / (swatchSize_ + spacing_));
}

QSize SwatchPalette::sizeHint() const
{
    // Rows use ceiling division, so 15 swatches in 7 columns make 3 rows. An empty palette still
    // reserves one swatch height.
    const int rows = static_cast<int>((swatches_.size() + columns() - 1) / columns());
    return { width_, rows > 0 ? rows * swatchSize_ + (rows - 1) * spacing_ : swatchSize_ };
}

QRect SwatchPalette::swatchRect(int index) const
{
    const int column = index % columns();
    const int row = index / columns();
    return { column * (swatchSize_ + spacing_), row * (swatchSize_ + spacing_), swatchSize_, swatchSize_ };
}

int SwatchPalette::indexAt(QPoint point) const
{
    // Points in gaps or past the last swatch give -1.
    for (int i = 0; i < swatches_.size(); ++i) {
        if (swatchRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void SwatchPalette::setSelectedColor(QRgb color)
{
    if (selected_ != color) {
        selected_ = color;
        update();
    }
}

bool SwatchPalette::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        // Swatches without a name hide any shown tooltip instead of showing empty text. The event
        // is consumed either way.
        if (index >= 0 && !swatches_.at(index).second.isEmpty()) {
            // Passing the swatch's rectangle makes the tooltip close once the pointer leaves that
            // swatch.
            QToolTip::showText(help->globalPos(), swatches_.at(index).second, this, swatchRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void SwatchPalette::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index < 0) {
        event->ignore();
        return;
    }
    // The stored colour is taken as it is, alpha included, and the same value is emitted.
    selected_ = swatches_.at(index).first;
    update();
    Q_EMIT colorPicked(selected_);
}

void SwatchPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < swatches_.size(); ++i) {
        const QRgb color = swatches_.at(i).first;
        const QRectF cell = QRectF(swatchRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        // Both sides are forced opaque, so a translucent swatch is marked when its RGB matches the
        // selection.
        const bool selected = (color | 0xFF000000u) == (selected_ | 0xFF000000u);
        paintSwatchCell(painter, cell, QColor::fromRgba(color), SwatchShape::circle, selected);
    }
}

} // namespace pennoxa
