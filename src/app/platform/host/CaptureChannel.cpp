#include "platform/host/CaptureChannel.h"

#include "platform/host/OverlayCaptureTarget.h"

namespace pennoxa {

CaptureChannel::CaptureChannel(OverlayCaptureTarget& target)
    : target_(target)
{
}

ChannelReply CaptureChannel::handle(const QString& method, const QVariant& argument)
{
    const bool exclude = method == QLatin1String("setExcludeFromCapture");
    const bool capture = method == QLatin1String("captureDesktop");
    if (!exclude && !capture) {
        return ChannelReply::notImplemented();
    }
    if (!target_.windowExists()) {
        return ChannelReply::success(false);
    }
    if (exclude) {
        // Anything but a real true restores the normal state.
        target_.setExcludedFromCapture(argument.typeId() == QMetaType::Bool && argument.toBool());
        return ChannelReply::success(true);
    }
    // Both sides live in one process: the picture itself, without a PNG round trip, and read beside
    // the UI, which a whole desktop would otherwise stall for a good part of a second.
    return ChannelReply::success(QVariant::fromValue(target_.captureWindowAreaInBackground()));
}

} // namespace pennoxa
