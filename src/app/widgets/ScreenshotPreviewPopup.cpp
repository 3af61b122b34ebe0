/*
 * Shows a saved screenshot as a card with a scaled thumbnail, sliding in from the right while
 * fading in, and sliding back out after a timeout or a user action. One QVariantAnimation drives
 * progress_ from 0 to 1. applyProgress turns that into an offset from resting_, and paintEvent
 * turns it into opacity. animateOut runs the same animation backwards from the current progress,
 * and when it finishes, dismissed_ is called once. The dismiss timer starts at construction, stops
 * while the pointer is over the card or the menu is open, and restarts with afterLeaveMs.
 */
#include "widgets/ScreenshotPreviewPopup.h"

#include "widgets/common/SoftShadow.h"

#include <QEasingCurve>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pennoxa {

namespace {

constexpr int headerHeight = 28;
constexpr qreal radius = 10;
// Room around the card for its shadow.
constexpr int margin = 20;
const BoxShadow cardShadow { QColor(0, 0, 0, 102), 0, 16, QPointF(0, 4) };

// Reads only the header size, then decodes straight to the fitted size times the pixel ratio. An
// unreadable or empty file gives a null pixmap, which is drawn as the broken picture. Example: a
// 1920x1080 file fits 200x140 as 200x112, and at ratio 2 it is decoded as 400x224.
QPixmap loadThumbnail(const QString& path, qreal devicePixelRatio)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty()) {
        return {};
    }
    QSize fitted = full.scaled(
        ScreenshotPreviewPopup::cardWidth, ScreenshotPreviewPopup::maxImageHeight, Qt::KeepAspectRatio);
    // Decoding the whole picture only to show 200 pixels of it would cost a full-screen image.
    reader.setScaledSize(fitted * devicePixelRatio);
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Restores the logical size, so 400x224 at ratio 2 measures 200x112.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

ScreenshotPreviewPopup::ScreenshotPreviewPopup(const QString& path,
    std::function<void(const QString&)> openInViewer, std::function<void()> dismissed, QWidget* parent,
    Timing timing)
    : QWidget(parent)
    , path_(path)
    , openInViewer_(std::move(openInViewer))
    , dismissed_(std::move(dismissed))
    , timing_(timing)
{
    setObjectName(QStringLiteral("screenshotPreview"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // Without a parent the thumbnail is decoded at ratio 1.
    thumbnail_ = loadThumbnail(path, parent != nullptr ? parent->devicePixelRatioF() : 1.0);
    const int imageHeight = thumbnail_.isNull() ? brokenImageHeight
                                                : qRound(thumbnail_.height() / thumbnail_.devicePixelRatio());
    // For the 200x112 example this gives 240x180: the card plus 20 pixels of shadow room on each
    // side.
    resize(cardWidth + 2 * margin, headerHeight + imageHeight + 2 * margin);

    animation_.setDuration(timing_.animationMs);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { applyProgress(value.toReal()); });
    // finished also fires at the end of the slide-in; only the exit reports dismissal. Clearing
    // the member first keeps the callback to a single run.
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (leaving_ && dismissed_) {
            const auto dismissed = dismissed_;
            dismissed_ = {};
            dismissed();
        }
    });
    dismissTimer_.setSingleShot(true);
    connect(&dismissTimer_, &QTimer::timeout, this, &ScreenshotPreviewPopup::animateOut);

    animation_.setDirection(QAbstractAnimation::Forward);
    animation_.start();
    dismissTimer_.start(timing_.autoDismissMs);
}

const QStringList ScreenshotPreviewPopup::menuEntries { QStringLiteral("Open"),
    QStringLiteral("Show in Folder"), QStringLiteral("Copy"), QStringLiteral("Dismiss") };

void ScreenshotPreviewPopup::setFileActions(
    std::function<void(const QString&)> reveal, std::function<void(const QString&)> copy)
{
    reveal_ = std::move(reveal);
    copy_ = std::move(copy);
}

void ScreenshotPreviewPopup::showMenu(QPoint at)
{
    // At most one menu, and none once the card is leaving.
    if (leaving_ || menu_) {
        return;
    }
    // The card stays while the user chooses; the menu taking the pointer is no leave.
    dismissTimer_.stop();
    menu_ = new QMenu(this);
    // menu_ is a QPointer, so it turns null when the closed menu deletes itself; leaveEvent relies
    // on that.
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    const auto run = [this](const std::function<void(const QString&)>& action) {
        if (action) {
            action(path_);
        }
    };
    // Open and Show in Folder also dismiss the card, while Copy leaves it in place.
    menu_->addAction(menuEntries[0], this, &ScreenshotPreviewPopup::openInViewer);
    menu_->addAction(menuEntries[1], this, [this, run] {
        run(reveal_);
        animateOut();
    });
    menu_->addAction(menuEntries[2], this, [this, run] { run(copy_); });
    menu_->addAction(menuEntries[3], this, &ScreenshotPreviewPopup::animateOut);
    // If the pointer is back over the card, the timer stays off until leaveEvent starts it.
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        if (!leaving_ && !underMouse()) {
            dismissTimer_.start(timing_.afterLeaveMs);
        }
    });
    menu_->popup(at);
}

