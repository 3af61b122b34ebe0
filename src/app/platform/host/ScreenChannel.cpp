/*
 * Answers getFullScreenBounds with one map of x, y, width and height per display, converting the
 * current layout's frames with toWireFrames; any other method is not implemented.
 */
#include "platform/host/ScreenChannel.h"

#include "platform/DisplayGeometry.h"

#include <QVariantList>
#include <QVariantMap>

namespace pennoxa {

ScreenChannel::ScreenChannel(LayoutSource source)
    : source_(std::move(source))
{
}

ChannelReply ScreenChannel::handle(const QString& method, const QVariant& argument)
{
    Q_UNUSED(argument);
    if (method != QLatin1String("getFullScreenBounds")) {
        return ChannelReply::notImplemented();
    }
    // The layout is read afresh on each call, so a change of screens shows in the next answer.
    const ScreenLayout layout = source_();
    QVariantList displays;
    for (const QRectF& frame : toWireFrames(layout.frames(), layout.primaryIndex, layout.devicePixelRatio)) {
        displays.append(QVariantMap {
            { QStringLiteral("x"), frame.x() },
            { QStringLiteral("y"), frame.y() },
            { QStringLiteral("width"), frame.width() },
            { QStringLiteral("height"), frame.height() },
        });
    }
    return ChannelReply::success(displays);
}

} // namespace pennoxa
