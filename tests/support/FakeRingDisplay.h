#pragma once

#include "platform/RingDisplayFacility.h"

#include <optional>
#include <utility>
#include <vector>

namespace pennoxa::testing {

// Records what the cursor ring asks of a display of its own.
class FakeRingDisplay final : public RingDisplayFacility {
public:
    void setFrames(const std::vector<QImage>& made) override
    {
        frames = made;
        ++framesMade;
    }
    void show(int frame, QPoint topLeft) override { shown = std::pair { frame, topLeft }; }
    void hide() override { shown.reset(); }

    std::vector<QImage> frames;
    int framesMade = 0;
    std::optional<std::pair<int, QPoint>> shown;
};

} // namespace pennoxa::testing
