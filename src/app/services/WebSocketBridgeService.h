#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGui/qrgb.h>

#include <chrono>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace pennoxa {

// The loopback server a companion browser extension drives the overlay through. It answers the
// HTTP status request itself and upgrades only requests from a browser extension's origin; a
// refused request is answered before any WebSocket exists. Notifies with changed() when it
// starts, stops or its client count changes.
class WebSocketBridgeService final : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 9876;
    // Largest text frame or message a peer may send; a larger one closes that peer.
    static constexpr quint64 maxMessageSize = 64 * 1024;
    static constexpr int maxClients = 16;
    // Connections whose request head is still being read.
    static constexpr int maxPendingRequests = 16;
    static constexpr qsizetype maxRequestHeadSize = 8 * 1024;
    static constexpr std::chrono::milliseconds defaultRequestTimeout { 5000 };
    // A peer silent this long is pinged; silent for another such span, it is dropped.
    static constexpr std::chrono::milliseconds defaultIdleInterval { 30000 };

    explicit WebSocketBridgeService(quint16 port = defaultPort, QObject* parent = nullptr);
    ~WebSocketBridgeService() override;

    // Starts listening unless running; true when running afterwards.
    bool start();
    // Closes every client and the server.
    void stop();
    // Starts when enabled and stopped, stops when disabled and running.
    void followSetting(bool enabled);
    // Stops, then drops every listener of the commands and of changed().
    void dispose();

    bool isRunning() const { return running_; }
    // Reported to peers; nothing in this program turns it on.
    bool browserDrawMode() const { return false; }
    int connectedClients() const { return connectedClients_; }
    QString tool() const { return QStringLiteral("freehand"); }
    QRgb color() const { return 0xFFFF0000u; }
    double strokeWidth() const { return 3.0; }
    // The bound port while running; differs from the one asked for only when that was 0.
    quint16 serverPort() const;

    // How long a request head, and then the WebSocket handshake, may take.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    void setIdleInterval(std::chrono::milliseconds interval);

Q_SIGNALS:
    void changed();
    // A peer's commands, each as it arrives.
    void toolChangeRequested(const QString& tool);
    void colorChangeRequested(QRgb color);
    void undoRequested();
    void redoRequested();
    void clearRequested();
    void openSettingsRequested();

private:
    struct Peer {
        bool heard = false;
        bool awaitingPong = false;
    };

    void acceptConnections();
    void readRequest(QTcpSocket* socket);
    void answerAndClose(QTcpSocket* socket, const QByteArray& response);
    void handOver(QTcpSocket* socket);
    void acceptPeers();
    void addPeer(QWebSocket* socket);
    bool removePeer(QWebSocket* socket);
    void peerDisconnected(QWebSocket* socket);
    void peerFailed(QWebSocket* socket, const QString& error);
    void handleText(QWebSocket* socket, const QString& text);
    void send(QWebSocket* socket, const QByteArray& message);
    void checkIdlePeers();
    void closeAllConnections();

    quint16 port_;
    QTcpServer* server_ = nullptr;
    QWebSocketServer* upgrader_;
    QHash<QTcpSocket*, QTimer*> requests_;
    QHash<QTcpSocket*, quint16> handshakes_; // handed to the upgrader, by peer port
    QHash<QWebSocket*, Peer> clients_;
    QString upgradeError_;
    QTimer idleTimer_;
    bool running_ = false;
    int connectedClients_ = 0;
    std::chrono::milliseconds requestTimeout_ = defaultRequestTimeout;
};

} // namespace pennoxa
