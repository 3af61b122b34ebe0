/*
 * Draws a round red button with a bin icon over a cached soft shadow and calls a callback when it
 * is tapped. The widget is the circle plus a margin on every side to hold the shadow. placeOver()
 * positions it relative to a region, and the press and release handlers together decide whether a
 * tap happened.
 */
#include "widgets/BlurDeleteButton.h"

#include "widgets/GaussianBlur.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pennoxa {

namespace {

constexpr QRgb red = 0xFFF44336;
constexpr double shadowBlur = 4.0;
constexpr int margin = 8;
constexpr double iconSize = 16.0;

const QImage& shadowImage()
{
    // Built once on first use and shared by every button, since diameter, margin, colour and blur
    // never change; an alpha of 51 is about 20 % black.
    static const QImage shadow
        = discShadow(BlurDeleteButton::diameter, margin, QColor(0, 0, 0, 51), shadowBlur);
    return shadow;
}

// An outline bin on a 24-unit grid: lid, handle, body and two slats.
void drawBin(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.translate(box.topLeft());
    // Scaling maps the 24-unit grid onto the box, so the 2-unit pen scales too; at iconSize 16 it
    // is 2 × 16 / 24 ≈ 1.33 pixels.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(Qt::white, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QLineF(4, 7, 20, 7));
    painter.drawLine(QLineF(10, 11, 10, 17));
    painter.drawLine(QLineF(14, 11, 14, 17));
    QPainterPath body;
    body.moveTo(5, 7);
    body.lineTo(6, 19);
    body.quadTo(6.2, 21, 8, 21);
    body.lineTo(16, 21);
    body.quadTo(17.8, 21, 18, 19);
    body.lineTo(19, 7);
    painter.drawPath(body);
    QPainterPath handle;
    handle.moveTo(9, 7);
    handle.lineTo(9, 4);
    handle.quadTo(9, 3, 10, 3);
    handle.lineTo(14, 3);
    handle.quadTo(15, 3, 15, 4);
    handle.lineTo(15, 7);
    painter.drawPath(handle);
    painter.restore();
}

} // namespace

BlurDeleteButton::BlurDeleteButton(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    // 28 + 2 × 8 gives a 44-pixel square.
    const int side = static_cast<int>(diameter) + 2 * margin;
    resize(side, side);
    setCursor(Qt::PointingHandCursor);
}

void BlurDeleteButton::placeOver(const QRectF& region)
{
    // The circle's top sits 38 above the region's top edge, so with diameter 28 its bottom is 10
    // above it.
    const QPointF topLeft(region.left() + region.width() / 2.0 - diameter / 2.0, region.top() - 38.0);
    // Subtracting the margin makes the circle, not the shadow's outer edge, land at topLeft.
    move(topLeft.toPoint() - QPoint(margin, margin));
}

void BlurDeleteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), shadowImage());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(margin, margin, diameter, diameter);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.setBrush(QColor::fromRgba(red));
    // Insetting by 1 keeps the 2-pixel white border inside the circle's box.
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    drawBin(
        painter, QRectF(circle.center() - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize)));
}

void BlurDeleteButton::mousePressEvent(QMouseEvent* event)
{
    const QPointF centre(margin + diameter / 2.0, margin + diameter / 2.0);
    const QPointF d = event->position() - centre;
    // Only a press inside the circle counts, found by comparing squared distance with the squared
    // radius (14² = 196). A press in the transparent margin is ignored, so it propagates to the
    // parent widget.
    pressed_ = QPointF::dotProduct(d, d) <= diameter * diameter / 4.0;
    if (pressed_) {
        event->accept();
    } else {
        event->ignore();
    }
}

void BlurDeleteButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release anywhere in the widget, margin included, fires the tap; releasing outside the
    // widget cancels it.
    if (pressed_ && rect().contains(event->position().toPoint()) && onTap_) {
        pressed_ = false;
        onTap_();
        return;
    }
    pressed_ = false;
}

} // namespace pennoxa
