/*
 * Accepts local TCP connections and runs the focus callback when a connection sends the word
 * "focus". accept admits each pending socket only while fewer than maxConnections are open and the
 * owner lookup says its peer runs as this process's effective user. Each admitted socket gets a
 * capped read buffer, a lifetime timer, and a destroyed hook that lowers the shared connection
 * count. readChunks then reads in pieces of at most maxChunkSize, judges each piece alone, and
 * disconnects once a request has run.
 */
#include "services/FocusServer.h"

#include "platform/Log.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>
#include <unistd.h>

namespace pennoxa {

FocusServer::FocusServer(QObject* parent)
    : QObject(parent)
    , server_(new QTcpServer(this))
    , ownerLookup_(
          [](const TcpEndpoint& peer, const TcpEndpoint& server) { return socketOwner(peer, server); })
{
    connect(server_, &QTcpServer::newConnection, this, &FocusServer::accept);
}

FocusServer::~FocusServer() = default;

std::optional<QString> FocusServer::listen(const QHostAddress& address, quint16 port)
{
    if (!server_->listen(address, port)) {
        return server_->errorString();
    }
    return std::nullopt;
}

bool FocusServer::isListening() const
{
    return server_->isListening();
}

quint16 FocusServer::port() const
{
    return server_->serverPort();
}

void FocusServer::close()
{
    server_->close();
}

bool FocusServer::isFocusRequest(const QByteArray& chunk)
{
    return QString::fromLatin1(chunk).trimmed() == QLatin1String("focus");
}

void FocusServer::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // A refused socket never counts toward connections_, because the increment comes only
        // after this check.
        if (connections_ >= maxConnections || !peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++connections_;
        // Qt stops taking data from the kernel once this much waits, so a flood stalls the peer
        // instead of filling memory.
        socket->setReadBufferSize(maxChunkSize);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readChunks(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        // The count drops on destruction whether a disconnect, an error or the lifetime timer
        // deleted the socket, so every increment is matched once.
        connect(socket, &QObject::destroyed, this, [this] { --connections_; });
        QTimer::singleShot(connectionLifetime_, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Data can already be buffered before readyRead was connected; reading it now keeps it
        // from waiting until more data arrives.
        if (socket->bytesAvailable() > 0) {
            readChunks(socket);
        }
    }
}

bool FocusServer::peerIsThisUser(const QTcpSocket& socket) const
{
    const auto owner = ownerLookup_(
        { socket.peerAddress(), socket.peerPort() }, { socket.localAddress(), socket.localPort() });
    // An unknown owner (nullopt) is refused just like a foreign one.
    return owner && *owner == ::geteuid();
}

void FocusServer::readChunks(QTcpSocket* socket)
{
    bool handled = false;
    while (socket->bytesAvailable() > 0) {
        // A request split across two chunks is not recognised, and "focus" followed by other text
        // in the same chunk fails the trimmed comparison.
        const QByteArray chunk = socket->read(maxChunkSize);
        if (chunk.isEmpty()) {
            break;
        }
        if (isFocusRequest(chunk)) {
            runCallback();
            handled = true;
        }
    }
    if (handled) {
        socket->disconnectFromHost();
    }
}

void FocusServer::runCallback()
{
    if (!onFocus_) {
        return;
    }
    // Exceptions from the callback are logged and swallowed, so they do not propagate out of a Qt
    // slot.
    try {
        onFocus_();
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Error handling focus request: "), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        logFailure(QStringLiteral("Error handling focus request: "), QStringLiteral("unknown error"));
    }
}

} // namespace pennoxa
