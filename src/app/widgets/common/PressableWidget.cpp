/*
 * Tracks hover through enter and leave events, repainting on each change. Left presses are
 * accepted and call pressed(), while other buttons are ignored and pass to the parent.
 */
#include "widgets/common/PressableWidget.h"

#include <QMouseEvent>

namespace pennoxa {

void PressableWidget::enterEvent(QEnterEvent*)
{
    isHovered_ = true;
    update();
}

void PressableWidget::leaveEvent(QEvent*)
{
    isHovered_ = false;
    update();
}

void PressableWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed();
}

} // namespace pennoxa
