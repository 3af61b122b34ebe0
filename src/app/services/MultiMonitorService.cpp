/*
 * Reports display geometry in two ways: host frames from the screen channel, or rectangles from a
 * display-information facility. getTotalBounds and getAllDisplayBounds try the host first and turn
 * any exception from it into a facility answer. The other queries go straight to the facility. A
 * null facility pointer selects the owned Qt-backed member. Rectangles are merged by a local
 * accumulator that starts empty and widens with each display, so the total covers all of them.
 */
#include "services/MultiMonitorService.h"

#include "platform/ChannelRegistry.h"

#include <QVariantList>
#include <QVariantMap>

#include <limits>
#include <stdexcept>

namespace pennoxa {

namespace {

// Grows from an empty rectangle that any display replaces.
class Union {
public:
    // Each edge only moves outward. For example, (0,0,1920,1080) and then (1920,-200,1280,1024)
    // give left 0, top -200, right 3200 and bottom 1080, which is a 3200x1280 rectangle.
    void add(double x, double y, double width, double height)
    {
        left_ = std::min(left_, x);
        top_ = std::min(top_, y);
        right_ = std::max(right_, x + width);
        bottom_ = std::max(bottom_, y + height);
    }
    void shiftVertically(double dy)
    {
        top_ += dy;
        bottom_ += dy;
    }
    // If add was never called, the corners stay at +infinity and -infinity. Both callers return or
    // throw on an empty display list before they get here.
    QRectF rect() const { return QRectF(QPointF(left_, top_), QPointF(right_, bottom_)); }

private:
    static constexpr double infinity = std::numeric_limits<double>::infinity();
    double left_ = infinity;
    double top_ = infinity;
    double right_ = -infinity;
    double bottom_ = -infinity;
};

// Only integer and floating-point variants count as numbers. A string such as "10", a bool or a
// missing key throws, which sends the caller to the facility fallback.
double number(const QVariantMap& frame, const QString& key)
{
    const QVariant value = frame.value(key);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        throw std::runtime_error("display frame without a numeric \"" + key.toStdString() + "\"");
    }
}

// A display with no visiblePosition is placed at the origin, with its reported size.
QRectF facilityRect(const DisplayInfo& display)
{
    const QPointF position = display.visiblePosition.value_or(QPointF());
    return { position, display.size };
}

} // namespace

MultiMonitorService::MultiMonitorService(
    const ChannelRegistry& channels, const DisplayInfoFacility* displayInfo)
    : channels_(channels)
    , displayInfo_(displayInfo)
{
}

const DisplayInfoFacility& MultiMonitorService::facility() const
{
    // Picks the injected facility when one was given, and the member Qt facility otherwise.
    return displayInfo_ != nullptr ? *displayInfo_ : qtDisplays_;
}

// The frames the host reports as (x, y, width, height); raises on any failure.
QList<QRectF> MultiMonitorService::hostFrames() const
{
    const ChannelReply reply = channels_.invoke(channels::screen, QStringLiteral("getFullScreenBounds"));
    // Any of these throws, including a non-map entry or a non-numeric field, makes the host answer
    // unusable as a whole. No partial list is kept.
    if (!reply.isSuccess()) {
        throw std::runtime_error("the screen channel gave no frames");
    }
    if (reply.value.typeId() != QMetaType::QVariantList) {
        throw std::runtime_error("the screen channel did not answer a list");
    }
    QList<QRectF> frames;
    for (const QVariant& item : reply.value.toList()) {
        if (item.typeId() != QMetaType::QVariantMap) {
            throw std::runtime_error("the screen channel answered a frame that is not a map");
        }
        const QVariantMap frame = item.toMap();
        frames.append({ number(frame, QStringLiteral("x")), number(frame, QStringLiteral("y")),
            number(frame, QStringLiteral("width")), number(frame, QStringLiteral("height")) });
    }
    return frames;
}

QRectF MultiMonitorService::getFullScreenBoundsMacOS() const
{
    const QList<QRectF> frames = hostFrames();
    // An empty but well-formed list is an error here, so getTotalBounds falls back. hostFrames
    // itself returns it as is.
    if (frames.isEmpty()) {
        throw std::runtime_error("the screen channel reported no display");
    }
    Union bounds;
    for (const QRectF& frame : frames) {
        bounds.add(frame.x(), frame.y(), frame.width(), frame.height());
    }
    return bounds.rect();
}

QRectF MultiMonitorService::getVisibleBounds() const
{
    const QList<DisplayInfo> displays = facility().allDisplays();
    // With no displays listed, the primary display's size is placed at the origin.
    if (displays.isEmpty()) {
        const DisplayInfo primary = facility().primaryDisplay();
        return { 0, 0, primary.size.width(), primary.size.height() };
    }
    Union bounds;
    for (const DisplayInfo& display : displays) {
        const QRectF rect = facilityRect(display);
        bounds.add(rect.x(), rect.y(), rect.width(), rect.height());
    }
    // A panel across the top of the first display pushes its visible area down; undo that.
    const double firstTop = displays.first().visiblePosition.value_or(QPointF()).y();
    // Example: a first display whose visible area starts at y=32 moves the whole union up by 32,
    // so its top returns to 0. A non-positive top is left alone.
    if (firstTop > 0) {
        bounds.shiftVertically(-firstTop);
    }
    return bounds.rect();
}

QRectF MultiMonitorService::getTotalBounds() const
{
    // Any std::exception from the host path, an empty frame list included, yields the facility's
    // visible bounds.
    try {
        return getFullScreenBoundsMacOS();
    } catch (const std::exception&) {
        return getVisibleBounds();
    }
}

QPointF MultiMonitorService::getTotalOffset() const
{
    // Both the offset and the size ask the host again, because nothing is cached between calls.
    return getTotalBounds().topLeft();
}

QSizeF MultiMonitorService::getTotalSize() const
{
    return getTotalBounds().size();
}

QList<QRectF> MultiMonitorService::getAllDisplayBounds() const
{
    // An empty host list is returned as it is. Only a throw leads to the facility rectangles.
    try {
        return hostFrames();
    } catch (const std::exception&) {
        QList<QRectF> bounds;
        for (const DisplayInfo& display : facility().allDisplays()) {
            bounds.append(facilityRect(display));
        }
        return bounds;
    }
}

QList<DisplayInfo> MultiMonitorService::getAllDisplays() const
{
    return facility().allDisplays();
}

DisplayInfo MultiMonitorService::getPrimaryDisplay() const
{
    return facility().primaryDisplay();
}

} // namespace pennoxa
