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

    enum class LockOutcome {
        held, // this process holds the lock
        heldElsewhere, // another copy holds it: hand over to that one
        unavailable, // no lock can be taken here (an unusable data folder): run without one
    };

    SingleInstanceService() = default;
    ~SingleInstanceService();
    SingleInstanceService(const SingleInstanceService&) = delete;
    SingleInstanceService& operator=(const SingleInstanceService&) = delete;

    // Takes the lock once; later calls give the first outcome again without touching the file.
    LockOutcome acquireLock();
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
    bool unavailable_ = false;
    // Owned by the application object, so it never outlives the event loop it needs.
    QPointer<FocusServer> focusServer_;
};

} // namespace pennoxa
