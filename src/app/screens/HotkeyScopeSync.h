#pragma once

#include <functional>

namespace pennoxa {

// Keeps the shortcut registrations in line with a wish that may change while they are being
// changed. One pass sequence runs at a time; a request that arrives meanwhile (say, from a callback
// of the registration itself) causes exactly one more pass instead of a nested one.
class HotkeyScopeSync {
public:
    struct Operations {
        std::function<bool()> want;
        std::function<void()> registerAll; // re-registers from scratch
        std::function<void()> unregisterAll;
    };

    explicit HotkeyScopeSync(Operations operations);

    // forceRefresh re-registers even when registered already, so edited shortcuts take effect.
    // A failure of a registration call leaves the sync idle and reaches the caller.
    void sync(bool forceRefresh = false);

    bool isRegistered() const { return registered_; }
    bool isRunning() const { return running_; }
    int passes() const { return passes_; }

private:
    Operations operations_;
    bool registered_ = false;
    bool running_ = false;
    bool resyncWanted_ = false;
    int passes_ = 0;
};

} // namespace pennoxa
