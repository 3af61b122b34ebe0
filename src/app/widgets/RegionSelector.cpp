/*
 * Covers the overlay with a frozen picture and lets the user drag out a rectangle measured in the
 * picture's pixels. Mouse positions pass through precisePosition and toPicture. A left press sets
 * anchor_, moves with the left button held update current_, and a release with a non-empty
 * selection finishes. finish runs done_ at most once, whether the end comes from the release, the
 * right button, Escape or cancel().
 */
#include "widgets/RegionSelector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pennoxa {

namespace {

const QColor shade(0, 0, 0, 110);
const QColor outline(0x3B, 0x82, 0xF6);

} // namespace

RegionSelector::RegionSelector(
    const QImage& frozen, std::function<void(std::optional<QRect>)> done, QWidget* parent)
    : QWidget(parent)
    , frozen_(frozen)
    , done_(std::move(done))
{
    setObjectName(QStringLiteral("regionSelector"));
    // paintEvent covers every pixel with the picture, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed so Escape reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    if (parent != nullptr) {
        setGeometry(parent->rect());
    }
}

QPoint RegionSelector::toPicture(QPointF position) const
{
    // Example: a 3840×2160 picture on a 1920×1080 widget gives scale 2, so x 100.5 maps to 201.
    // Clamping to the width rather than width − 1 lets a corner sit on the far edge, since corners
    // are pixel edges.
    const qreal scaleX = width() > 0 ? qreal(frozen_.width()) / width() : 1.0;
    const qreal scaleY = height() > 0 ? qreal(frozen_.height()) / height() : 1.0;
    return { std::clamp(qRound(position.x() * scaleX), 0, frozen_.width()),
        std::clamp(qRound(position.y() * scaleY), 0, frozen_.height()) };
}

QPointF RegionSelector::precisePosition(const QMouseEvent& event)
{
    // Qt rounds a widget's event position to whole logical pixels, which at scale 2 loses every
    // odd device pixel; the position in the window keeps the fraction.
    const QPointF inWindow = event.scenePosition();
    // Subtracting the whole-pixel offset between window and widget keeps the window's fraction:
    // scene x 300.5 rounds to 301 and widget x 201, an offset of 100, giving 200.5.
    return inWindow - QPointF(inWindow.toPoint() - event.position().toPoint());
}

QRect RegionSelector::selection() const
{
    if (!anchor_) {
        return {};
    }
    // Corners are pixel edges: a drag from 10 to 110 selects 100 pixels.
    const int left = std::min(anchor_->x(), current_.x());
    const int top = std::min(anchor_->y(), current_.y());
    // The minimum and absolute difference let a drag run in any direction.
    return { left, top, std::abs(current_.x() - anchor_->x()), std::abs(current_.y() - anchor_->y()) };
}

void RegionSelector::cancel()
{
    finish(std::nullopt);
}

void RegionSelector::finish(std::optional<QRect> result)
{
    if (!done_) {
        return;
    }
    // done_ is emptied before hide() and the callback, so any finish reached from either returns
    // early above; a moved-from std::function is not reliably empty, hence the reset.
    const auto done = std::move(done_);
    done_ = {};
    hide();
    done(result);
}

void RegionSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF whole(rect());
    painter.drawImage(whole, frozen_);
    const QRect picked = selection();
    // The inverse of toPicture's scale, mapping picture pixels back to widget coordinates.
    const qreal scaleX = frozen_.width() > 0 ? whole.width() / frozen_.width() : 1.0;
    const qreal scaleY = frozen_.height() > 0 ? whole.height() / frozen_.height() : 1.0;
    const QRectF area(
        picked.x() * scaleX, picked.y() * scaleY, picked.width() * scaleX, picked.height() * scaleY);
    QRegion outside(rect());
    if (!picked.isEmpty()) {
        // The shade goes everywhere but the selection; toAlignedRect rounds the area outward.
        outside -= area.toAlignedRect();
    }
    painter.setClipRegion(outside);
    painter.fillRect(whole, shade);
    painter.setClipping(false);
    if (picked.isEmpty()) {
        return;
    }
    painter.setPen(QPen(outline, 1));
    // Widening by half a pixel puts the 1-pixel stroke on the pixels just outside the area.
    painter.drawRect(area.adjusted(-0.5, -0.5, 0.5, 0.5));

    const QString label = QStringLiteral("%1 × %2").arg(picked.width()).arg(picked.height());
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QSize text = painter.fontMetrics().size(Qt::TextSingleLine, label) + QSize(12, 6);
    QPointF at = area.topLeft() - QPointF(0, text.height() + 4);
    if (at.y() < 0) {
        // With no room above the selection, the label moves inside its top-left corner.
        at = area.topLeft() + QPointF(4, 4);
    }
    const QRectF box(at, text);
    painter.fillRect(box, QColor(0, 0, 0, 180));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, label);
}

void RegionSelector::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The right button cancels at any time, even in the middle of a drag.
    if (event->button() == Qt::RightButton) {
        cancel();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        anchor_ = toPicture(precisePosition(*event));
        current_ = *anchor_;
        update();
    }
}

void RegionSelector::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (anchor_ && (event->buttons() & Qt::LeftButton)) {
        current_ = toPicture(precisePosition(*event));
        update();
    }
}

void RegionSelector::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release of another button, or one with no press before it, is ignored.
    if (event->button() != Qt::LeftButton || !anchor_) {
        return;
    }
    current_ = toPicture(precisePosition(*event));
    const QRect picked = selection();
    if (picked.isEmpty()) {
        // A click without a drag starts over rather than giving an empty picture.
        anchor_.reset();
        update();
        return;
    }
    finish(picked);
}

void RegionSelector::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancel();
        return;
    }
    // Other keys go to QWidget, which can pass them on to the parent.
    QWidget::keyPressEvent(event);
}

} // namespace pennoxa
