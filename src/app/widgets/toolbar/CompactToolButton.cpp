/*
 * The general toolbar button. It paints a rounded cell, an icon and an optional menu dot by
 * blending colours with two animations, one for hover and one for the active state. Taps, wheel
 * steps and popup contents are all handed to the callbacks held in its Config. setConfig swaps the
 * config, restarts the active animation when isActive flips, and then rebuilds or removes the
 * popup. A press can first wait for a focus request; then press() runs onTap and toggles the
 * popup. Each animation runs from wherever it currently stands to 0 or 1, and painting reads the
 * running value, or the end value once the animation stops.
 */
#include "widgets/toolbar/CompactToolButton.h"

#include "widgets/common/OutlineIcons.h"
#include "widgets/common/WheelDelta.h"
#include "widgets/toolbar/HoverTooltip.h"
#include "widgets/toolbar/MenuCoordinator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace pennoxa {

namespace {

// Shared duration of the hover and active transitions, so both fade at the same pace.
constexpr int animationMs = 150;

// Linear blend of every channel, alpha included: t = 0 gives a and t = 1 gives b. Blending fully
// transparent black with an opaque fill at t = 0.5 gives half of that fill's colour and alpha, so
// a hover fades in rather than flashing.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    const auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
        lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

} // namespace

CompactToolButton::CompactToolButton(QWidget* parent)
    : PopupButton(parent)
    , tooltip_(new HoverTooltip(this))
    , hoverAnimation_(this)
    , activeAnimation_(this)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    tooltip_->setSuppressed([this] { return isPopupOpen(); });
    // Both animations rest at 0 at both ends, so the button reads as neither hovered nor active
    // until animateTo sets a target.
    for (auto* animation : { &hoverAnimation_, &activeAnimation_ }) {
        animation->setDuration(animationMs);
        animation->setStartValue(0.0);
        animation->setEndValue(0.0);
        connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

void CompactToolButton::setConfig(Config config)
{
    // Read before config_ is replaced, so the comparison sees whether this call flipped the active
    // state.
    const bool wasActive = config_.isActive;
    config_ = std::move(config);
    tooltip_->setText(config_.tooltip);
    tooltip_->setLook(look());
    if (wasActive != config_.isActive) {
        animateTo();
    }
    // A config without a menu or without a builder drops any open overlay. Otherwise the popup is
    // rebuilt from the new builder.
    if (!canOpenPopup()) {
        removeOverlay();
    } else {
        rebuildPopup();
    }
    update();
}

void CompactToolButton::animateTo()
{
    const auto run = [](QVariantAnimation& animation, bool on) {
        const double target = on ? 1.0 : 0.0;
        // If the animation is already heading to this target, it is left alone. This keeps
        // repeated calls, such as setConfig followed by an enter, from restarting its progress.
        if (animation.endValue().toDouble() == target) {
            return;
        }
        // A reversal continues from the value on screen. Leaving at hover 0.4 runs 0.4 → 0 instead
        // of jumping back to 1 first.
        const QVariant current = animation.state() == QAbstractAnimation::Running ? animation.currentValue()
                                                                                  : animation.endValue();
        animation.stop();
        animation.setStartValue(current);
        animation.setEndValue(target);
        animation.start();
    };
    // Both animations are settled on every call; each one returns early when its target has not
    // changed.
    run(hoverAnimation_, isHovered());
    run(activeAnimation_, config_.isActive);
}

QWidget* CompactToolButton::buildPopupContent()
{
    // The close callback lives inside the popup content and can outlast the button. The QPointer
    // turns the call into a no-op once the button is gone.
    QPointer<CompactToolButton> self(this);
    return config_.menuBuilder([self] {
        if (self) {
            self->removeOverlay();
        }
    });
}

void CompactToolButton::enterEvent(QEnterEvent* event)
{
    PopupButton::enterEvent(event);
    animateTo();
    // Hovering a button that cannot open a popup closes whatever menu the coordinator tracks, so a
    // hover-opened menu of a neighbour does not linger.
    if (!canOpenPopup() && coordinator()) {
        coordinator()->closeAllMenus();
    }
}

void CompactToolButton::leaveEvent(QEvent* event)
{
    PopupButton::leaveEvent(event);
    animateTo();
}

void CompactToolButton::pressed()
{
    // The overlay window may not have the keyboard focus yet; the action waits for it.
    if (requestFocus_) {
        QPointer<CompactToolButton> self(this);
        requestFocus_([self] {
            if (self) {
                self->press();
            }
        });
    } else {
        press();
    }
}

void CompactToolButton::wheelEvent(QWheelEvent* event)
{
    // With no onWheel, or one that returns false, the event is ignored and Qt passes it on to the
    // parent widget.
    if (config_.onWheel && config_.onWheel(scrollDownDelta(*event))) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CompactToolButton::press()
{
    // onTap runs before the popup check, so a button with a menu both performs its action and
    // toggles its popup.
    if (config_.onTap) {
        config_.onTap();
    }
    if (!canOpenPopup()) {
        return;
    }
    togglePopup(true);
}

void CompactToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Mid-transition the current value is used; at rest, the end value, which is 0 or 1.
    const qreal hover = hoverAnimation_.state() == QAbstractAnimation::Running
        ? hoverAnimation_.currentValue().toDouble()
        : hoverAnimation_.endValue().toDouble();
    const qreal active = activeAnimation_.state() == QAbstractAnimation::Running
        ? activeAnimation_.currentValue().toDouble()
        : activeAnimation_.endValue().toDouble();

    const QColor transparent(0, 0, 0, 0);
    // The fill blends twice. First from transparent to the hover fill by hover, then towards the
    // accent at 0.15 by active. With hover 1 and active 0.5 it sits halfway between the hover fill
    // and the accent tint.
    QColor fill = mix(transparent, look().hoverFill(), hover);
    fill = mix(fill, look().accentAt(0.15), active);
    QPainterPath path;
    path.addRoundedRect(cell, 8, 8);
    painter.fillPath(path, fill);

    const QColor iconColor = mix(look().icon(), QColor::fromRgb(look().accent), active);
    outline_icons::paint(painter, config_.icon, cell, iconColor, 18);

    if (config_.hasMenu) {
        const QColor dot = mix(look().menuDot(), QColor::fromRgb(look().accent), active);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        // A 5 × 5 dot 5 px in from the cell's right edge and 4 px below its top. For the 36 × 34
        // button the cell's right is 35, so the dot spans x 25–30.
        painter.drawEllipse(QRectF(cell.right() - 5 - 5, cell.top() + 4, 5, 5));
    }
}

} // namespace pennoxa
