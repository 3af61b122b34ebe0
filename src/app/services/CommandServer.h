#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace pennoxa {

// Runs the commands that `pennoxa --action` sends, over a Unix-domain socket in the user's runtime
// folder. Only a peer of this user is heard (the kernel's SO_PEERCRED); another user's request is
// answered with a refusal and never reaches the runner. A request is one short line that must arrive
// within a bounded time, so a peer that floods or stalls costs almost nothing.
class CommandServer : public QObject {
    Q_OBJECT

public:
    // Runs one command by id; answers "done", "unknown" or "disabled".
    using Runner = std::function<QString(const QString& id)>;

    static constexpr std::chrono::milliseconds defaultRequestTimeout { 2000 };
    static constexpr int maxConnections = 8;

    explicit CommandServer(Runner runner, QObject* parent = nullptr);
    ~CommandServer() override;

    // "$XDG_RUNTIME_DIR/pennoxa/command.socket" (Qt's runtime location when the variable is unset).
    static QString defaultSocketPath();

    // Makes the folder (0700, ours) and listens; the error text when that fails.
    std::optional<QString> listen(const QString& path);
    void close();
    bool isListening() const;

    // The user whose requests are run; this process's by default.
    void setAllowedUid(uint uid) { allowedUid_ = uid; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { requestTimeout_ = timeout; }

private:
    void accept();
    void read(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const QByteArray& reply);

    Runner runner_;
    QLocalServer* server_;
    uint allowedUid_;
    int connections_ = 0;
    std::chrono::milliseconds requestTimeout_ = defaultRequestTimeout;
};

} // namespace pennoxa
