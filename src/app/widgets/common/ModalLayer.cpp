/*
 * Overlays the opener's whole window with a dimmed child widget that takes the dialog as its own
 * child. The dialog is centred on the part of the window lying on the opener's screen. An event
 * filter on the window keeps the overlay and the dialog placed after resizes. Escape and presses
 * on the dimmed area call the dismiss callback.
 */
#include "widgets/common/ModalLayer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace pennoxa {

ModalLayer::ModalLayer(QWidget* opener, QWidget* dialog, std::function<void()> onDismiss)
    : QWidget(opener->window())
    , dialog_(dialog)
    , onDismiss_(std::move(onDismiss))
{
    setObjectName(QStringLiteral("modalLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    QWidget* window = opener->window();

    const QPoint openerCentre = opener->mapToGlobal(opener->rect().center());
    const QScreen* screen = QGuiApplication::screenAt(openerCentre);
    const QRect windowRect = window->rect();
    if (screen) {
        // The screen rectangle is mapped into window coordinates and clipped to the window. The
        // dialog then centres on the visible part of the window on the opener's screen.
        const QRect area(window->mapFromGlobal(screen->geometry().topLeft()), screen->geometry().size());
        screenArea_ = area.intersected(windowRect);
    }
    // When no screen is found at the opener's centre, or the window does not overlap it, the whole
    // window is used.
    if (screenArea_.isEmpty()) {
        screenArea_ = windowRect;
    }

    dialog_->setParent(this);
    window->installEventFilter(this);
    setGeometry(windowRect);
    layoutDialog();
    show();
    raise();
    // The layer takes focus, so Escape reaches keyPressEvent.
    setFocus();
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutDialog();
    }
    // Returning false lets the window handle its own resize as usual.
    return false;
}

void ModalLayer::layoutDialog()
{
    if (!dialog_) {
        return;
    }
    // The dialog's size hint, grown to at least its minimum size, is centred as it is. It is not
    // shrunk to fit the area.
    const QSize size = dialog_->sizeHint().expandedTo(dialog_->minimumSize());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(screenArea_.center());
    dialog_->setGeometry(r);
    dialog_->show();
}

void ModalLayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        onDismiss_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalLayer::mousePressEvent(QMouseEvent*)
{
    // Presses on the dialog never get here; this is the dimmed area around it.
    onDismiss_();
}

void ModalLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

} // namespace pennoxa
