#pragma once

#include "platform/host/HostChannel.h"

namespace pennoxa {

class CurrentDesktopSource;

// "com.pennoxa/workspace": a number from 0 to 999 that changes with the current desktop.
class WorkspaceChannel final : public HostChannel {
public:
    explicit WorkspaceChannel(const CurrentDesktopSource& source);

    QString name() const override { return channels::workspace; }
    ChannelReply handle(const QString& method, const QVariant& argument) override;

private:
    const CurrentDesktopSource& source_;
};

} // namespace pennoxa
