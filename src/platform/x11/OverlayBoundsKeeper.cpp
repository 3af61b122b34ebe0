/*
 * Watches the overlay widget's move, resize, show and state-change events and, after a short
 * single-shot delay, compares where the window is with the target through the supplied callbacks.
 * It clears a maximised or full-screen state and restores the target bounds when they differ.
 */
#include "platform/x11/OverlayBoundsKeeper.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace pennoxa {

OverlayBoundsKeeper::OverlayBoundsKeeper(QWidget* window, std::function<QRect()> current,
    std::function<void(const QRect&)> restore, QObject* parent)
    : QObject(parent)
    , window_(window)
    , current_(std::move(current))
    , restore_(std::move(restore))
{
    timer_.setSingleShot(true);
    timer_.setInterval(restoreDelayMs);
    connect(&timer_, &QTimer::timeout, this, &OverlayBoundsKeeper::check);
    window_->installEventFilter(this);
}

void OverlayBoundsKeeper::setTarget(const QRect& target)
{
    target_ = target;
}

bool OverlayBoundsKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // A running timer is not restarted, so a burst of events yields one check restoreDelayMs after
    // the first event, not after the last.
    if (watched == window_
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::WindowStateChange)
        && !timer_.isActive()) {
        timer_.start();
    }
    // The event is never consumed; the window still handles it.
    return QObject::eventFilter(watched, event);
}

void OverlayBoundsKeeper::check()
{
    // An empty target, a deleted window or a hidden one leaves everything as is, and nothing is
    // checked again until the next event.
    if (target_.isEmpty() || !window_ || !window_->isVisible()) {
        return;
    }
    // A maximised or full-screen window keeps the size its window manager gave it.
    constexpr Qt::WindowStates resized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (window_->windowState() & resized) {
        // This state change comes back through the filter as an event and arms another check.
        window_->setWindowState(window_->windowState() & ~resized);
    }
    if (current_() != target_) {
        restore_(target_);
    }
}

} // namespace pennoxa
