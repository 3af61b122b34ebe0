/*
 * Base for toolbar buttons with popups. showOverlay builds a ToolbarPopup where placePopup puts it
 * and fills it with the subclass's content; removeOverlay tears it down. The subclass's pointer
 * rules decide whether hover, leave or press drive these. The coordinator's changed signal closes
 * this popup when another id becomes active. A 300 ms single-shot check closes it when neither the
 * button nor the popup is hovered. Each popup opened here calls the opened callback once and the
 * closed callback once on removal.
 */
#include "widgets/toolbar/PopupButton.h"

#include "widgets/toolbar/MenuCoordinator.h"

#include <QMouseEvent>

namespace pennoxa {

PopupButton::PopupButton(QWidget* parent)
    : QWidget(parent)
{
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(closeDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, &PopupButton::runCloseCheck);
}

PopupButton::~PopupButton()
{
    // Passing true still closes the popup and fires the closed callback, but skips popupRemoved,
    // the repaint and popupChanged while the button is being destroyed.
    removeOverlay(true);
    setCoordinator(nullptr);
}

void PopupButton::setCoordinator(MenuCoordinator* coordinator)
{
    // The same coordinator again leaves the connection as is, so changed is never connected twice.
    if (coordinator_ == coordinator) {
        return;
    }
    if (coordinator_) {
        disconnect(coordinator_, &MenuCoordinator::changed, this, &PopupButton::handleMenuChange);
    }
    coordinator_ = coordinator;
    if (coordinator_) {
        connect(coordinator_, &MenuCoordinator::changed, this, &PopupButton::handleMenuChange);
    }
}

void PopupButton::setMenuCallbacks(std::function<void()> opened, std::function<void()> closed)
{
    onMenuOpened_ = std::move(opened);
    onMenuClosed_ = std::move(closed);
}

void PopupButton::setLook(const ToolbarLook& look)
{
    if (look_ == look) {
        return;
    }
    look_ = look;
    // An open popup takes the new look too, its frame and its content.
    if (popup_) {
        popup_->setLook(look_);
        rebuildPopup();
    }
    update();
}

void PopupButton::showOverlay()
{
    // An open popup or a refusing subclass makes this a no-op, so repeated hover entries never
    // stack popups.
    if (popup_ || !canOpenPopup()) {
        return;
    }
    QWidget* window = this->window();
    const PopupSpec shape = popupSpec();
    PopupPlacementInput input;
    input.window = QSizeF(window->size());
    // A button not yet visible in the window is placed as if at the origin. A button with zero
    // width is given an assumed size of 42 by 34.
    const QPoint topLeft = isVisibleTo(window) ? mapTo(window, QPoint(0, 0)) : QPoint(0, 0);
    input.button = QRectF(QPointF(topLeft), width() > 0 ? QSizeF(size()) : QSizeF(42, 34));
    input.horizontalToolbar = look_.horizontal;
    input.popupWidth = shape.width;
    input.assumedHeight = shape.assumedHeight;
    input.verticalOffset = shape.verticalOffset;

    popup_ = new ToolbarPopup(this, placePopup(input), { shape.width, shape.radius, shape.padding }, look_);
    // Only leaving the popup starts the close check; entering just records the hover.
    connect(popup_, &ToolbarPopup::hoveredChanged, this, [this](bool hovered) {
        isMenuHovered_ = hovered;
        if (!hovered) {
            startCloseCheck();
        }
    });
    // A press outside closes at once, without the close delay.
    connect(popup_, &ToolbarPopup::pressedOutside, this, [this] { removeOverlay(); });
    connect(popup_, &ToolbarPopup::geometryChangedInWindow, this, &PopupButton::popupChanged);
    popup_->setContent(buildPopupContent());
    popup_->show();
    update();
    Q_EMIT popupChanged();

    notifyMenuOpened();
    // openMenu emits changed, and every other button with a different id closes its popup. Without
    // a menu id the coordinator is not told, so other popups stay open.
    if (coordinator_ && menuId_) {
        coordinator_->openMenu(*menuId_);
    }
}

void PopupButton::removeOverlay()
{
    removeOverlay(false);
}

void PopupButton::removeOverlay(bool fromDispose)
{
    if (!popup_) {
        return;
    }
    ToolbarPopup* popup = popup_;
    // popup_ is cleared before hiding, so any call that reenters during hide finds no popup and
    // returns.
    popup_ = nullptr;
    isMenuHovered_ = false;
    popup->hide();
    popup->deleteLater(); // the press that closes it may still be on its way through it
    openedByClick_ = false;
    notifyMenuClosed();
    if (!fromDispose) {
        popupRemoved();
        update();
        Q_EMIT popupChanged();
    }
}

void PopupButton::rebuildPopup()
{
    // Requests in one event turn collapse into a single content build on the next pass of the
    // event loop. Nothing is built if the popup closed in between.
    if (!popup_ || rebuildPending_) {
        return;
    }
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        if (popup_) {
            popup_->setContent(buildPopupContent());
        }
    });
}

void PopupButton::togglePopup(bool pinned)
{
    if (isPopupOpen()) {
        removeOverlay();
        return;
    }
    // An unpinned open leaves openedByClick_ as it was, which is false after any removal.
    if (pinned) {
        openedByClick_ = true;
    }
    showOverlay();
}

void PopupButton::enterEvent(QEnterEvent*)
{
    setHovered(true);
    if (pointerRules().opensOnHover) {
        showOverlay();
    }
}

void PopupButton::leaveEvent(QEvent*)
{
    setHovered(false);
    // Leaving the button never starts the check for a popup a press pinned open.
    if (pointerRules().closesOnLeave && !openedByClick()) {
        startCloseCheck();
    }
}

void PopupButton::pressed()
{
    togglePopup(pointerRules().pressPins);
}

void PopupButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored, so the press goes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed();
}

void PopupButton::setHovered(bool hovered)
{
    if (isHovered_ != hovered) {
        isHovered_ = hovered;
        update();
    }
}

void PopupButton::startCloseCheck()
{
    // The timer is not restarted while it runs, so the delay counts from the first leave. Leaving
    // the button at 0 ms and the popup at 200 ms gives one check at 300 ms.
    if (!closeTimer_.isActive()) {
        closeTimer_.start();
    }
}

void PopupButton::runCloseCheck()
{
    // Pointer back on the button or the popup at check time keeps the popup open.
    if (!isHovered_ && !isMenuHovered_) {
        removeOverlay();
    }
}

void PopupButton::handleMenuChange()
{
    if (!menuId_ || !coordinator_) {
        return;
    }
    // This also closes the popup after closeAllMenus, since an empty active id never equals this
    // id.
    if (coordinator_->activeMenuId() != menuId_) {
        removeOverlay();
    }
}

} // namespace pennoxa
