/*
 * Installs the screen, capture, launch-at-startup and workspace channels into the registry when
 * built, and removes their handlers by name when destroyed. The registry therefore answers these
 * four channels for exactly as long as this object exists.
 */
#include "HostChannels.h"

namespace pennoxa {

HostChannels::HostChannels(ChannelRegistry& registry, OverlayCaptureTarget& capture,
    const CurrentDesktopSource& desktop, const QString& executablePath)
    : registry_(registry)
    , autostart_(AutostartEntry::defaultFilePath(), executablePath)
    , capture_(capture)
    , launchAtStartup_(autostart_)
    , workspace_(desktop)
{
    for (HostChannel* channel :
        std::initializer_list<HostChannel*> { &screen_, &capture_, &launchAtStartup_, &workspace_ }) {
        channel->install(registry_);
    }
}

HostChannels::~HostChannels()
{
    for (const QString& name :
        { screen_.name(), capture_.name(), launchAtStartup_.name(), workspace_.name() }) {
        registry_.removeHandler(name);
    }
}

} // namespace pennoxa
