#include "widgets/PulsingCursor.h"

#include "platform/RingDisplayFacility.h"
#include "widgets/Easing.h"
#include "widgets/FrameGate.h"
#include "widgets/GaussianBlur.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pennoxa {

namespace {

constexpr double baseRadius = 16.0;
constexpr double ringWidth = 2.5;
constexpr double glowWidth = 6.0;
constexpr double glowSigma = 4.0;
constexpr double glowAlpha = 0.3;
// Largest reach of the glow beyond the ring's radius: half its width plus three sigmas.
constexpr double glowReach = glowWidth / 2.0 + 3.0 * glowSigma + 2.0;
// Pictures exist for radii this far apart; the nearest is drawn, off by at most 1/8 px.
constexpr double pictureStep = 0.25;
// The ring changes fastest at the start of its ease-out; a frame there every 33 ms shows it
// smoothly. Later frames come once it has changed by as much, so no step is coarser.
constexpr int ringFrameMs = 33;
// A timer that fires this early still counts as on time, rather than ticking again at once.
constexpr int frameSlackMs = 3;

// One frame of the ring: a thin circle, with a soft blurred halo drawn over it.
class PulsingRingPainter {
public:
    PulsingRingPainter(QPointF centre, QRgb color, double scale, double opacity)
        : centre_(centre)
        , color_(color)
        , scale_(scale)
        , opacity_(opacity)
    {
    }

    void paint(QPainter& painter, RingPictures& pictures) const
    {
        const double radius = baseRadius * scale_;
        // Both pictures are made at full strength: drawn with the frame's opacity they equal the
        // circle and the halo of the faded colour (blurring is linear).
        const RingPictures::Picture& circle
            = pictures.circle(color_, radius, centre_, painter.device()->devicePixelRatioF());
        const RingPictures::Picture& glow = pictures.glow(color_, radius);
        painter.save();
        painter.setOpacity(opacity_);
        painter.drawImage(centre_ - circle.centre, circle.image);
        painter.drawImage(centre_ - glow.centre, glow.image);
        painter.restore();
    }

    bool shouldRepaint(const PulsingRingPainter& old) const
    {
        return old.centre_ != centre_ || old.color_ != color_ || old.scale_ != scale_
            || old.opacity_ != opacity_;
    }

private:
    QPointF centre_;
    QRgb color_;
    double scale_;
    double opacity_;
};

} // namespace

void RingPictures::useColor(QRgb color)
{
    const QRgb rgb = color | 0xFF000000u;
    if (rgb != color_) {
        color_ = rgb;
        glows_.clear();
        circles_.clear();
    }
}

const RingPictures::Picture& RingPictures::glow(QRgb color, double radius)
{
    useColor(color);
    const int step = static_cast<int>(std::lround(radius / pictureStep));
    auto found = glows_.find(step);
    if (found != glows_.end()) {
        return found->second;
    }
    const double r = step * pictureStep;
    const double centre = r + glowReach;
    const int side = static_cast<int>(std::ceil(2.0 * centre));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor c = QColor::fromRgb(color_);
    c.setAlphaF(static_cast<float>(glowAlpha));
    painter.setPen(QPen(c, glowWidth));
    painter.drawEllipse(QPointF(centre, centre), r, r);
    painter.end();
    ++madeCount_;
    return glows_.emplace(step, Picture { gaussianBlurred(image, glowSigma), QPointF(centre, centre) })
        .first->second;
}

