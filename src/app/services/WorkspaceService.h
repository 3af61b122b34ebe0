#pragma once

#include <optional>

namespace pennoxa {

// Keeps the number of the current desktop workspace, asking the host every 500 ms. The number is
// only recorded: the annotations are the same on every workspace. Channel failures are swallowed.
class WorkspaceService {
public:
    WorkspaceService() = delete;

    // Asks once, then (re)starts the poll; calling it again leaves a single poll timer.
    static void initialize();
    static std::optional<int> currentWorkspace(); // none until the host first answered

    // Test hooks: run one poll tick now, and stop the poll and forget the number.
    static void pollOnceForTests();
    static void resetForTests();

private:
    static void startPolling();
    static void poll();
};

} // namespace pennoxa
