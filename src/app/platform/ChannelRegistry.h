#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace pennoxa {

// The reply to one channel call: a value, an error, or "not implemented".
struct ChannelReply {
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::NotImplemented;
    QVariant value;
    QString code;
    QString message;
    QVariant details;

    static ChannelReply success(const QVariant& value = {});
    static ChannelReply error(const QString& code, const QString& message = {}, const QVariant& details = {});
    static ChannelReply notImplemented();

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isNotImplemented() const { return kind == Kind::NotImplemented; }
};

using ChannelHandler = std::function<ChannelReply(const QString& method, const QVariant& argument)>;

// Where the host and the library meet: named channels answered synchronously on the main thread.
// A call on a channel nobody answers is "not implemented", as is every method a handler does not know.
// The host's start-up code owns the one registry and hands it to whoever calls the host.
class ChannelRegistry {
public:
    ChannelRegistry() = default;
    ChannelRegistry(const ChannelRegistry&) = delete;
    ChannelRegistry& operator=(const ChannelRegistry&) = delete;

    void setHandler(const QString& channel, ChannelHandler handler);
    void removeHandler(const QString& channel);

    ChannelReply invoke(const QString& channel, const QString& method, const QVariant& argument = {}) const;

private:
    QHash<QString, ChannelHandler> handlers_;
};

namespace channels {
inline const QString screen = QStringLiteral("com.pennoxa/screen");
inline const QString capture = QStringLiteral("com.pennoxa/capture");
inline const QString launchAtStartup = QStringLiteral("com.pennoxa/launch_at_startup");
inline const QString workspace = QStringLiteral("com.pennoxa/workspace");

// The failure code both sides of the launch-at-login channel agree on.
inline const QString launchAtStartupFailed = QStringLiteral("LAUNCH_AT_STARTUP_FAILED");
} // namespace channels

} // namespace pennoxa
