/*
 * A popup frame that is a child of the anchor's top-level window, sized to its content and kept
 * beside the anchor by PopupPlacement. It watches the anchor and each of its ancestors for moves,
 * resizes, shows and hides so it can reposition. It also filters every press in the application to
 * emit pressedOutside, and never consumes the event. Hover and geometry changes are reported as
 * signals, and the ShadowLayer is rebuilt whenever the look changes.
 */
#include "widgets/toolbar/ToolbarPopup.h"

#include "widgets/common/ShadowLayer.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pennoxa {

ToolbarPopup::ToolbarPopup(
    QWidget* anchor, const PopupPlacement& placement, const Frame& frame, const ToolbarLook& look)
    : QWidget(anchor->window())
    , anchor_(anchor)
    , placement_(placement)
    , frame_(frame)
    , look_(look)
{
    setObjectName(QStringLiteral("toolbarPopup"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Before any content is set, the frame is only its padding tall: 16 with the default padding
    // of 8.
    resize(frame_.width, 2 * frame_.padding);

    shadow_ = new ShadowLayer(this);
    applyShadow();

    watchAnchorChain();
    qApp->installEventFilter(this);
    // Places and shows the popup at once, or hides it when the anchor is not visible in its
    // window.
    reposition();
}

ToolbarPopup::~ToolbarPopup()
{
    delete shadow_;
}

void ToolbarPopup::applyShadow()
{
    // The shadow leans away from the middle of the screen.
    const qreal dx = placement_.isRightHalf ? -2 : 2;
    shadow_->setShadows(
        { BoxShadow { withAlpha(Qt::black, look_.popupShadowOpacity()), 1, 12, { dx, 2 } } }, frame_.radius);
}

void ToolbarPopup::setLook(const ToolbarLook& look)
{
    // Equal looks return early, so repeated calls cost no shadow rebuild or repaint.
    if (look_ == look) {
        return;
    }
    look_ = look;
    applyShadow();
    update();
}

void ToolbarPopup::setContent(QWidget* content)
{
    if (content_) {
        content_->hide();
        content_->deleteLater(); // the old content may be inside its own event handler
    }
    content_ = content;
    if (content_) {
        content_->setParent(this);
        // With the default frame, a width of 160 minus 8 of padding on each side leaves 144;
        // content 100 tall at that width makes the popup 116 tall.
        const int innerWidth = frame_.width - 2 * frame_.padding;
        const int innerHeight = content_->hasHeightForWidth() ? content_->heightForWidth(innerWidth)
                                                              : content_->sizeHint().height();
        content_->setGeometry(frame_.padding, frame_.padding, innerWidth, innerHeight);
        content_->show();
        resize(frame_.width, innerHeight + 2 * frame_.padding);
    }
    reposition();
}

void ToolbarPopup::reposition()
{
    QWidget* window = parentWidget();
    // A deleted anchor, a missing window or an anchor hidden within its window hides the popup
    // instead of leaving it in a stale place.
    if (!anchor_ || !window || !anchor_->isVisibleTo(window)) {
        hide();
        return;
    }
    const QRectF button(QPointF(anchor_->mapTo(window, QPoint(0, 0))), QSizeF(anchor_->size()));
    const QRect target = placement_.popupRect(button, width(), height()).toAlignedRect();
    if (target != geometry()) {
        setGeometry(target);
    }
    if (!isVisible()) {
        show();
    }
    // Raised on every call so it stays above its sibling widgets in the window.
    raise();
    Q_EMIT geometryChangedInWindow();
}

void ToolbarPopup::watchAnchorChain()
{
    // Stops below the top-level window, so only the anchor and its ancestors inside the window are
    // watched.
    for (QWidget* w = anchor_; w && !w->isWindow(); w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
    }
}

bool ToolbarPopup::isOutside(const QPointF& globalPosition) const
{
    const QPoint point = globalPosition.toPoint();
    if (rect().contains(mapFromGlobal(point))) {
        return false;
    }
    // Presses on the popup's own button are the button's to handle (they toggle the popup).
    return !(anchor_ && anchor_->rect().contains(anchor_->mapFromGlobal(point)));
}

bool ToolbarPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Every press passes through here once per receiver; the widget-level delivery is enough.
        if (watched->isWidgetType()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (isOutside(mouse->globalPosition())) {
                Q_EMIT pressedOutside();
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        for (const auto& w : watched_) {
            if (w == watched) {
                reposition();
                break;
            }
        }
        break;
    default:
        break;
    }
    // Always false, so presses go on to their receivers; this is what lets a press outside both
    // close the popup and act on what lies under it.
    return false;
}

void ToolbarPopup::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    Q_EMIT hoveredChanged(true);
}

void ToolbarPopup::leaveEvent(QEvent*)
{
    hovered_ = false;
    Q_EMIT hoveredChanged(false);
}

void ToolbarPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(frame, frame_.radius, frame_.radius);
    painter.fillPath(path, look_.popupBackground());
    painter.setPen(QPen(look_.neutralBorder(), 1));
    painter.drawPath(path);
}

} // namespace pennoxa
