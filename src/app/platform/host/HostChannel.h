#pragma once

#include "platform/ChannelRegistry.h"

namespace pennoxa {

// One channel the host answers. The host registers it and must outlive the registration.
class HostChannel {
public:
    virtual ~HostChannel() = default;

    virtual QString name() const = 0;
    virtual ChannelReply handle(const QString& method, const QVariant& argument) = 0;

    void install(ChannelRegistry& registry);
};

} // namespace pennoxa
