/*
 * Listens on a local socket, reads one request line per connection, runs its actions through the
 * runner and answers with one line before hanging up. accept admits up to maxConnections at a
 * time; connections_ goes up on admission and down when the socket object is destroyed. accept
 * also refuses peers of other users, arms a timeout and hooks readyRead to read. read collects
 * partial input in a dynamic property on the socket until it sees a line feed or the size cap.
 * answer writes, flushes and disconnects, and the disconnect lets deleteLater free the socket.
 */
#include "services/CommandServer.h"

#include "platform/Log.h"
#include "services/CommandRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pennoxa {

namespace {

// Partial bytes live on the socket itself, so no map from sockets to buffers is needed, and they
// go away when the socket does.
constexpr char bufferProperty[] = "pennoxaRequest";

std::optional<uint> peerUid(const QLocalSocket& socket)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    // A missing descriptor or a failed query gives no uid, and accept treats that as a refusal.
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return std::nullopt;
    }
    return credentials.uid;
}

// The folder holds the socket; nobody else may list or enter it.
std::optional<QString> makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("cannot create %1").arg(folder);
    }
    struct stat info { };
    const QByteArray path = QFile::encodeName(folder);
    // lstat does not follow links, so a symlink in place of the folder fails the S_ISDIR test. The
    // folder must also belong to the real uid.
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return QStringLiteral("%1 is not a folder of this user").arg(folder);
    }
    // chmod is called only when the bits differ; for example, 0755 becomes 0700.
    if ((info.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0) {
        return QStringLiteral("cannot make %1 private").arg(folder);
    }
    return std::nullopt;
}

} // namespace

CommandServer::CommandServer(Runner runner, QObject* parent)
    : QObject(parent)
    , runner_(std::move(runner))
    , server_(new QLocalServer(this))
    , allowedUid_(getuid())
{
    server_->setMaxPendingConnections(maxConnections);
    connect(server_, &QLocalServer::newConnection, this, &CommandServer::accept);
}

CommandServer::~CommandServer()
{
    // Closing here also removes the socket file.
    close();
}

QString CommandServer::defaultSocketPath()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    return runtime + QStringLiteral("/pennoxa/command.socket");
}

std::optional<QString> CommandServer::listen(const QString& path)
{
    if (const auto error = makePrivateFolder(QFileInfo(path).absolutePath())) {
        return error;
    }
    // Only the copy holding the single-instance lock listens, so a socket file left here is stale.
    QLocalServer::removeServer(path);
    // Limits access to the socket file to this user, on top of the check on the peer's uid.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        return server_->errorString();
    }
    return std::nullopt;
}

void CommandServer::close()
{
    if (server_->isListening()) {
        // The path is read before closing so the file can still be removed afterwards.
        const QString path = server_->fullServerName();
        server_->close();
        QLocalServer::removeServer(path);
    }
}

bool CommandServer::isListening() const
{
    return server_->isListening();
}

void CommandServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // deleteLater is connected first, so every path, including the abort of a surplus socket,
        // frees the socket once it disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A surplus socket is aborted before it is counted, so connections_ never goes above
        // maxConnections.
        if (connections_ >= maxConnections) {
            socket->abort();
            continue;
        }
        ++connections_;
        // Pairs with the increment above, whichever way the socket ends.
        connect(socket, &QObject::destroyed, this, [this] { --connections_; });
        const auto uid = peerUid(*socket);
        if (!uid || *uid != allowedUid_) {
            logLine(QStringLiteral("[Commands] Refused a request from another user (uid %1)")
                        .arg(uid ? QString::number(*uid) : QStringLiteral("unknown")));
            // A refused peer is still answered, and it keeps a slot until it disconnects.
            answer(socket,
                command_request::errorLine(QStringLiteral("refused: the request comes from another user")));
            continue;
        }
        // The socket is the timer's context object, so the abort does not run if the socket has
        // already been destroyed.
        QTimer::singleShot(requestTimeout_, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes may already be waiting before readyRead is connected, so they are read at once.
        read(socket);
    }
}

void CommandServer::read(QLocalSocket* socket)
{
    if (socket->property(bufferProperty).isNull() && socket->bytesAvailable() == 0) {
        return;
    }
    QByteArray buffer = socket->property(bufferProperty).toByteArray();
    // The buffer never grows past maxRequestSize + 1 bytes; with 4000 bytes held, at most 97 more
    // are read. That last byte leaves room for the line feed after a full 4096-byte line.
    buffer += socket->read(command_request::maxRequestSize + 1 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        // 4097 bytes with no line feed cannot be a valid line, so the request is refused.
        if (buffer.size() > command_request::maxRequestSize) {
            answer(socket, command_request::errorLine(QStringLiteral("request too long")));
        } else {
            socket->setProperty(bufferProperty, buffer);
        }
        return;
    }
    // Answered once: whatever follows the line is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const command_request::Request request = command_request::parseRequest(buffer.left(end));
    if (!request.error.isEmpty()) {
        logLine(QStringLiteral("[Commands] Refused a malformed request: ") + request.error);
        answer(socket, command_request::errorLine(request.error));
        return;
    }
    QStringList results;
    for (const QString& id : request.actions) {
        // Without a runner, every action answers "unknown".
        results.append(runner_ ? runner_(id) : QStringLiteral("unknown"));
    }
    answer(socket, command_request::resultsLine(results));
}

void CommandServer::answer(QLocalSocket* socket, const QByteArray& reply)
{
    socket->write(reply);
    socket->flush();
    // Disconnecting after flush ends the exchange, and the disconnected signal then frees the
    // socket.
    socket->disconnectFromServer();
}

} // namespace pennoxa