void ScreenshotPreviewPopup::setRestingPosition(QPoint topLeft)
{
    // The shadow margin sits outside the card's 20 / 40 offsets.
    resting_ = topLeft - QPoint(margin, margin);
    // Reapplies the current progress so a move during the slide keeps the same offset.
    applyProgress(progress_);
}

QSize ScreenshotPreviewPopup::cardSize() const
{
    return size() - QSize(2 * margin, 2 * margin);
}

QRect ScreenshotPreviewPopup::cardRect() const
{
    return { QPoint(margin, margin), cardSize() };
}

QRect ScreenshotPreviewPopup::closeIconRect() const
{
    // A 16-pixel square, 10 pixels in from the card's right edge and centred in the header: (194,
    // 26) in widget coordinates.
    return { margin + cardWidth - 10 - 16, margin + (headerHeight - 16) / 2, 16, 16 };
}

void ScreenshotPreviewPopup::applyProgress(qreal progress)
{
    progress_ = progress;
    // Slides from one card width to the right while fading in; the reverse on the way out.
    const qreal slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
    move(resting_ + QPoint(qRound((1.0 - slide) * cardWidth), 0));
    update();
}

void ScreenshotPreviewPopup::animateOut()
{
    if (leaving_) {
        return;
    }
    leaving_ = true;
    dismissTimer_.stop();
    animation_.stop();
    animation_.setDirection(QAbstractAnimation::Backward);
    // Starting the reverse run at progress times duration makes an exit during the slide-in
    // retrace only the distance covered. At progress 0.4 with 300 ms, it starts at 120 ms and
    // takes 120 ms.
    animation_.setCurrentTime(qRound(progress_ * timing_.animationMs));
    animation_.start();
}

void ScreenshotPreviewPopup::openInViewer()
{
    if (openInViewer_) {
        openInViewer_(path_);
    }
    animateOut();
}

void ScreenshotPreviewPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(progress_));
    const QRectF card(cardRect());
    paintBoxShadow(painter, card, radius, cardShadow);
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.fillPath(shape, Qt::black);
    // The clip keeps the thumbnail's corners inside the rounded card.
    painter.setClipPath(shape);

    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 179));
    // The width stops short of the close cross.
    painter.drawText(QRectF(card.left() + 10, card.top(), cardWidth - 20 - 16, headerHeight),
        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Click to open"));
    const QColor iconColor(255, 255, 255, 138);
    const QRectF cross = QRectF(closeIconRect()).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(iconColor, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());

    const QRectF imageArea(card.left(), card.top() + headerHeight, cardWidth, card.height() - headerHeight);
    if (!thumbnail_.isNull()) {
        const QSizeF size = thumbnail_.deviceIndependentSize();
        // The thumbnail is centred horizontally, directly under the header.
        painter.drawPixmap(QRectF(QPointF(imageArea.center().x() - size.width() / 2, imageArea.top()), size),
            thumbnail_, QRectF(thumbnail_.rect()));
        return;
    }
    // A picture with a tear: the file is gone or unreadable.
    const QRectF icon(imageArea.center() - QPointF(16, 16), QSizeF(32, 32));
    painter.setPen(QPen(iconColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(icon.adjusted(3, 3, -3, -3), 3, 3);
    painter.drawLine(icon.topLeft() + QPointF(6, 22), icon.topLeft() + QPointF(26, 10));
}

void ScreenshotPreviewPopup::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press is what makes the release arrive here.
    event->accept();
}

void ScreenshotPreviewPopup::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releases over the shadow margin do nothing.
    if (!cardRect().contains(event->position().toPoint())) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        showMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The hit area is 24x24, 4 pixels larger than the icon on each side.
    if (closeIconRect().adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
        animateOut();
        return;
    }
    openInViewer();
}

void ScreenshotPreviewPopup::enterEvent(QEnterEvent*)
{
    dismissTimer_.stop();
}

void ScreenshotPreviewPopup::leaveEvent(QEvent*)
{
    // While the menu is open, its aboutToHide handler restarts the timer instead.
    if (!leaving_ && !menu_) {
        dismissTimer_.start(timing_.afterLeaveMs);
    }
}

} // namespace pennoxa
