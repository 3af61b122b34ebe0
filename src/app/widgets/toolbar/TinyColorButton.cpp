/*
 * Paints a rounded colour swatch and runs its callback on press. border chooses the frame from the
 * selected state, hover and how light the colour is, and paintEvent draws the fill first, then
 * that frame.
 */
#include "widgets/toolbar/TinyColorButton.h"

#include "widgets/color/ColorRules.h"

#include <QPainter>

namespace pennoxa {

TinyColorButton::TinyColorButton(
    QRgb color, bool isSelected, std::function<void()> onTap, const ToolbarLook& look, QWidget* parent)
    : PressableWidget(parent)
    , color_(color)
    , isSelected_(isSelected)
    , onTap_(std::move(onTap))
    , look_(look)
{
    setObjectName(QStringLiteral("tinyColorButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

TinyColorButton::Border TinyColorButton::border() const
{
    const QColor grey(0x9E, 0x9E, 0x9E);
    // Order of priority: selected, then hovered, then luminance above 0.9. A dark look selects
    // with white, a light look with dark grey.
    if (isSelected_) {
        return { 1.5, look_.dark ? QColor(Qt::white) : QColor(0x42, 0x42, 0x42) };
    }
    if (isHovered()) {
        return { 1, withAlpha(grey, 0.5) };
    }
    if (relativeLuminance(color_) > 0.9) {
        return { 1, withAlpha(grey, 0.4) };
    }
    return { 0, Qt::transparent };
}

void TinyColorButton::pressed()
{
    if (onTap_) {
        onTap_();
    }
}

void TinyColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 14-pixel swatch sits at x 1 inside the 16-wide widget, leaving one pixel on each side.
    const QRectF swatch(1, 0, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color_));
    painter.drawRoundedRect(swatch, 3, 3);
    const Border frame = border();
    if (frame.width > 0) {
        // The pen is centred on the path, so insetting by half its width keeps the stroke inside
        // the swatch: width 1.5 gives inset 0.75 and corner radius 2.25.
        const qreal inset = frame.width / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(frame.color, frame.width));
        painter.drawRoundedRect(swatch.adjusted(inset, inset, -inset, -inset), 3 - inset, 3 - inset);
    }
}

} // namespace pennoxa