const RingPictures::Picture& RingPictures::circle(QRgb color, double radius, QPointF centre, qreal ratio)
{
    useColor(color);
    if (ratio != ratio_) {
        ratio_ = ratio;
        circles_.clear();
    }
    // The circle is antialiased against the device's pixel grid, so it is made at the device's
    // resolution, and a centre between device pixels gets a picture of its own (a mouse gives
    // whole pixels).
    const auto quarter = [ratio](double v) {
        const long q = std::lround(v * ratio * 4.0);
        return static_cast<int>(q - 4 * static_cast<long>(std::floor(q / 4.0)));
    };
    const int qx = quarter(centre.x());
    const int qy = quarter(centre.y());
    const int step = static_cast<int>(std::lround(radius / pictureStep));
    const int key = step * 16 + qx * 4 + qy;
    auto found = circles_.find(key);
    if (found != circles_.end()) {
        return found->second;
    }
    const double r = step * pictureStep;
    const double middle = std::ceil((r + ringWidth) * ratio) + 1.0; // in device pixels
    const QPointF at(middle + qx / 4.0, middle + qy / 4.0);
    const int side = static_cast<int>(2.0 * middle) + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(color_), ringWidth));
    painter.drawEllipse(at / ratio, r, r);
    painter.end();
    ++madeCount_;
    return circles_.emplace(key, Picture { std::move(image), at / ratio }).first->second;
}

PulsingCursor::PulsingCursor(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(1000);
    animation_.setLoopCount(-1);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] {
        if (display_ != nullptr) {
            showOnDisplay();
            return;
        }
        const PulsingRingPainter next(position_, color_, scale(), opacity());
        const PulsingRingPainter shown(position_, color_, paintedScale_, paintedOpacity_);
        if (next.shouldRepaint(shown)) {
            requestRepaint(ringArea(position_).toAlignedRect());
        }
    });
    frameTimes_ = pulseFrameTimes(curve_, animation_.duration());
    showTimer_.setSingleShot(true);
    showTimer_.setTimerType(Qt::PreciseTimer);
    connect(&showTimer_, &QTimer::timeout, this, &PulsingCursor::showOnDisplay);
    // A timer of its own: the toolkit's animation clock would wake the program every display frame.
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        const qint64 elapsed = sinceTick_.restart();
        animation_.setCurrentTime(
            static_cast<int>((animation_.currentTime() + elapsed) % animation_.duration()));
        scheduleNextFrame();
    });
}

std::vector<int> PulsingCursor::pulseFrameTimes(const QEasingCurve& curve, int duration)
{
    const auto eased = [&](int ms) { return curve.valueForProgress(static_cast<double>(ms) / duration); };
    // Radius and opacity are both linear in the eased progress, so one bound serves both.
    const double largestStep = eased(ringFrameMs) - eased(0);
    std::vector<int> times { 0 };
    double shown = eased(0);
    for (int ms = 1; ms < duration; ++ms) {
        const int last = ms - 1;
        if (eased(ms) - shown > largestStep + 1e-9 && last - times.back() >= ringFrameMs) {
            times.push_back(last);
            shown = eased(last);
        }
    }
    return times;
}

void PulsingCursor::scheduleNextFrame()
{
    const int now = animation_.currentTime();
    const auto next = std::upper_bound(frameTimes_.begin(), frameTimes_.end(), now + frameSlackMs);
    const int due = next == frameTimes_.end() ? animation_.duration() + frameTimes_.front() : *next;
    frameTimer_.start(due - now);
}

void PulsingCursor::showEvent(QShowEvent*)
{
    if (!frameTimer_.isActive()) {
        sinceTick_.start();
        scheduleNextFrame();
    }
    showOnDisplay();
}

void PulsingCursor::hideEvent(QHideEvent*)
{
    frameTimer_.stop();
    if (display_ != nullptr) {
        display_->hide();
    }
}

void PulsingCursor::setDisplay(RingDisplayFacility* display)
{
    ownDisplay_ = display;
    chooseDisplay();
}

void PulsingCursor::setOverOpaqueBackdrop(bool opaque)
{
    overOpaqueBackdrop_ = opaque;
    chooseDisplay();
}

