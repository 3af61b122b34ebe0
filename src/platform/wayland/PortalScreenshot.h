#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <set>

namespace pennoxa {

// One picture of the whole desktop through the desktop portal's Screenshot interface, asked
// without a dialog. Everything runs on the UI loop without blocking it: the request and its
// Response signal travel over the session bus.
class PortalScreenshot final : public QObject {
    Q_OBJECT

public:
    struct Answer {
        enum class Status { picture, cancelled, refused, unavailable, failed };
        Status status = Status::failed;
        // The PNG the desktop wrote; its file is already gone.
        QByteArray png;
        // What the desktop said, for the user's message and the log.
        QString error;
    };
    using Done = std::function<void(const Answer&)>;

    // timeout: how long a request may stay unanswered before it counts as failed.
    explicit PortalScreenshot(QDBusConnection bus,
        std::chrono::milliseconds timeout = std::chrono::seconds(30), QObject* parent = nullptr);

    // done runs once, on the UI loop, never before this returns.
    void take(Done done);

    // Reads the picture the portal names and deletes its file at once, so no copy of the screen
    // stays on disk; only a regular file of this user's is taken. Empty with error on failure.
    static QByteArray takePictureFile(const QString& uri, QString* error);

private:
    struct Request;
    void finish(const std::shared_ptr<Request>& request, const Answer& answer);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    quint64 requests_ = 0;
    std::set<std::shared_ptr<Request>> pending_;
};

} // namespace pennoxa
