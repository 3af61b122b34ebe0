#pragma once

#include "platform/QtScreens.h"
#include "platform/host/HostChannel.h"

#include <functional>

namespace pennoxa {

// "com.pennoxa/screen": the frame of every display in program coordinates.
class ScreenChannel final : public HostChannel {
public:
    using LayoutSource = std::function<ScreenLayout()>;

    explicit ScreenChannel(LayoutSource source = currentScreenLayout);

    QString name() const override { return channels::screen; }
    ChannelReply handle(const QString& method, const QVariant& argument) override;

private:
    LayoutSource source_;
};

} // namespace pennoxa