void PulsingCursor::chooseDisplay()
{
    RingDisplayFacility* wanted = overOpaqueBackdrop_ ? nullptr : ownDisplay_;
    if (wanted == display_) {
        return;
    }
    if (display_ != nullptr) {
        display_->hide();
    }
    display_ = wanted;
    displayRatio_ = 0.0;
    // Paints or clears the widget's own ring.
    requestRepaint(ringArea(position_).toAlignedRect());
    showOnDisplay();
}

std::vector<QImage> PulsingCursor::makeDisplayFrames(qreal ratio)
{
    const QRectF area = ringArea(QPointF());
    const QSize side(static_cast<int>(std::ceil(area.width() * ratio)),
        static_cast<int>(std::ceil(area.height() * ratio)));
    std::vector<QImage> frames;
    frames.reserve(frameTimes_.size());
    for (const int ms : frameTimes_) {
        const double eased = curve_.valueForProgress(static_cast<double>(ms) / animation_.duration());
        QImage frame(side, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        PulsingRingPainter(-area.topLeft(), color_, 0.5 + eased, 0.6 * (1.0 - eased))
            .paint(painter, pictures_);
        painter.end();
        frames.push_back(std::move(frame));
    }
    return frames;
}

void PulsingCursor::showOnDisplaySoon()
{
    if (showTimer_.isActive()) {
        return;
    }
    const qint64 elapsed = sinceShown_.isValid() ? sinceShown_.elapsed() : FrameGate::frameMs;
    if (elapsed >= FrameGate::frameMs) {
        showOnDisplay();
    } else {
        showTimer_.start(static_cast<int>(FrameGate::frameMs - elapsed));
    }
}

void PulsingCursor::showOnDisplay()
{
    showTimer_.stop();
    if (display_ == nullptr || !isVisible()) {
        return;
    }
    sinceShown_.start();
    const qreal ratio = devicePixelRatioF();
    if (ratio != displayRatio_ || color_ != displayColor_) {
        display_->setFrames(makeDisplayFrames(ratio));
        displayRatio_ = ratio;
        displayColor_ = color_;
    }
    // The frame shown at rest at this moment of the cycle; a timer may wake a little early.
    const auto after
        = std::upper_bound(frameTimes_.begin(), frameTimes_.end(), animation_.currentTime() + frameSlackMs);
    const int frame = std::max(0, static_cast<int>(std::distance(frameTimes_.begin(), after)) - 1);
    const QPointF topLeft = mapTo(window(), ringArea(position_).topLeft()) * ratio;
    display_->show(frame, topLeft.toPoint());
}

double PulsingCursor::eased() const
{
    return curve_.valueForProgress(animation_.currentValue().toDouble());
}

double PulsingCursor::scale() const
{
    return 0.5 + eased();
}

double PulsingCursor::opacity() const
{
    return 0.6 * (1.0 - eased());
}

void PulsingCursor::setPosition(QPointF position)
{
    if (position == position_) {
        return;
    }
    if (display_ != nullptr) {
        position_ = position;
        showOnDisplaySoon();
        return;
    }
    QRegion dirty(ringArea(position_).toAlignedRect());
    position_ = position;
    dirty += ringArea(position_).toAlignedRect();
    requestRepaint(dirty);
}

void PulsingCursor::setColor(QRgb color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    if (display_ != nullptr) {
        showOnDisplay();
        return;
    }
    requestRepaint(ringArea(position_).toAlignedRect());
}

void PulsingCursor::requestRepaint(const QRegion& region)
{
    if (frameGate_ != nullptr) {
        frameGate_->update(this, region);
    } else {
        update(region);
    }
}

QRectF PulsingCursor::ringArea(QPointF centre) const
{
    const double reach = baseRadius * 1.5 + glowReach;
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach);
}

void PulsingCursor::paintEvent(QPaintEvent*)
{
    if (display_ != nullptr) {
        return;
    }
    QPainter painter(this);
    paintedScale_ = scale();
    paintedOpacity_ = opacity();
    PulsingRingPainter(position_, color_, paintedScale_, paintedOpacity_).paint(painter, pictures_);
}

} // namespace pennoxa
