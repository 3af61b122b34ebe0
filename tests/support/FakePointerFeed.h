#pragma once

#include "platform/PointerFeedFacility.h"

#include <optional>
#include <utility>

namespace pennoxa::testing {

// Records which window and button a stroke follows; a test sends the moves itself.
class FakePointerFeed final : public PointerFeedFacility {
public:
    bool follow(QWindow* window, Qt::MouseButton button) override
    {
        following = std::pair { window, button };
        ++follows;
        return true;
    }
    void stop() override { following.reset(); }

    std::optional<std::pair<QWindow*, Qt::MouseButton>> following;
    int follows = 0;
};

} // namespace pennoxa::testing
