#pragma once

#include "platform/host/CurrentDesktopSource.h"
#include "platform/x11/X11Connection.h"

namespace pennoxa {

// The current desktop as the window manager publishes it on the root window.
class X11CurrentDesktop final : public CurrentDesktopSource {
public:
    explicit X11CurrentDesktop(x11::XDisplay* display);

    std::optional<quint32> currentDesktop() const override;

private:
    x11::XDisplay* display_;
};

} // namespace pennoxa
