/*
 * Shows one text element and turns pointer input into tap, double-tap and move signals. setElement
 * sizes the widget to the text plus padding at the element's position, and painting translates by
 * -pos() so it draws in parent coordinates. A release with no drag starts a single-shot timer, and
 * tapped fires only if no double click stops it first. A drag moves the element only while it is
 * selected, emitting moved between moveStarted and moveEnded.
 */
#include "widgets/InteractiveTextWidget.h"

#include "widgets/AnnotationText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace pennoxa {

InteractiveTextWidget::InteractiveTextWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tapTimer_.setSingleShot(true);
    tapTimer_.setInterval(QApplication::doubleClickInterval());
    connect(&tapTimer_, &QTimer::timeout, this, &InteractiveTextWidget::tapped);
}

void InteractiveTextWidget::setElement(const TextElement& element)
{
    element_ = element;
    const QSizeF textSize = annotationTextSize(element.text, element.fontSize);
    const QRectF box(element.position, textSize + QSizeF(2 * padding, 2 * padding));
    if (box.toAlignedRect() != geometry()) {
        setGeometry(box.toAlignedRect());
    }
    update();
}

void InteractiveTextWidget::setInteractive(bool interactive)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
}

void InteractiveTextWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(-QPointF(pos()));
    drawAnnotationText(painter, element_.position + QPointF(padding, padding), element_.text,
        element_.fontSize, element_.color);
}

void InteractiveTextWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Global positions keep the drag delta steady while the widget itself is moved under the
    // pointer.
    gesture_.press(event->globalPosition());
}

void InteractiveTextWidget::mouseMoveEvent(QMouseEvent* event)
{
    const auto step = gesture_.move(event->globalPosition());
    if (!step || !selected_) {
        return;
    }
    // A drag cancels a pending single tap.
    tapTimer_.stop();
    if (step->started) {
        moving_ = true;
        Q_EMIT moveStarted();
    }
    handleMove(step->delta);
}

void InteractiveTextWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool wasDrag = gesture_.release();
    if (moving_) {
        moving_ = false;
        Q_EMIT moveEnded();
        return;
    }
    // This is the release that follows a double click; it must not start the single-tap timer.
    if (doubleTapped_) {
        doubleTapped_ = false;
        return;
    }
    if (!wasDrag) {
        tapTimer_.start();
    }
}

void InteractiveTextWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    tapTimer_.stop();
    doubleTapped_ = true;
    // Pressing the gesture again gives the coming release a press to pair with.
    gesture_.press(event->globalPosition());
    Q_EMIT doubleTapped();
}

void InteractiveTextWidget::handleMove(QPointF delta)
{
    Q_EMIT moved(element_.position + delta);
}

} // namespace pennoxa
