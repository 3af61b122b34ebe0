/*
 * Runs a bridge for browser extensions on the loopback address. A QTcpServer accepts raw
 * connections and reads their HTTP head. Plain requests are answered here, and upgrade requests
 * are handed to a QWebSocketServer used only for handshakes. Each socket moves through three maps:
 * requests_ while its head is read under a timeout, handshakes_ while its upgrade is in progress,
 * and clients_ once it is a live peer with liveness flags. Text from peers becomes signals, and
 * the idle timer pings silent peers and drops those that stay silent.
 */
#include "services/WebSocketBridgeService.h"

#include "platform/Log.h"
#include "services/BridgeHttp.h"
#include "services/BridgeMessages.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

namespace pennoxa {

namespace {

void bridgeLog(const QString& text)
{
    logLine(QLatin1String(BridgeMessages::logPrefix) + text);
}

} // namespace

WebSocketBridgeService::WebSocketBridgeService(quint16 port, QObject* parent)
    : QObject(parent)
    , port_(port)
    , upgrader_(new QWebSocketServer(QStringLiteral("Pennoxa"), QWebSocketServer::NonSecureMode, this))
{
    // The WebSocket handshake gets the same time limit as reading the HTTP head.
    upgrader_->setHandshakeTimeout(requestTimeout_);
    // The head was judged already; this keeps Qt's own parse of it to the same rule.
    connect(upgrader_, &QWebSocketServer::originAuthenticationRequired, this,
        [](QWebSocketCorsAuthenticator* authenticator) {
            authenticator->setAllowed(BridgeHttp::isExtensionOrigin(authenticator->origin().toUtf8()));
        });
    connect(upgrader_, &QWebSocketServer::newConnection, this, &WebSocketBridgeService::acceptPeers);
    // Qt closes a refused handshake, naming the reason only for some; the line is written when
    // the connection ends.
    connect(upgrader_, &QWebSocketServer::serverError, this,
        [this] { upgradeError_ = upgrader_->errorString(); });

    // The idle timer only starts once the first peer is added.
    idleTimer_.setInterval(defaultIdleInterval);
    connect(&idleTimer_, &QTimer::timeout, this, &WebSocketBridgeService::checkIdlePeers);
}

WebSocketBridgeService::~WebSocketBridgeService()
{
    dispose();
}

quint16 WebSocketBridgeService::serverPort() const
{
    // Reports 0 while not running.
    return server_ != nullptr ? server_->serverPort() : 0;
}

void WebSocketBridgeService::setRequestTimeout(std::chrono::milliseconds timeout)
{
    requestTimeout_ = timeout;
    // Only new requests get the new timeout; timers already running keep their old interval.
    upgrader_->setHandshakeTimeout(timeout);
}

void WebSocketBridgeService::setIdleInterval(std::chrono::milliseconds interval)
{
    idleTimer_.setInterval(interval);
}

bool WebSocketBridgeService::start()
{
    // Calling start again while running does nothing and still reports success.
    if (running_) {
        return true;
    }
    server_ = new QTcpServer(this);
    if (!server_->listen(QHostAddress(QHostAddress::LocalHost), port_)) {
        bridgeLog(QStringLiteral("Failed to start server: ") + server_->errorString());
        // The failed server is deleted at once, and changed is emitted although running_ was
        // already false.
        delete server_;
        server_ = nullptr;
        running_ = false;
        Q_EMIT changed();
        return false;
    }
    connect(server_, &QTcpServer::newConnection, this, &WebSocketBridgeService::acceptConnections);
    connect(server_, &QTcpServer::acceptError, this,
        [this] { bridgeLog(QStringLiteral("Server error: ") + server_->errorString()); });
    running_ = true;
    Q_EMIT changed();
    bridgeLog(QStringLiteral("Server started on ws://127.0.0.1:%1").arg(server_->serverPort()));
    return true;
}

void WebSocketBridgeService::stop()
{
    if (!running_) {
        return;
    }
    closeAllConnections();
    // clients_ was emptied without going through removePeer, so the counter is reset here.
    connectedClients_ = 0;
    server_->close();
    // Deleted later, since stop may run inside one of the server's own signals.
    server_->deleteLater();
    server_ = nullptr;
    running_ = false;
    Q_EMIT changed();
    bridgeLog(QStringLiteral("Server stopped"));
}

void WebSocketBridgeService::followSetting(bool enabled)
{
    // Acts only when the setting differs from the current state.
    if (enabled && !running_) {
        start();
    } else if (!enabled && running_) {
        stop();
    }
}

void WebSocketBridgeService::dispose()
{
    stop();
    // stop runs first so that its changed signal still reaches its receivers; after that, no
    // signal listed here reaches anyone.
    disconnect(this, &WebSocketBridgeService::changed, nullptr, nullptr);
    disconnect(this, &WebSocketBridgeService::toolChangeRequested, nullptr, nullptr);
    disconnect(this, &WebSocketBridgeService::colorChangeRequested, nullptr, nullptr);
    disconnect(this, &WebSocketBridgeService::undoRequested, nullptr, nullptr);
    disconnect(this, &WebSocketBridgeService::redoRequested, nullptr, nullptr);
    disconnect(this, &WebSocketBridgeService::clearRequested, nullptr, nullptr);
    disconnect(this, &WebSocketBridgeService::openSettingsRequested, nullptr, nullptr);
}

void WebSocketBridgeService::closeAllConnections()
{
    const auto clients = clients_.keys();
    // The maps are cleared before any socket is closed, so that handlers running during the close
    // find nothing to remove.
    clients_.clear();
    idleTimer_.stop();
    for (QWebSocket* socket : clients) {
        // Cuts this service's handlers, so that closing does not run peerDisconnected or
        // peerFailed.
        socket->disconnect(this);
        // The close frame is flushed first; a peer that never answers it is dropped soon after.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // Whichever deleteLater comes first wins; deleteLater may be called more than once for the
        // same object.
        QTimer::singleShot(1000, socket, &QObject::deleteLater);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    const auto requests = requests_.keys();
    requests_.clear();
    for (QTcpSocket* socket : requests) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    const auto handshakes = handshakes_.keys();
    handshakes_.clear();
    for (QTcpSocket* socket : handshakes) {
        socket->disconnect(this);
        socket->abort();
    }
}

void WebSocketBridgeService::acceptConnections()
{
    while (server_ != nullptr && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        // Parented to the service, so an unfinished socket goes away with it.
        socket->setParent(this);
        // Once maxPendingRequests heads are being read, each further connection is dropped at
        // once.
        if (requests_.size() >= maxPendingRequests) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt stops reading from the kernel here, so an endless head never fills memory.
        socket->setReadBufferSize(maxRequestHeadSize + 1);
        // The timer is a child of the socket and dies with it. On expiry it aborts the socket,
        // which leads to disconnected and removal from requests_.
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QTcpSocket::abort);
        timeout->start(requestTimeout_);
        requests_.insert(socket, timeout);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            requests_.remove(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and readyRead would not be
        // emitted again for them.
        if (socket->bytesAvailable() > 0) {
            readRequest(socket);
        }
    }
}

void WebSocketBridgeService::readRequest(QTcpSocket* socket)
{
    // Guards against a late readyRead after the socket has left requests_ in handOver.
    if (!requests_.contains(socket)) {
        return;
    }
    const BridgeHttp::HeadParse parsed
        = BridgeHttp::parseHead(socket->peek(maxRequestHeadSize + 1), maxRequestHeadSize);
    switch (parsed.state) {
    case BridgeHttp::HeadState::incomplete:
        return;
    case BridgeHttp::HeadState::malformed:
        answerAndClose(socket, BridgeHttp::errorResponse(400, "Bad Request"));
        return;
    case BridgeHttp::HeadState::tooLarge:
        answerAndClose(socket, BridgeHttp::errorResponse(431, "Request Header Fields Too Large"));
        return;
    case BridgeHttp::HeadState::complete:
        break;
    }
    switch (BridgeHttp::route(parsed.head)) {
    case BridgeHttp::Route::options:
        answerAndClose(socket, BridgeHttp::optionsResponse(parsed.head));
        return;
    case BridgeHttp::Route::forbidden:
        answerAndClose(socket, BridgeHttp::forbiddenResponse());
        return;
    case BridgeHttp::Route::status:
        answerAndClose(socket,
            BridgeHttp::statusResponse(
                parsed.head, BridgeMessages::statusBody(browserDrawMode(), connectedClients_)));
        return;
    case BridgeHttp::Route::upgrade:
        // The limit counts live peers together with handshakes still in progress.
        if (clients_.size() + handshakes_.size() >= maxClients) {
            bridgeLog(QStringLiteral("Too many clients (%1), connection refused").arg(maxClients));
            answerAndClose(socket, BridgeHttp::errorResponse(503, "Service Unavailable"));
            return;
        }
        handOver(socket);
        return;
    }
}

void WebSocketBridgeService::answerAndClose(QTcpSocket* socket, const QByteArray& response)
{
    // The timeout stays armed, so a peer that never reads its reply is still dropped.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // The socket stays in requests_ until its disconnected handler removes it.
    socket->write(response);
    socket->disconnectFromHost();
}

void WebSocketBridgeService::handOver(QTcpSocket* socket)
{
    // take removes the entry and returns its timer, and deleting the timer cancels the request
    // timeout; the upgrader's own handshake timeout applies from here.
    delete requests_.take(socket);
    // Drops the readyRead and disconnected handlers set in acceptConnections.
    socket->disconnect(this);
    // 0 lifts the read limit, so the WebSocket layer can read frames of any length up to its own
    // caps.
    socket->setReadBufferSize(0);
    // The peer port is stored so that acceptPeers can find this entry when the upgraded QWebSocket
    // appears.
    handshakes_.insert(socket, socket->peerPort());
    // Keeps handshakes_ correct if the upgrader deletes the socket without a disconnect.
    connect(socket, &QObject::destroyed, this, [this, socket] { handshakes_.remove(socket); });
    // A refused handshake ends here; an accepted one belongs to its QWebSocket from then on.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        bridgeLog(QStringLiteral("Upgrade failed: ")
            + (upgradeError_.isEmpty() ? QStringLiteral("invalid WebSocket handshake") : upgradeError_));
        upgradeError_.clear();
        handshakes_.remove(socket);
        socket->deleteLater();
    });
    upgrader_->handleConnection(socket);
    // The head is buffered already; the upgrader reads it on its next readyRead.
    Q_EMIT socket->readyRead();
}

