#pragma once

#include "platform/host/HostChannel.h"

namespace pennoxa {

class OverlayCaptureTarget;

// "com.pennoxa/capture": keeps the overlay out of captures and captures the desktop below it.
class CaptureChannel final : public HostChannel {
public:
    explicit CaptureChannel(OverlayCaptureTarget& target);

    QString name() const override { return channels::capture; }
    ChannelReply handle(const QString& method, const QVariant& argument) override;

private:
    OverlayCaptureTarget& target_;
};

} // namespace pennoxa
