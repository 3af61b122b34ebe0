/*
 * Passes the root window's published desktop number to CurrentDesktopSource as a quint32.
 */
#include "platform/x11/X11CurrentDesktop.h"

#include "platform/x11/X11Ewmh.h"

namespace pennoxa {

X11CurrentDesktop::X11CurrentDesktop(x11::XDisplay* display)
    : display_(display)
{
}

std::optional<quint32> X11CurrentDesktop::currentDesktop() const
{
    const auto desktop = x11::currentDesktop(display_);
    // The value is already masked to 32 bits, so the narrowing cast drops nothing, and none stays
    // none.
    return desktop ? std::optional(static_cast<quint32>(*desktop)) : std::nullopt;
}

} // namespace pennoxa
