#pragma once

#include "platform/DisplayInfoFacility.h"

namespace pennoxa {

// The displays as Qt reports them.
class QtDisplayInfo final : public DisplayInfoFacility {
public:
    QList<DisplayInfo> allDisplays() const override;
    DisplayInfo primaryDisplay() const override;
};

} // namespace pennoxa
