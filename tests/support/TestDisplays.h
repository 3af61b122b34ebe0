#pragma once

#include "platform/ChannelRegistry.h"
#include "services/MultiMonitorService.h"

namespace pennoxa::testing {

// A test's own display service: no host answers its screen channel, so it asks the facility given
// (Qt's screens when none), as the program does when the host stays silent.
class TestDisplays {
public:
    explicit TestDisplays(const DisplayInfoFacility* facility = nullptr)
        : service(registry, facility)
    {
    }

    ChannelRegistry registry;
    MultiMonitorService service;
};

} // namespace pennoxa::testing