void WebSocketBridgeService::acceptPeers()
{
    while (upgrader_->hasPendingConnections()) {
        QWebSocket* socket = upgrader_->nextPendingConnection();
        for (auto it = handshakes_.begin(); it != handshakes_.end(); ++it) {
            // The first handshake with the same peer port is taken as this socket's origin. Its
            // handlers are cut, so an accepted upgrade does not log "Upgrade failed" when its raw
            // socket later closes.
            if (it.value() == socket->peerPort()) {
                it.key()->disconnect(this);
                handshakes_.erase(it);
                break;
            }
        }
        // A handshake that completes after stop has run is dropped.
        if (!running_) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        addPeer(socket);
    }
}

void WebSocketBridgeService::addPeer(QWebSocket* socket)
{
    socket->setParent(this);
    // Caps both single frames and reassembled messages at maxMessageSize.
    socket->setMaxAllowedIncomingFrameSize(maxMessageSize);
    socket->setMaxAllowedIncomingMessageSize(maxMessageSize);
    clients_.insert(socket, Peer {});
    // connectedClients_ always mirrors the size of clients_ after a peer is added or removed.
    connectedClients_ = static_cast<int>(clients_.size());
    Q_EMIT changed();
    bridgeLog(QStringLiteral("Extension connected. Total: %1").arg(connectedClients_));

    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString& text) { handleText(socket, text); });
    // Binary frames carry nothing the bridge understands; they only show the peer is alive.
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
        if (auto it = clients_.find(socket); it != clients_.end()) {
            it->heard = true;
        }
    });
    connect(socket, &QWebSocket::pong, this, [this, socket] {
        if (auto it = clients_.find(socket); it != clients_.end()) {
            it->heard = true;
        }
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { peerDisconnected(socket); });
    // Qt 6.4 names the signal error().
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, socket](QAbstractSocket::SocketError error) {
            // A peer that simply goes away ends through disconnected.
            if (error != QAbstractSocket::RemoteHostClosedError) {
                peerFailed(socket, socket->errorString());
            }
        });
    // The first peer starts the idle timer; removePeer stops it when the last one leaves.
    if (!idleTimer_.isActive()) {
        idleTimer_.start();
    }

    // A new peer receives the current mode, tool, colour and stroke width at once.
    send(socket, BridgeMessages::initMessage(browserDrawMode(), tool(), color(), strokeWidth()));
}

