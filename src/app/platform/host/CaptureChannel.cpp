#include "platform/host/CaptureChannel.h"

#include "platform/Log.h"
#include "platform/host/OverlayCaptureTarget.h"

#include <QBuffer>
#include <QImageWriter>

namespace pennoxa {

namespace {

QVariant encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        logFailure(QStringLiteral("captureDesktop: PNG encoding failed: "), writer.errorString());
        return {};
    }
    return bytes;
}

} // namespace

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
    const std::optional<QImage> image = target_.captureWindowArea();
    if (!image || image->isNull()) {
        return ChannelReply::success(QVariant());
    }
    return ChannelReply::success(encodePng(*image));
}

} // namespace pennoxa
