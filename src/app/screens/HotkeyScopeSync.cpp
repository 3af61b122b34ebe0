/*
 * Brings the scoped shortcut registration in line with the registrar's wish in a loop of passes. A
 * running flag turns a call made during the loop into a request for one more pass, and an RAII
 * guard clears the flag even if a registrar call throws.
 */
#include "screens/HotkeyScopeSync.h"

namespace pennoxa {

namespace {

// Sets the flag on construction and clears it on destruction, including during stack unwinding.
struct RunningFlag {
    explicit RunningFlag(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

HotkeyScopeSync::HotkeyScopeSync(Registrar& registrar)
    : registrar_(registrar)
{
}

void HotkeyScopeSync::sync(bool forceRefresh)
{
    if (running_) {
        resyncWanted_ = true;
        return;
    }
    RunningFlag running(running_);
    // Set first so the loop makes at least one pass.
    resyncWanted_ = true;
    while (resyncWanted_) {
        resyncWanted_ = false;
        ++passes_;
        const bool want = registrar_.shouldEnableScopedHotkeys();
        // A forced refresh re-registers once, on the first pass that wants registration; when
        // registration is not wanted the force is ignored and only a change of state acts.
        if (forceRefresh && want) {
            registrar_.registerScopedHotkeys();
            registered_ = true;
            forceRefresh = false;
        } else if (want != registered_) {
            if (want) {
                registrar_.registerScopedHotkeys();
            } else {
                registrar_.unregisterScopedHotkeys();
            }
            registered_ = want;
        }
    }
}

} // namespace pennoxa
