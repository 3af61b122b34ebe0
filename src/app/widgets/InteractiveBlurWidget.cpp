/*
 * Draws one blurred privacy rectangle and turns pointer drags on it into proposed rectangles.
 * setRegion stores the region and places the widget over the region's rectangle, which is in the
 * parent overlay's coordinates; painting and hit tests translate by pos(), so all geometry is
 * worked in overlay coordinates. A press notes which of the eight handles it hit, if any; later
 * moves either shift the whole rectangle or move that handle's edges, each step emitting
 * rectChanged between changeStarted and changeEnded. A release with no drag emits selectRequested.
 * Nothing changes on screen until the owner calls setRegion again.
 */
#include "widgets/InteractiveBlurWidget.h"

#include "widgets/PrivacyMask.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace pennoxa {

namespace {

constexpr QRgb selectionBlue = 0xFF2196F3;
constexpr double cornerRadius = 4.0;
constexpr double borderWidth = 2.0;
constexpr double handleSquare = 10.0;
constexpr double handleBorder = 1.5;

using Handle = InteractiveBlurWidget::Handle;

// Fields are alignX, alignY, left, top, right, bottom: four corners, then the four edge midpoints.
// Edges come last, so they are drawn over the corners and win the hit test where the two overlap
// on a small rectangle.
constexpr std::array<Handle, 8> handles { {
    { -1, -1, true, true, false, false },
    { 1, -1, false, true, true, false },
    { -1, 1, true, false, false, true },
    { 1, 1, false, false, true, true },
    { 0, -1, false, true, false, false },
    { 0, 1, false, false, false, true },
    { -1, 0, true, false, false, false },
    { 1, 0, false, false, true, false },
} };

} // namespace

InteractiveBlurWidget::InteractiveBlurWidget(QWidget* parent)
    : QWidget(parent)
{
    // Pointer events pass through until setInteractive(true). Mouse tracking lets moves with no
    // button pressed reach mouseMoveEvent, which sets the cursor.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
}

void InteractiveBlurWidget::setRegion(const BlurRegion& region)
{
    region_ = region;
    // toAlignedRect rounds outward to whole pixels, so the widget always covers a fractional
    // rectangle; the geometry is only touched when it differs.
    const QRect area = rect().toAlignedRect();
    if (area != geometry()) {
        setGeometry(area);
    }
    update();
}

void InteractiveBlurWidget::setSelected(bool selected)
{
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void InteractiveBlurWidget::setInteractive(bool interactive)
{
    interactive_ = interactive;
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    if (!interactive) {
        unsetCursor();
    }
}

void InteractiveBlurWidget::setBackground(BlurredBackground* background)
{
    background_ = background;
    update();
}

QPointF InteractiveBlurWidget::toOverlay(QPointF local) const
{
    return local + QPointF(pos());
}

QRectF InteractiveBlurWidget::handleRect(const Handle& handle) const
{
    // Handles are placed on a frame grown by handleOutset on each side. For a rectangle spanning x
    // = 100 to 300 the frame spans 94 to 306: a left handle starts at 94, a right one at 306 - 28
    // = 278, and a middle one at 200 - 14 = 186.
    const QRectF frame = rect().adjusted(-handleOutset, -handleOutset, handleOutset, handleOutset);
    auto place = [](int align, double low, double high) {
        if (align < 0) {
            return low;
        }
        if (align > 0) {
            return high - handleArea;
        }
        return (low + high) / 2.0 - handleArea / 2.0;
    };
    return QRectF(place(handle.alignX, frame.left(), frame.right()),
        place(handle.alignY, frame.top(), frame.bottom()), handleArea, handleArea);
}

const InteractiveBlurWidget::Handle* InteractiveBlurWidget::handleAt(QPointF overlayPoint) const
{
    // An unselected region has no handles. Points outside the rectangle miss even where a handle's
    // area sticks out past it.
    if (!selected_ || !rect().contains(overlayPoint)) {
        return nullptr;
    }
    // Later handles lie above earlier ones, as they are stacked when drawn.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (handleRect(*it).contains(overlayPoint)) {
            return &*it;
        }
    }
    return nullptr;
}

void InteractiveBlurWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painting then works in overlay coordinates. The clip keeps it to the exact rectangle inside
    // the outward-rounded widget.
    painter.translate(-QPointF(pos()));
    painter.setClipRect(rect());
    const QSizeF overlaySize = parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size());
    paintPrivacyMask(painter, rect(), background_, region_.effect.sigma, overlaySize);
    if (!selected_) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(selectionBlue), borderWidth));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the whole border stroke inside the rectangle.
    const double inset = borderWidth / 2.0;
    painter.drawRoundedRect(rect().adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    for (const auto& handle : handles) {
        const QRectF area = handleRect(handle);
        // The visible 10-pixel square is centred in the larger 28-pixel hit area. Shrinking it by
        // half the border width keeps the white outline inside the square.
        const QRectF square(
            area.center() - QPointF(handleSquare / 2, handleSquare / 2), QSizeF(handleSquare, handleSquare));
        painter.setPen(QPen(Qt::white, handleBorder));
        painter.setBrush(QColor::fromRgba(selectionBlue));
        painter.drawRect(
            square.adjusted(handleBorder / 2, handleBorder / 2, -handleBorder / 2, -handleBorder / 2));
    }
}

void InteractiveBlurWidget::mousePressEvent(QMouseEvent* event)
{
    // Points are taken in overlay coordinates, so they do not jump when setRegion moves the widget
    // in the middle of a drag.
    const QPointF point = toOverlay(event->position());
    activeHandle_ = handleAt(point);
    gesture_.press(point);
    event->accept();
}

void InteractiveBlurWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = toOverlay(event->position());
    if (!gesture_.isPressed()) {
        updateCursor(point);
        return;
    }
    const auto step = gesture_.move(point);
    if (!step) {
        return;
    }
    // Only a selected region moves; dragging an unselected one does nothing.
    if (!selected_ && !activeHandle_) {
        return;
    }
    if (step->started) {
        changing_ = true;
        Q_EMIT changeStarted();
    }
    if (activeHandle_) {
        // The arguments are passed in handlePanUpdate's parameter order: bottom, left, right, top.
        handlePanUpdate(step->delta, activeHandle_->bottom, activeHandle_->left, activeHandle_->right,
            activeHandle_->top);
    } else {
        handleMove(step->delta);
    }
}

void InteractiveBlurWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool wasDrag = gesture_.release();
    activeHandle_ = nullptr;
    // A release that ended a change only emits changeEnded. A drag on an unselected region emits
    // nothing, and only a press and release with no drag asks for selection.
    if (changing_) {
        changing_ = false;
        Q_EMIT changeEnded();
        return;
    }
    if (!wasDrag) {
        Q_EMIT selectRequested();
    }
}

void InteractiveBlurWidget::handleMove(QPointF delta)
{
    Q_EMIT rectChanged(rect().translated(delta));
}

// Only the edges the handle owns follow the delta. If a side falls below minimumSize, the moved
// edge is pushed back. For example, with l = 100 and r = 130, dragging the left edge by +25 gives
// l = 125, a width of 5, so l becomes 130 - 20 = 110.
void InteractiveBlurWidget::handlePanUpdate(QPointF delta, bool bottom, bool left, bool right, bool top)
{
    const QRectF current = rect();
    double l = current.left();
    double t = current.top();
    double r = current.right();
    double b = current.bottom();
    if (left) {
        l += delta.x();
    }
    if (right) {
        r += delta.x();
    }
    if (top) {
        t += delta.y();
    }
    if (bottom) {
        b += delta.y();
    }
    if (r - l < minimumSize) {
        if (left) {
            l = r - minimumSize;
        } else if (right) {
            r = l + minimumSize;
        }
    }
    if (b - t < minimumSize) {
        if (top) {
            t = b - minimumSize;
        } else if (bottom) {
            b = t + minimumSize;
        }
    }
    Q_EMIT rectChanged(QRectF(QPointF(l, t), QPointF(r, b)));
}

void InteractiveBlurWidget::updateCursor(QPointF overlayPoint)
{
    const Handle* handle = handleAt(overlayPoint);
    if (handle == nullptr) {
        // Over the body of a selected region the move cursor shows; an unselected region keeps the
        // inherited cursor.
        if (selected_) {
            setCursor(Qt::SizeAllCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    const bool horizontal = handle->left || handle->right;
    const bool vertical = handle->top || handle->bottom;
    if (horizontal && vertical) {
        // Top-left and bottom-right corners (left equals top) get the falling diagonal; the other
        // two corners get the rising one.
        setCursor((handle->left == handle->top) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else {
        setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
}

} // namespace pennoxa
