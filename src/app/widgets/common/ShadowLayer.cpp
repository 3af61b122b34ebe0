/*
 * Paints the shadows of a target widget from a sibling placed directly beneath it. An event filter
 * on the target re-runs follow on moves, resizes, visibility and stacking changes. follow grows
 * the layer by the largest shadow extent on every side and restacks it under the target. Painting
 * is clipped to outside the rounded shape.
 */
#include "widgets/common/ShadowLayer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pennoxa {

ShadowLayer::ShadowLayer(QWidget* target)
    : QWidget(target->parentWidget())
    , target_(target)
{
    // The layer ignores the mouse, so presses in the shadow margin fall through to what lies
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    target->installEventFilter(this);
    follow();
}

void ShadowLayer::setShadows(const QList<BoxShadow>& shadows, qreal radius)
{
    shadows_ = shadows;
    radius_ = radius;
    qreal extent = 0;
    for (const auto& shadow : shadows_) {
        extent = qMax(extent, shadowExtent(shadow));
    }
    // The extent is rounded up to whole pixels. For example, blur 10, spread 0 and offset (0, 4)
    // give 0 + 14 + 4 = 18 pixels on every side.
    extent_ = static_cast<int>(std::ceil(extent));
    follow();
    update();
}

bool ShadowLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // ZOrderChange restacks the layer after the target has been raised or lowered, keeping the
        // shadow directly below it.
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return false;
}

void ShadowLayer::follow()
{
    if (!target_) {
        hide();
        return;
    }
    setGeometry(target_->geometry().adjusted(-extent_, -extent_, extent_, extent_));
    // The layer is hidden along with the target, and also whenever no shadows are set.
    setVisible(target_->isVisible() && !shadows_.isEmpty());
    stackUnder(target_);
}

void ShadowLayer::paintEvent(QPaintEvent*)
{
    if (!target_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the layer's own coordinates the target starts at (extent, extent), because the layer is
    // grown by that much on each side.
    const QRectF shape(extent_, extent_, target_->width(), target_->height());
    // Like a CSS box shadow, nothing is painted under the shape itself, so a translucent target
    // does not turn darker.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRoundedRect(shape, radius_, radius_);
    painter.setClipPath(outside.subtracted(inside));
    for (const auto& shadow : shadows_) {
        paintBoxShadow(painter, shape, radius_, shadow);
    }
}

} // namespace pennoxa
