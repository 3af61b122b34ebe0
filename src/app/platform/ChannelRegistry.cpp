/*
 * Builds the replies to channel calls and routes each call to the handler stored under its channel
 * name. setHandler replaces any handler already stored under that name. invoke answers "not
 * implemented" for an unknown channel or an empty handler, and otherwise returns whatever the
 * handler returns.
 */
#include "platform/ChannelRegistry.h"

namespace pennoxa {

ChannelReply ChannelReply::success(const QVariant& value)
{
    return { Kind::Success, value, {}, {}, {} };
}

ChannelReply ChannelReply::error(const QString& code, const QString& message, const QVariant& details)
{
    return { Kind::Error, {}, code, message, details };
}

ChannelReply ChannelReply::notImplemented()
{
    // A default-built reply has kind NotImplemented and every other field empty.
    return {};
}

void ChannelRegistry::setHandler(const QString& channel, ChannelHandler handler)
{
    handlers_.insert(channel, std::move(handler));
}

void ChannelRegistry::removeHandler(const QString& channel)
{
    handlers_.remove(channel);
}

ChannelReply ChannelRegistry::invoke(
    const QString& channel, const QString& method, const QVariant& argument) const
{
    const auto it = handlers_.constFind(channel);
    // An empty std::function counts as no handler, so calling it can never throw
    // bad_function_call.
    if (it == handlers_.constEnd() || !it.value()) {
        return ChannelReply::notImplemented();
    }
    return it.value()(method, argument);
}

} // namespace pennoxa
