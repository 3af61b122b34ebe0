/*
 * A row of fixed whiteboard colour swatches, centred in the widget, that reports the pressed
 * colour through a callback. The layout comes from swatchRect alone, which both painting and hit
 * testing use, so the two agree.
 */
#include "widgets/toolbar/WhiteboardSwatches.h"

#include "widgets/common/SoftShadow.h"

#include <QMouseEvent>
#include <QPainter>

namespace pennoxa {

namespace {

constexpr qreal swatchSize = 26;
constexpr qreal gap = 3;
constexpr qreal radius = 4;
constexpr qreal margin = 4; // room for the frame's shadow

} // namespace

const QList<QRgb>& WhiteboardSwatches::colors()
{
    static const QList<QRgb> colors { 0xFFFAFAFA, 0xFFF2F2F2, 0xFFEEF6FB, 0xFF1F1F1F };
    return colors;
}

WhiteboardSwatches::WhiteboardSwatches(
    QRgb current, const ToolbarLook& look, std::function<void(QRgb)> onPick, QWidget* parent)
    : QWidget(parent)
    , current_(current)
    , look_(look)
    , onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("whiteboardSwatches"));
    setCursor(Qt::PointingHandCursor);
}

QSize WhiteboardSwatches::sizeHint() const
{
    // For four colours: 4 × 26 + 3 × 3 = 113 wide and 26 + 2 × 4 = 34 tall; the margin is added
    // only vertically.
    const auto count = static_cast<qreal>(colors().size());
    return QSizeF(count * swatchSize + (count - 1) * gap, swatchSize + 2 * margin).toSize();
}

QRectF WhiteboardSwatches::swatchRect(int index) const
{
    const qreal total = colors().size() * swatchSize + (colors().size() - 1) * gap;
    // Centres the row: in a widget 144 wide, left is (144 − 113) / 2 = 15.5, and swatch 1 starts
    // at 44.5.
    const qreal left = (width() - total) / 2;
    return { left + index * (swatchSize + gap), margin, swatchSize, swatchSize };
}

void WhiteboardSwatches::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < colors().size(); ++i) {
        if (swatchRect(i).contains(event->position())) {
            if (onPick_) {
                onPick_(colors().at(i));
            }
            return;
        }
    }
    // Presses in the gaps or margins are ignored, so they reach the parent.
    event->ignore();
}

void WhiteboardSwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor neutral = withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.35);
    for (int i = 0; i < colors().size(); ++i) {
        const QRgb color = colors().at(i);
        const QRectF cell = swatchRect(i);
        // The framed swatch is the one equal to current_, which only the constructor sets; a pick
        // does not move the frame within this widget.
        const bool selected = color == current_;
        if (selected) {
            paintBoxShadow(painter, cell, radius, BoxShadow { QColor(0, 0, 0, 60), 0, 4, { 0, 1 } });
        }
        painter.setBrush(QColor::fromRgba(color));
        // The light swatches need an outline to stand out on a white popup.
        painter.setPen(selected ? QPen(look_.dark ? Qt::white : Qt::black, 2) : QPen(neutral, 1));
        // Insetting by half the pen width keeps the 2 or 1 pixel stroke inside the cell.
        const qreal inset = selected ? 1 : 0.5;
        painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
}

} // namespace pennoxa
