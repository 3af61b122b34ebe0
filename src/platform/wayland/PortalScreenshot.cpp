/*
 * Asks the desktop portal over D-Bus for a non-interactive screenshot. It then hands the picture
 * file's bytes, or a status and a reason, to a callback. Each take call makes a shared Request
 * that pending_ keeps alive. Three handlers hold it only weakly: the portal's Response signal, a
 * timeout, and the reply to the Screenshot call. Whichever handler reaches finish first settles
 * the request and calls done once; later ones find the request finished or gone.
 */
#include "platform/wayland/PortalScreenshot.h"

#include "platform/Log.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pennoxa {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Desktop pictures are large, but not this large: a bigger file is no screenshot.
constexpr qint64 largestPicture = qint64(512) * 1024 * 1024;

} // namespace

// Receives one request's Response signal.
class PortalResponse final : public QObject {
    Q_OBJECT

public:
    // Set by take before the signal is connected; while it is unset, a Response does nothing.
    std::function<void(uint, const QVariantMap&)> received;

public Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results)
    {
        if (received) {
            received(response, results);
        }
    }
};

// One screenshot request: its callback, the request object path it listens on, the receiver for
// its Response signal, and its timer. The finished flag keeps finish from acting twice.
struct PortalScreenshot::Request {
    Done done;
    QString path;
    std::unique_ptr<PortalResponse> response = std::make_unique<PortalResponse>();
    std::unique_ptr<QTimer> timeout = std::make_unique<QTimer>();
    bool finished = false;
};

PortalScreenshot::PortalScreenshot(QDBusConnection bus, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , timeout_(timeout)
{
}

void PortalScreenshot::take(Done done)
{
    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    if (!bus_.isConnected()) {
        // Delivered from the event loop, so done never runs before take has returned.
        QTimer::singleShot(0, this, [this, request] {
            finish(request,
                { Answer::Status::unavailable, {},
                    QStringLiteral("there is no session bus to reach the desktop portal") });
        });
        return;
    }
    // The portal names the request object after our bus name and this token; listening there before
    // asking means no answer can come too early.
    const QString token
        = QStringLiteral("pennoxa%1_%2").arg(++requests_).arg(QRandomGenerator::global()->generate());
    // The request path uses the unique bus name without its leading colon and with dots turned
    // into underscores; for example ':1.42' becomes '1_42'.
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    request->path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    const std::weak_ptr<Request> weak = request;
    // Code 0 means success, 1 means cancelled, and anything else means refused. Only success goes
    // on to read the uri from the results.
    request->response->received = [this, weak](uint code, const QVariantMap& results) {
        const auto held = weak.lock();
        if (!held) {
            return;
        }
        if (code == 1) {
            finish(held,
                { Answer::Status::cancelled, {},
                    QStringLiteral("the desktop's screenshot dialog was cancelled") });
            return;
        }
        if (code != 0) {
            finish(held,
                { Answer::Status::refused, {},
                    QStringLiteral("the desktop refused the screenshot (the Screenshot portal answered %1)")
                        .arg(code) });
            return;
        }
        QString error;
        QByteArray png = takePictureFile(results.value(QStringLiteral("uri")).toString(), &error);
        if (png.isEmpty()) {
            finish(held, { Answer::Status::failed, {}, error });
            return;
        }
        finish(held, { Answer::Status::picture, std::move(png), {} });
    };
    // Only the portal itself may answer: a Response from anyone else could name any file to take.
    bus_.connect(portalService, request->path, requestInterface, QStringLiteral("Response"),
        request->response.get(), SLOT(onResponse(uint, QVariantMap)));

    request->timeout->setSingleShot(true);
    // On timeout the portal is asked to close the request, without waiting for an answer, and the
    // caller is told the request failed.
    connect(request->timeout.get(), &QTimer::timeout, this, [this, weak] {
        if (const auto held = weak.lock()) {
            bus_.asyncCall(QDBusMessage::createMethodCall(
                portalService, held->path, requestInterface, QStringLiteral("Close")));
            finish(held,
                { Answer::Status::failed, {},
                    QStringLiteral("the desktop did not answer the screenshot request within %1 s")
                        .arg(static_cast<double>(timeout_.count()) / 1000.0) });
        }
    });
    // Started before the call is sent, so it also covers a portal that never replies to the method
    // call.
    request->timeout->start(timeout_);

    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, screenshotInterface, QStringLiteral("Screenshot"));
    // The empty string is the parent window identifier; with interactive false, no dialog is
    // requested.
    call << QString()
         << QVariantMap { { QStringLiteral("handle_token"), token }, { QStringLiteral("modal"), false },
                { QStringLiteral("interactive"), false } };
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, weak](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const auto held = weak.lock();
        // A Response or the timeout may already have settled the request, in which case this reply
        // changes nothing.
        if (!held || held->finished) {
            return;
        }
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            // Errors saying the service, object, interface or method is missing become
            // unavailable. Access denied becomes refused, and any other error becomes failed.
            switch (error.type()) {
            case QDBusError::ServiceUnknown:
            case QDBusError::UnknownObject:
            case QDBusError::UnknownInterface:
            case QDBusError::UnknownMethod:
                finish(held,
                    { Answer::Status::unavailable, {},
                        QStringLiteral("the desktop offers no Screenshot portal (%1)")
                            .arg(error.message()) });
                return;
            case QDBusError::AccessDenied:
                finish(held,
                    { Answer::Status::refused, {},
                        QStringLiteral("the desktop refused the screenshot (%1)").arg(error.message()) });
                return;
            default:
                finish(held,
                    { Answer::Status::failed, {},
                        QStringLiteral("the Screenshot portal failed: %1").arg(error.message()) });
                return;
            }
        }
        // Portals older than the handle token choose the path themselves.
        const QString path = reply.value().path();
        // When the portal chose a path of its own, the Response listener moves to that path.
        if (path != held->path) {
            bus_.disconnect(portalService, held->path, requestInterface, QStringLiteral("Response"),
                held->response.get(), SLOT(onResponse(uint, QVariantMap)));
            held->path = path;
            bus_.connect(portalService, path, requestInterface, QStringLiteral("Response"),
                held->response.get(), SLOT(onResponse(uint, QVariantMap)));
        }
    });
    // The request lives until it is answered; the handlers above hold it only weakly.
    pending_.insert(request);
}

