#pragma once

#include "services/SocketOwner.h"

#include <QHostAddress>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace pennoxa {

// Listens for "focus" requests from a second copy of the program. Only a peer that belongs to this
// user is heard: on a shared machine another user's copy must not bring this overlay forward.
// Each chunk of data a connection delivers is judged alone; a connection never buffers more than a
// request needs and is dropped after a while, so a peer that floods it or never closes costs almost
// nothing. The connection is closed once a request has been handled, which tells the asking copy
// it may go.
class FocusServer : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maxChunkSize = 1024;
    static constexpr int maxConnections = 16;
    static constexpr std::chrono::milliseconds defaultConnectionLifetime { 5000 };

    explicit FocusServer(QObject* parent = nullptr);
    ~FocusServer() override;

    // The error text when the address cannot be bound.
    std::optional<QString> listen(const QHostAddress& address, quint16 port);
    bool isListening() const;
    quint16 port() const;
    void close();

    // Who owns the peer's end of a connection (peer end first); /proc by default.
    using OwnerLookup
        = std::function<std::optional<uint>(const TcpEndpoint& peer, const TcpEndpoint& server)>;
    void setOwnerLookup(OwnerLookup lookup) { ownerLookup_ = std::move(lookup); }

    // Runs once for every request; replaces an earlier callback.
    void setOnFocus(std::function<void()> onFocus) { onFocus_ = std::move(onFocus); }

    // Whether one chunk of a connection's data is the request: "focus" with any white space around.
    static bool isFocusRequest(const QByteArray& chunk);

    int connectionCount() const { return connections_; }
    // How long a connection may stay open; the requesting copy closes its own at once.
    void setConnectionLifetime(std::chrono::milliseconds lifetime) { connectionLifetime_ = lifetime; }

private:
    void accept();
    bool peerIsThisUser(const QTcpSocket& socket) const;
    void readChunks(QTcpSocket* socket);
    void runCallback();

    QTcpServer* server_;
    std::function<void()> onFocus_;
    OwnerLookup ownerLookup_;
    int connections_ = 0;
    std::chrono::milliseconds connectionLifetime_ = defaultConnectionLifetime;
};

} // namespace pennoxa