bool WebSocketBridgeService::removePeer(QWebSocket* socket)
{
    // Returns false when the socket is already gone, so a second call from disconnected or from
    // error does nothing.
    if (clients_.remove(socket) == 0) {
        return false;
    }
    socket->disconnect(this);
    socket->deleteLater();
    connectedClients_ = static_cast<int>(clients_.size());
    if (clients_.isEmpty()) {
        idleTimer_.stop();
    }
    Q_EMIT changed();
    return true;
}

void WebSocketBridgeService::peerDisconnected(QWebSocket* socket)
{
    // A peer closed for sending too much data is logged as an error with the close reason instead
    // of as a normal disconnect.
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        peerFailed(socket, socket->closeReason());
        return;
    }
    if (removePeer(socket)) {
        bridgeLog(QStringLiteral("Extension disconnected. Total: %1").arg(connectedClients_));
    }
}

void WebSocketBridgeService::peerFailed(QWebSocket* socket, const QString& error)
{
    if (!clients_.contains(socket)) {
        return;
    }
    bridgeLog(QStringLiteral("Client error: ") + error);
    // Removal cuts this service's handlers first, so the abort that follows does not call back
    // into peerDisconnected.
    removePeer(socket);
    socket->abort();
}

void WebSocketBridgeService::handleText(QWebSocket* socket, const QString& text)
{
    const auto peer = clients_.find(socket);
    if (peer == clients_.end()) {
        return;
    }
    // Any text counts as a sign of life, even text that handleMessage turns into no action.
    peer->heard = true;
    const BridgeCommand command = BridgeMessages::handleMessage(text.toUtf8());
    if (!command.logLine.isEmpty()) {
        logLine(command.logLine);
    }
    using Action = BridgeCommand::Action;
    switch (command.action) {
    case Action::none:
        break;
    case Action::pong:
        send(socket, BridgeMessages::pongMessage());
        break;
    case Action::toolChange:
        Q_EMIT toolChangeRequested(command.tool);
        break;
    case Action::colorChange:
        Q_EMIT colorChangeRequested(command.color);
        break;
    case Action::undo:
        Q_EMIT undoRequested();
        break;
    case Action::redo:
        Q_EMIT redoRequested();
        break;
    case Action::clear:
        Q_EMIT clearRequested();
        break;
    case Action::openSettings:
        Q_EMIT openSettingsRequested();
        break;
    }
}

