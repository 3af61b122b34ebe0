#include "services/SingleInstanceService.h"

#include "platform/Log.h"
#include "services/FocusServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace pennoxa {

namespace {

const QString lockFileName = QStringLiteral("pennoxa.instance.lock");
const QByteArray requestText = QByteArrayLiteral("focus");
constexpr int requestTimeoutMs = 1000;
// The running copy may be busy for a moment before it looks at the request.
constexpr int answerTimeoutMs = 3000;

void logLockHeldElsewhere(const QString& error)
{
    logFailure(QStringLiteral("Another Pennoxa instance is already running: "), error);
}

QString systemError(const QString& path, int error)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

SingleInstanceService::~SingleInstanceService()
{
    releaseLock();
}

QString SingleInstanceService::lockFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + lockFileName;
}

SingleInstanceService::LockOutcome SingleInstanceService::acquireLock()
{
    if (lockHandle_) {
        return LockOutcome::held;
    }
    if (unavailable_) {
        return LockOutcome::unavailable;
    }
    // Only a lock another copy holds may keep this one from running; a data folder that cannot
    // hold the file costs the guard, not the program.
    const auto runWithoutLock = [this](const QString& error) {
        logFailure(QStringLiteral("Could not take the single-instance lock, starting without it: "), error);
        unavailable_ = true;
        return LockOutcome::unavailable;
    };
    const QString path = lockFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return runWithoutLock(QStringLiteral("cannot create the folder of %1").arg(path));
    }
    // Close-on-exec: a program this one starts must not inherit the lock and outlive it.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return runWithoutLock(systemError(path, errno));
    }
    // The kernel drops a flock when the process ends, however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            logLockHeldElsewhere(systemError(path, error));
            return LockOutcome::heldElsewhere;
        }
        return runWithoutLock(systemError(path, error));
    }
    lockHandle_ = fd;
    return LockOutcome::held;
}

void SingleInstanceService::requestExistingInstanceFocus()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), focusPort);
    if (socket.waitForConnected(requestTimeoutMs) && socket.write(requestText) == requestText.size()
        && socket.waitForBytesWritten(requestTimeoutMs)) {
        // Our end stays open until the running copy hangs up: it checks who owns this end, and the
        // kernel forgets the owner of a socket once it is closed.
        socket.waitForDisconnected(answerTimeoutMs);
    }
    socket.abort();
}

void SingleInstanceService::startFocusServer(std::function<void()> onFocus)
{
    if (!focusServer_) {
        focusServer_ = new FocusServer(QCoreApplication::instance());
    }
    focusServer_->setOnFocus(std::move(onFocus));
    if (focusServer_->isListening()) {
        return;
    }
    if (const auto error = focusServer_->listen(QHostAddress(QHostAddress::LocalHost), focusPort)) {
        logFailure(QStringLiteral("Could not start focus server: "), *error);
    }
}

void SingleInstanceService::stopFocusServer()
{
    FocusServer* server = focusServer_;
    focusServer_ = nullptr;
    if (server) {
        server->setOnFocus({});
        server->close();
        // Later, as this may run inside the server's own callback.
        server->deleteLater();
    }
}

void SingleInstanceService::releaseLock()
{
    stopFocusServer();
    const std::optional<int> handle = std::exchange(lockHandle_, std::nullopt);
    if (handle) {
        ::flock(*handle, LOCK_UN);
        ::close(*handle);
    }
}

} // namespace pennoxa
