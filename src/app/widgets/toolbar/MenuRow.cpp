/*
 * Draws a popup row: an optional rounded background, an icon and a left-aligned label, all in
 * colours the subclass returns from colors(). The same padding, icon size and gap feed both
 * sizeHint and paintEvent.
 */
#include "widgets/toolbar/MenuRow.h"

#include "widgets/common/OutlineIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace pennoxa {

namespace {

constexpr int padX = 12;
constexpr int padY = 8;
constexpr int iconSize = 16;
constexpr int gap = 10;

} // namespace

MenuRow::MenuRow(
    const QString& icon, const QString& label, bool bold, const ToolbarLook& look, QWidget* parent)
    : PressableWidget(parent)
    , icon_(icon)
    , label_(label)
    , look_(look)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    // Height stays at the hint; the width follows the popup's layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize MenuRow::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, label_);
    // Example: a label measuring 60 by 16 gives 24 + 16 + 10 + 60 = 110 wide and 16 + 16 = 32
    // high.
    return { 2 * padX + iconSize + gap + text.width(), 2 * padY + qMax(iconSize, text.height()) };
}

void MenuRow::paintEvent(QPaintEvent*)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent background is not filled at all.
    if (c.background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, c.background);
    }
    const QRectF iconRect(padX, (height() - iconSize) / 2.0, iconSize, iconSize);
    outline_icons::paint(painter, icon_, iconRect, c.icon, iconSize);
    painter.setPen(c.text);
    const int textLeft = padX + iconSize + gap;
    const QRect textRect(textLeft, 0, width() - textLeft - padX, height());
    // A label wider than the space left after the icon is cut with an ellipsis, not clipped.
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(label_, Qt::ElideRight, textRect.width()));
}

} // namespace pennoxa