void PortalScreenshot::finish(const std::shared_ptr<Request>& request, const Answer& answer)
{
    // Stops a second delivery, for example a Response that arrives after the timeout has already
    // settled the request.
    if (request->finished) {
        return;
    }
    request->finished = true;
    request->timeout->stop();
    bus_.disconnect(portalService, request->path, requestInterface, QStringLiteral("Response"),
        request->response.get(), SLOT(onResponse(uint, QVariantMap)));
    // This may drop pending_'s strong reference, but request stays valid here because every caller
    // holds a shared_ptr of its own.
    pending_.erase(request);
    // The callback is moved out and called last, after all bookkeeping, so a callback that calls
    // take again finds this request already finished.
    const Done done = std::move(request->done);
    done(answer);
}

QByteArray PortalScreenshot::takePictureFile(const QString& uri, QString* error)
{
    const QUrl url(uri);
    // Only a local file URI is accepted; anything else, including no uri at all, fails with the
    // uri named in the message.
    if (uri.isEmpty() || !url.isLocalFile()) {
        *error = QStringLiteral("the desktop named no picture file (%1)")
                     .arg(uri.isEmpty() ? QStringLiteral("no uri") : uri);
        return {};
    }
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // O_NOFOLLOW makes open fail when the last component of the path is a symbolic link.
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("cannot read the desktop's picture %1: %2")
                     .arg(url.toLocalFile(), QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat info { };
    // Checked on the opened descriptor, not on the path. The file must be a regular file, owned by
    // the effective user, and no larger than largestPicture bytes.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()
        || info.st_size > largestPicture) {
        close(fd);
        *error = QStringLiteral("the desktop's picture %1 is not a picture file of this user's")
                     .arg(url.toLocalFile());
        return {};
    }
    // Gone from the folder before it is even read: the bytes stay reachable through fd alone.
    const bool removed = unlink(path.constData()) == 0;
    // errno is saved at once, because the reading below may change it.
    const int unlinkError = errno;
    QByteArray bytes;
    QFile file;
    // AutoCloseHandle gives fd to the QFile, which closes it; fd is closed by hand only when open
    // fails.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        bytes = file.readAll();
    } else {
        close(fd);
    }
    if (!removed) {
        // The picture is still good; the user should know a copy of the screen stays behind.
        logFailure(QStringLiteral("[Portal] The desktop's picture stays on disk: "),
            QStringLiteral("%1: %2").arg(
                url.toLocalFile(), QString::fromLocal8Bit(std::strerror(unlinkError))));
    }
    // An unreadable or empty file leaves bytes empty, which the caller treats as failure, even
    // though the file may already have been unlinked.
    if (bytes.isEmpty()) {
        *error = QStringLiteral("the desktop's picture %1 is empty").arg(url.toLocalFile());
    }
    return bytes;
}

} // namespace pennoxa

#include "PortalScreenshot.moc"
