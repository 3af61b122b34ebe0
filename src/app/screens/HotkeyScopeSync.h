#pragma once

namespace pennoxa {

// Keeps the shortcut registrations in line with a wish that may change while they are being
// changed. One pass sequence runs at a time; a request that arrives meanwhile (say, from a callback
// of the registration itself) causes exactly one more pass instead of a nested one.
class HotkeyScopeSync {
public:
    // What the sync asks of the owner of the registrations, and waits for.
    class Registrar {
    public:
        virtual bool shouldEnableScopedHotkeys() const = 0;
        virtual void registerScopedHotkeys() = 0; // re-registers from scratch
        virtual void unregisterScopedHotkeys() = 0;

    protected:
        ~Registrar() = default;
    };

    explicit HotkeyScopeSync(Registrar& registrar);

    // forceRefresh re-registers even when registered already, so edited shortcuts take effect.
    // A failure of a registration call leaves the sync idle and reaches the caller.
    void sync(bool forceRefresh = false);

    bool isRegistered() const { return registered_; }
    bool isRunning() const { return running_; }
    int passes() const { return passes_; }

private:
    Registrar& registrar_;
    bool registered_ = false;
    bool running_ = false;
    bool resyncWanted_ = false;
    int passes_ = 0;
};

} // namespace pennoxa
