#pragma once

#include <QString>

#include <functional>

namespace pennoxa {

// Keeps one copy of the program per user: an exclusive lock on a file in the application data
// folder, and a loopback focus server through which a second copy asks the first to come forward.
class SingleInstanceService {
public:
    static constexpr quint16 focusPort = 45291;

    SingleInstanceService() = delete;

    // True when this process holds the lock, also when it already did.
    static bool acquireLock();
    // Asks the running copy to show its overlay; never fails.
    static void requestExistingInstanceFocus();
    // Runs onFocus for every request that arrives; a port that is taken is logged and left.
    static void startFocusServer(std::function<void()> onFocus);
    // Stops the focus server, then gives the lock up.
    static void releaseLock();

    static QString lockFilePath();

private:
    static void stopFocusServer();
};

} // namespace pennoxa
