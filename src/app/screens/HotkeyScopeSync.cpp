#include "screens/HotkeyScopeSync.h"

namespace pennoxa {

namespace {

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

HotkeyScopeSync::HotkeyScopeSync(Operations operations)
    : operations_(std::move(operations))
{
}

void HotkeyScopeSync::sync(bool forceRefresh)
{
    if (running_) {
        resyncWanted_ = true;
        return;
    }
    RunningFlag running(running_);
    resyncWanted_ = true;
    while (resyncWanted_) {
        resyncWanted_ = false;
        ++passes_;
        const bool want = operations_.want();
        if (forceRefresh && want) {
            operations_.registerAll();
            registered_ = true;
            forceRefresh = false;
        } else if (want != registered_) {
            if (want) {
                operations_.registerAll();
            } else {
                operations_.unregisterAll();
            }
            registered_ = want;
        }
    }
}

} // namespace pennoxa
