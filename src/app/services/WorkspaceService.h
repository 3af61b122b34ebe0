#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

namespace pennoxa {

class ChannelRegistry;

// Keeps the number of the current desktop workspace, asking the host every 500 ms. The number is
// only recorded: the annotations are the same on every workspace. Channel failures are swallowed.
class WorkspaceService : public QObject {
    Q_OBJECT

public:
    explicit WorkspaceService(const ChannelRegistry& channels, QObject* parent = nullptr);

    // Asks once, then (re)starts the poll; calling it again leaves a single poll timer.
    void initialize();
    std::optional<int> currentWorkspace() const
    {
        return currentNumber_;
    } // none until the host first answered

    // Runs one poll tick now.
    void poll();

private:
    std::optional<int> askHost() const;

    const ChannelRegistry& channels_;
    QTimer pollTimer_;
    std::optional<int> currentNumber_;
};

} // namespace pennoxa
