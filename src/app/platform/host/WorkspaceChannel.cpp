/*
 * Answers getCurrentWorkspace with the window manager's current desktop number modulo 1000, or 0
 * when none is published.
 */
#include "platform/host/WorkspaceChannel.h"

#include "platform/host/CurrentDesktopSource.h"

namespace pennoxa {

WorkspaceChannel::WorkspaceChannel(const CurrentDesktopSource& source)
    : source_(source)
{
}

ChannelReply WorkspaceChannel::handle(const QString& method, const QVariant& argument)
{
    Q_UNUSED(argument);
    if (method != QLatin1String("getCurrentWorkspace")) {
        return ChannelReply::notImplemented();
    }
    const std::optional<quint32> desktop = source_.currentDesktop();
    // E.g. desktop 1003 is answered as 3, so the reply always fits an int.
    return ChannelReply::success(desktop ? static_cast<int>(*desktop % 1000U) : 0);
}

} // namespace pennoxa
