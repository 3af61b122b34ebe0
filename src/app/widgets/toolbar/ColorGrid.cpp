/*
 * Lays out a list of colours as a grid of fixed-size swatches, four to a row. The height comes
 * from the row count and the horizontal spacing from the current width. Hit testing, hover and
 * painting all go through cellRect, so they agree on where each swatch is. A left click on a
 * swatch passes its colour to the pick callback; the grid never changes its own selection.
 */
#include "widgets/toolbar/ColorGrid.h"

#include "widgets/color/ColorRules.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/common/SoftShadow.h"

#include <QMouseEvent>
#include <QPainter>

namespace pennoxa {

namespace {

constexpr int columns = 4;
constexpr qreal swatch = 26;
constexpr qreal rowGap = 4;
constexpr qreal radius = 6;

} // namespace

ColorGrid::ColorGrid(const QList<QRgb>& colors, QRgb selected, const ToolbarLook& look,
    std::function<void(QRgb)> onPick, QWidget* parent)
    : QWidget(parent)
    , colors_(colors)
    , selected_(selected)
    , look_(look)
    , onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("colorGrid"));
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ColorGrid::rows() const
{
    // Ceiling division: 5 colours give (5+3)/4 = 2 rows, and 0 colours give 0.
    return static_cast<int>((colors_.size() + columns - 1) / columns);
}

int ColorGrid::heightForWidth(int) const
{
    // The width is ignored. Rows are 26 high with 4-pixel gaps; for example, 8 rows give 8*26+7*4
    // = 236.
    return rows() > 0 ? static_cast<int>(rows() * swatch + (rows() - 1) * rowGap) : 0;
}

QRectF ColorGrid::cellRect(int index) const
{
    // Evenly spread: equal space before, between and after the swatches.
    const qreal space = (width() - columns * swatch) / (columns + 1);
    // For example, at width 140 the space is (140-104)/5 = 7.2, so index 5 lands in row 1, column
    // 1, at x = 7.2+33.2 = 40.4 and y = 30.
    const int row = index / columns;
    const int column = index % columns;
    return { space + column * (swatch + space), row * (swatch + rowGap), swatch, swatch };
}

int ColorGrid::indexAt(const QPointF& point) const
{
    // Tests every cell in turn; returns -1 for a point in a gap or outside the grid.
    for (int i = 0; i < colors_.size(); ++i) {
        if (cellRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

int ColorGrid::selectedIndex() const
{
    // The first index holding the selected colour, or -1 when that colour is not in the list.
    return static_cast<int>(colors_.indexOf(selected_));
}

QColor ColorGrid::checkColor(QRgb swatchColor)
{
    return isLightColor(swatchColor) ? Qt::black : Qt::white;
}

void ColorGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position());
    // Repaints only when the hovered cell changes.
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
}

void ColorGrid::leaveEvent(QEvent*)
{
    hovered_ = -1;
    update();
}

void ColorGrid::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position());
    // Ignored presses propagate to the parent widget.
    if (event->button() != Qt::LeftButton || index < 0) {
        event->ignore();
        return;
    }
    if (onPick_) {
        onPick_(colors_.at(index));
    }
}

void ColorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QColor::fromRgb(look_.accent);
    for (int i = 0; i < colors_.size(); ++i) {
        const QRgb color = colors_.at(i);
        const bool selected = color == selected_;
        QRectF cell = cellRect(i);
        // The selected swatch does not grow on hover.
        if (i == hovered_ && !selected) {
            cell.adjust(-1, -1, 1, 1); // a hovered swatch grows a little
        }
        if (selected) {
            paintBoxShadow(painter, cell, radius, BoxShadow { look_.accentAt(0.4), 0, 6, {} });
        }
        // Near-white swatches get a hairline so they do not vanish into a white popup.
        const bool hairline = !selected && !look_.dark && relativeLuminance(color) > 0.9;
        painter.setPen(hairline ? QPen(QColor(0, 0, 0, 24), 1) : QPen(Qt::NoPen));
        painter.setBrush(QColor::fromRgba(color));
        // The hairline is drawn half a pixel inside the cell, so the 1-pixel stroke stays within
        // it.
        painter.drawRoundedRect(hairline ? cell.adjusted(0.5, 0.5, -0.5, -0.5) : cell, radius, radius);
        if (selected) {
            const qreal border = 2.5;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(accent, border));
            // The frame is inset by half the pen width, and its radius reduced by the same amount,
            // so the 2.5-pixel ring lies inside the swatch edge.
            const QRectF frame = cell.adjusted(border / 2, border / 2, -border / 2, -border / 2);
            painter.drawRoundedRect(frame, radius - border / 2, radius - border / 2);
            outline_icons::paint(painter, QStringLiteral("check"), cell, checkColor(color), 14);
        }
    }
}

} // namespace pennoxa
