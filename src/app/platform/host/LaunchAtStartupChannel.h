#pragma once

#include "platform/host/HostChannel.h"

namespace pennoxa {

class AutostartEntry;

// The launch-at-login channel: reads and writes the autostart entry.
class LaunchAtStartupChannel final : public HostChannel {
public:
    explicit LaunchAtStartupChannel(const AutostartEntry& entry);

    QString name() const override { return channels::launchAtStartup; }
    ChannelReply handle(const QString& method, const QVariant& argument) override;

private:
    const AutostartEntry& entry_;
};

} // namespace pennoxa
