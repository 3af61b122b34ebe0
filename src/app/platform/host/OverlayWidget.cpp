/*
 * Implements the overlay's top-level window as a translucent frameless widget whose single layout
 * slot holds the content view. Painting either clears to transparent while hidden from screen,
 * skips the work when the background is transparent and the window has alpha, or fills with the
 * background colour. Close, activation and un-minimise events become signals, and closeEvent
 * honours the prevent-close flag before emitting.
 */
#include "platform/host/OverlayWidget.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace pennoxa {

OverlayWidget::OverlayWidget()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Pennoxa"));
    auto* layout = new QVBoxLayout(this);
    // Zero margins and spacing keep the content filling the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void OverlayWidget::setContent(QWidget* content)
{
    auto* box = static_cast<QVBoxLayout*>(layout());
    // The previous content widget is deleted with its layout item, so at most one view sits in the
    // layout and the window owns it.
    while (QLayoutItem* item = box->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (content != nullptr) {
        box->addWidget(content);
    }
}

void OverlayWidget::setBackgroundColor(const QColor& color)
{
    if (background_ != color) {
        background_ = color;
        update();
    }
}

void OverlayWidget::setHiddenFromScreen(bool hidden)
{
    if (hidden == hiddenFromScreen_) {
        return;
    }
    hiddenFromScreen_ = hidden;
    // Only the first layout item is the content; with none set the flag still changes and the
    // repaint still clears the window.
    QLayoutItem* item = layout()->itemAt(0);
    if (QWidget* content = item != nullptr ? item->widget() : nullptr) {
        if (hidden) {
            // Fully transparent, the effect draws nothing and costs nothing.
            auto* effect = new QGraphicsOpacityEffect(content);
            effect->setOpacity(0.0);
            content->setGraphicsEffect(effect);
        } else {
            content->setGraphicsEffect(nullptr);
        }
    }
    // repaint paints at once, unlike update, so the content is gone before the caller goes on.
    repaint();
}

void OverlayWidget::paintEvent(QPaintEvent* event)
{
    if (hiddenFromScreen_) {
        QPainter painter(this);
        // Source mode writes transparent pixels over what is there instead of blending with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), Qt::transparent);
        return;
    }
    // A backing store with alpha starts every paint cleared, so a transparent background needs
    // no fill (the cursor ring repaints many times a second).
    if (background_.alpha() == 0 && windowHandle() != nullptr && windowHandle()->format().hasAlpha()) {
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), background_);
}

void OverlayWidget::closeEvent(QCloseEvent* event)
{
    if (preventClose_) {
        event->ignore();
    } else {
        event->accept();
    }
    // closeRequested is emitted whether or not the close was refused.
    Q_EMIT closeRequested();
}

void OverlayWidget::changeEvent(QEvent* event)
{
    // active_ filters repeated activation changes, so focused and blurred alternate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() != active_) {
        active_ = isActiveWindow();
        if (active_) {
            Q_EMIT focused();
        } else {
            Q_EMIT blurred();
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // restored is emitted only on the step from minimised to not minimised.
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) {
            Q_EMIT restored();
        }
    }
    QWidget::changeEvent(event);
}

} // namespace pennoxa
