#pragma once

#include "platform/x11/X11Connection.h"

#include <QList>

#include <optional>

namespace pennoxa::x11 {

// The window-manager hints of the extended window manager specification that the overlay uses.
enum class WmState { KeepAbove, Sticky, SkipTaskbar, SkipPager };

// Before mapping, the states are the window's own property; once mapped, the window manager owns
// it and has to be asked.
void changeWmStates(XDisplay* display, XWindow window, bool mapped, const QList<WmState>& states, bool set);
QList<WmState> wmStates(XDisplay* display, XWindow window);

// All desktops, or the current one.
void setOnAllDesktops(XDisplay* display, XWindow window, bool mapped, bool all);
std::optional<unsigned long> windowDesktop(XDisplay* display, XWindow window);

// Tells the compositor how opaque the window is; none removes the hint (fully opaque).
void setCompositorOpacity(XDisplay* display, XWindow window, std::optional<double> opacity);

// _NET_CURRENT_DESKTOP of the root window; none when the window manager does not publish it.
std::optional<unsigned long> currentDesktop(XDisplay* display);

} // namespace pennoxa::x11
