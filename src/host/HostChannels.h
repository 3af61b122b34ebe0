/*
 * Owns the host's four channel objects and the autostart entry that one of them works on, and ties
 * their registration to this object's lifetime.
 */
#pragma once

#include "platform/host/AutostartEntry.h"
#include "platform/host/CaptureChannel.h"
#include "platform/host/LaunchAtStartupChannel.h"
#include "platform/host/ScreenChannel.h"
#include "platform/host/WorkspaceChannel.h"

namespace pennoxa {

class ChannelRegistry;
class CurrentDesktopSource;
class OverlayCaptureTarget;

// The four channels the host answers, registered for as long as this object lives.
class HostChannels {
public:
    HostChannels(ChannelRegistry& registry, OverlayCaptureTarget& capture,
        const CurrentDesktopSource& desktop, const QString& executablePath);
    ~HostChannels();

    HostChannels(const HostChannels&) = delete;
    HostChannels& operator=(const HostChannels&) = delete;

private:
    ChannelRegistry& registry_;
    // Must stay declared before launchAtStartup_, which receives it in the constructor. Members
    // are built in declaration order, so moving it lower would hand over an entry not yet built.
    AutostartEntry autostart_;
    ScreenChannel screen_;
    CaptureChannel capture_;
    LaunchAtStartupChannel launchAtStartup_;
    WorkspaceChannel workspace_;
};

} // namespace pennoxa
