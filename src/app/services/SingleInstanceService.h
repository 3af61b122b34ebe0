#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace pennoxa {

class FocusServer;

// Keeps one copy of the program per user: an exclusive lock on a file in the application data
// folder, and a loopback focus server through which a second copy asks the first to come forward.
// The host's start-up code owns the one service of the process; it gives the lock up when it ends.
class SingleInstanceService {
public:
    static constexpr quint16 focusPort = 45291;

    SingleInstanceService() = default;
    ~SingleInstanceService();
    SingleInstanceService(const SingleInstanceService&) = delete;
    SingleInstanceService& operator=(const SingleInstanceService&) = delete;

    // True when this service holds the lock, also when it already did.
    bool acquireLock();
    // Asks the running copy to show its overlay; never fails.
    static void requestExistingInstanceFocus();
    // Runs onFocus for every request that arrives; a port that is taken is logged and left.
    void startFocusServer(std::function<void()> onFocus);
    // Stops the focus server, then gives the lock up.
    void releaseLock();

    static QString lockFilePath();

private:
    void stopFocusServer();

    std::optional<int> lockHandle_;
    // Owned by the application object, so it never outlives the event loop it needs.
    QPointer<FocusServer> focusServer_;
};

} // namespace pennoxa