void WebSocketBridgeService::send(QWebSocket* socket, const QByteArray& message)
{
    // Nothing is sent on a socket that is no longer valid; only the error is logged.
    if (!socket->isValid()) {
        bridgeLog(QStringLiteral("Send error: ") + socket->errorString());
        return;
    }
    // sendTextMessage returns the number of bytes sent, or a negative value on failure.
    if (socket->sendTextMessage(QString::fromUtf8(message)) < 0) {
        bridgeLog(QStringLiteral("Send error: ") + socket->errorString());
    }
}

void WebSocketBridgeService::checkIdlePeers()
{
    QList<QWebSocket*> silent;
    // Each tick resets a peer that was heard, pings a silent one and marks it as awaiting a pong,
    // and fails a peer still silent after that. A peer that goes quiet is therefore dropped on the
    // second tick after it was last heard.
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
        if (it->heard) {
            it->heard = false;
            it->awaitingPong = false;
        } else if (it->awaitingPong) {
            silent.append(it.key());
        } else {
            it->awaitingPong = true;
            it.key()->ping();
        }
    }
    // Failing peers are collected first, because peerFailed removes entries from clients_ and
    // would break the loop above.
    for (QWebSocket* socket : silent) {
        peerFailed(socket, QStringLiteral("no answer to ping"));
    }
}

} // namespace pennoxa
