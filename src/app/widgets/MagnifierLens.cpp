/*
 * Draws a round magnifier whose widget is the lens plus a margin for its shadow, moved so the lens
 * sits centred on centre_. setImagePath records the wanted path and schedules at most one
 * loadPending through a zero timer, so several changes in one turn lead to one read. loadPending
 * decodes the picture on a worker and applies the result only if that path is still wanted;
 * failures are only logged. paintEvent draws the shared shadow, then the magnified part of the
 * picture clipped to the disc, then the ring.
 */
#include "widgets/MagnifierLens.h"

#include "platform/Log.h"
#include "platform/Worker.h"
#include "widgets/GaussianBlur.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <stdexcept>

namespace pennoxa {

namespace {

constexpr double radius = MagnifierLens::diameter / 2.0;
constexpr double borderWidth = 3.0;
constexpr double shadowBlur = 8.0;
constexpr QRgb emptyFill = 0xFF212121;
constexpr double zoom = 2.0;
// Room around the lens for its shadow.
const int margin = static_cast<int>(std::ceil(3.0 * blurRadiusToSigma(shadowBlur))) + 1;

// The shadow is rendered once, on first use, and shared by every lens.
const QImage& shadowImage()
{
    static const QImage shadow = discShadow(MagnifierLens::diameter, margin, QColor(0, 0, 0, 89), shadowBlur);
    return shadow;
}

} // namespace

MagnifierLens::MagnifierLens(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(diameter + 2 * margin, diameter + 2 * margin);
}

void MagnifierLens::setCentre(QPointF centre)
{
    centre_ = centre;
    // The widget position is rounded to whole pixels. lensRect subtracts the real pos() from the
    // exact centre, so the fraction lost here is kept when drawing; for example, a centre x of
    // 150.4 places the widget at 50 - margin.
    move(QPoint(qRound(centre.x() - radius) - margin, qRound(centre.y() - radius) - margin));
    update();
}

void MagnifierLens::setScreenSize(QSizeF size)
{
    if (size != screenSize_) {
        screenSize_ = size;
        update();
    }
}

void MagnifierLens::setRingColor(QRgb color)
{
    if (color != ringColor_) {
        ringColor_ = color;
        update();
    }
}

void MagnifierLens::setImagePath(const std::optional<QString>& path)
{
    if (path == path_) {
        return;
    }
    path_ = path;
    // Clearing the path drops the picture at once rather than waiting for a load.
    if (!path_) {
        picture_ = QImage();
        loadedPath_.reset();
        update();
        return;
    }
    if (!loadScheduled_) {
        loadScheduled_ = true;
        QTimer::singleShot(0, this, &MagnifierLens::loadPending);
    }
}

void MagnifierLens::loadPending()
{
    loadScheduled_ = false;
    // Nothing to do when the wanted picture is the one already shown, for example after switching
    // away and back before a load ran.
    if (!path_ || path_ == loadedPath_) {
        return;
    }
    // Decoding a whole desktop takes longer than a frame; the previous picture stays meanwhile.
    const QString path = *path_;
    runOnWorker([path] {
        QImageReader reader(path);
        QImage image = reader.read();
        if (image.isNull()) {
            throw std::runtime_error(reader.errorString().toStdString());
        }
        return image;
    })
        .then(this,
            [this, path](const QImage& image) {
                // Results for a path that is no longer wanted are dropped, so a slow read cannot
                // replace a newer picture.
                if (path_ != path) {
                    return; // another picture was asked for meanwhile
                }
                picture_ = image;
                loadedPath_ = path;
                update();
            })
        .onFailed(this, [](const std::exception& error) {
            logFailure(
                QStringLiteral("Failed to load magnifier background: "), QString::fromUtf8(error.what()));
        });
}

QRectF MagnifierLens::lensRect() const
{
    // In widget coordinates: the lens's top-left corner lies at (centre - radius).
    const QPointF topLeft = centre_ - QPointF(radius, radius) - QPointF(pos());
    return QRectF(topLeft, QSizeF(diameter, diameter));
}

void MagnifierLens::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF lens = lensRect();
    painter.drawImage(lens.topLeft() - QPointF(margin, margin), shadowImage());
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF content = lens.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    QPainterPath clip;
    clip.addEllipse(content);
    painter.save();
    painter.setClipPath(clip);
    // An empty screen size would make the scale factors below divide by zero, so the lens is
    // filled plainly instead.
    if (picture_.isNull() || screenSize_.isEmpty()) {
        painter.fillRect(content, QColor::fromRgba(emptyFill));
    } else {
        // The picture stretched to twice the screen size, shifted so the point under the pointer
        // lands at the lens centre. Only the part inside the lens is mapped.
        const QPointF origin = lens.topLeft() + QPointF(radius, radius) - zoom * centre_;
        const double sx = picture_.width() / screenSize_.width();
        const double sy = picture_.height() / screenSize_.height();
        const QRectF target = content;
        const QRectF source((target.left() - origin.x()) / zoom * sx, (target.top() - origin.y()) / zoom * sy,
            target.width() / zoom * sx, target.height() / zoom * sy);
        painter.drawImage(target, picture_, source);
    }
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(ringColor_), borderWidth));
    // The ring, inset by half its width, covers the border band left between the lens edge and the
    // clipped picture.
    painter.drawEllipse(lens.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
}

} // namespace pennoxa
