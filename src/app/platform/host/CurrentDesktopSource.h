#pragma once

#include <QtGlobal>

#include <optional>

namespace pennoxa {

// The number of the desktop (workspace) the user is on, as the window manager publishes it.
class CurrentDesktopSource {
public:
    virtual ~CurrentDesktopSource() = default;

    // None when the window manager does not publish one.
    virtual std::optional<quint32> currentDesktop() const = 0;
};

} // namespace pennoxa
