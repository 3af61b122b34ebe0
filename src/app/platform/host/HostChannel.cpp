/*
 * Registers the channel under its name, routing each call for that name to handle.
 */
#include "platform/host/HostChannel.h"

namespace pennoxa {

void HostChannel::install(ChannelRegistry& registry)
{
    registry.setHandler(
        name(), [this](const QString& method, const QVariant& argument) { return handle(method, argument); });
}

} // namespace pennoxa
