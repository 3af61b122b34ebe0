#pragma once

#include <QString>

#include <stdexcept>

namespace pennoxa {

class ChannelRegistry;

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
    explicit LaunchAtStartup(ChannelRegistry* registry = nullptr); // null: the process-wide registry

    bool isEnabled() const; // throws LaunchAtStartupError
    void setEnabled(bool enabled) const; // throws LaunchAtStartupError

private:
    ChannelRegistry* registry_;
};

} // namespace pennoxa
