/*
 * Turns mouse input into either a tap or a drag of the toolbar, and paints the handle icon. A left
 * press records the global position. Once the pointer has moved more than panSlop from it, the
 * press becomes a pan: panStarted fires once with the press point, then panUpdated fires on every
 * move. The release ends with either panEnded or tapped. setExpanded animates the icon's angle
 * between 0 and 180 degrees, and paintEvent draws the icon at that angle plus 90 degrees on a
 * vertical toolbar. The icon pixmap is rendered from the SVG on demand and cached per device pixel
 * ratio.
 */
#include "widgets/toolbar/DragHandle.h"

#include "widgets/common/OutlineIcons.h"
#include "widgets/toolbar/ToolbarLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pennoxa {

DragHandle::DragHandle(QWidget* parent)
    : QWidget(parent)
    , rotation_(this)
{
    setObjectName(QStringLiteral("dragHandle"));
    setFixedSize(sizeHint());
    setCursor(Qt::OpenHandCursor);
    rotation_.setDuration(rotateMs);
    rotation_.setEasingCurve(QEasingCurve::InOutCubic);
    // The resting angle starts at 180, the expanded pose, so a first setExpanded(true) returns
    // early without turning.
    rotation_.setStartValue(180.0);
    rotation_.setEndValue(180.0);
    connect(&rotation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void DragHandle::setIconSvg(const QByteArray& svg)
{
    if (svg_ != svg) {
        svg_ = svg;
        // Clearing the cached pixmap makes the next paint render the new SVG.
        icon_ = QPixmap();
        update();
    }
}

void DragHandle::setExpanded(bool expanded)
{
    const qreal target = expanded ? 180.0 : 0.0;
    // If the animation is already heading to this angle, it is not restarted.
    if (rotation_.endValue().toDouble() == target) {
        return;
    }
    // Taken before stop(), so a reversal mid-turn continues from the angle on screen. Collapsing
    // at 120° runs 120 → 0.
    const qreal current = rotation();
    rotation_.stop();
    rotation_.setStartValue(current);
    rotation_.setEndValue(target);
    rotation_.start();
}

void DragHandle::setVertical(bool vertical)
{
    if (vertical_ != vertical) {
        vertical_ = vertical;
        update();
    }
}

void DragHandle::setDragging(bool dragging)
{
    if (dragging_ != dragging) {
        dragging_ = dragging;
        update();
    }
}

qreal DragHandle::rotation() const
{
    // The live angle while turning, otherwise the settled target.
    return rotation_.state() == QAbstractAnimation::Running ? rotation_.currentValue().toDouble()
                                                            : rotation_.endValue().toDouble();
}

void DragHandle::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
    Q_EMIT hoveredChanged(true);
}

void DragHandle::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
    Q_EMIT hoveredChanged(false);
}

void DragHandle::mousePressEvent(QMouseEvent* event)
{
    // Non-left presses go to the parent and leave pressedAt_ unset, so later moves cannot start a
    // pan.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressedAt_ = event->globalPosition();
    panning_ = false;
}

void DragHandle::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a recorded left press, such as plain hovering, do nothing.
    if (!pressedAt_) {
        return;
    }
    const QPointF delta = event->globalPosition() - *pressedAt_;
    // The distance is measured from the press point. A move of (2, 1) gives 2.24 > 2 and starts a
    // pan, while (1, 1) gives 1.41 and still counts as a tap.
    if (!panning_ && std::hypot(delta.x(), delta.y()) > panSlop) {
        panning_ = true;
        setCursor(Qt::ClosedHandCursor);
        // Measured from where the button went down, so the grabbed point stays under the pointer.
        Q_EMIT panStarted(*pressedAt_);
    }
    if (panning_) {
        Q_EMIT panUpdated(event->globalPosition());
    }
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends a gesture, and only one this widget saw begin.
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        return;
    }
    // Cleared before any signal is emitted, so a slot reacting to the end sees no gesture in
    // progress.
    pressedAt_.reset();
    if (panning_) {
        panning_ = false;
        setCursor(Qt::OpenHandCursor);
        Q_EMIT panEnded();
    } else {
        Q_EMIT tapped();
    }
}

void DragHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (isHighlighted()) {
        QPainterPath path;
        path.addRoundedRect(cell, 10, 10);
        // A faint grey cell is drawn while hovered or while the toolbar is being dragged.
        painter.fillPath(path, withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.1));
    }
    const qreal dpr = devicePixelRatioF();
    // The icon is re-rendered when nothing is cached, or when the widget moved to a screen with
    // another pixel ratio. It is rendered at 19 logical pixels so it stays sharp.
    if (icon_.isNull() || iconDpr_ != dpr) {
        icon_ = outline_icons::render(svg_, 19, dpr);
        iconDpr_ = dpr;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotation happens about the cell's centre, so the icon turns in place.
    painter.translate(cell.center());
    // A vertical toolbar grows downwards, so its chevrons point down rather than right.
    painter.rotate(rotation() + (vertical_ ? 90 : 0));
    // The whole pixmap is scaled into a 19 × 19 logical square centred on the origin. A pixmap
    // rendered at ratio 2 holds 38 device pixels and fills the square exactly.
    painter.drawPixmap(QRectF(-9.5, -9.5, 19, 19), icon_, QRectF(icon_.rect()));
}

} // namespace pennoxa
