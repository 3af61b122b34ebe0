#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace pennoxa {

class ChannelRegistry;
struct ChannelReply;

// A failed call on the launch-at-login channel: an error reply, "not implemented" or a reply of
// the wrong type.
class LaunchAtStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromStdString(what()); }
};

// Whether the application starts at login. The host keeps the registration (an XDG autostart
// entry) and answers on the launch-at-login channel.
class LaunchAtStartup {
public:
    // Without a registry there is no host to ask, and every call fails as "not implemented".
    explicit LaunchAtStartup(const ChannelRegistry* registry = nullptr);

    bool isEnabled() const; // throws LaunchAtStartupError
    void setEnabled(bool enabled) const; // throws LaunchAtStartupError

private:
    ChannelReply invoke(const QString& method, const QVariant& argument = {}) const;

    const ChannelRegistry* registry_;
};

} // namespace pennoxa
