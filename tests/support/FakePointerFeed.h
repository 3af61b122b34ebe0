#pragma once

#include "platform/PointerFeedFacility.h"

#include <optional>
#include <utility>

namespace pennoxa::testing {

// Records which window is tracked and which window and button a stroke follows; a test sends the
// moves itself.
class FakePointerFeed final : public PointerFeedFacility {
public:
    bool track(QWindow* window) override
    {
        if (following) {
            return false;
        }
        tracking = window;
        return true;
    }
    bool follow(QWindow* window, Qt::MouseButton button) override
    {
        tracking = nullptr;
        following = std::pair { window, button };
        ++follows;
        return true;
    }
    void stop() override
    {
        tracking = nullptr;
        following.reset();
    }

    QWindow* tracking = nullptr;
    std::optional<std::pair<QWindow*, Qt::MouseButton>> following;
    int follows = 0;
};

} // namespace pennoxa::testing
