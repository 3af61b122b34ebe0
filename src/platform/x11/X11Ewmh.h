#pragma once

#include "platform/x11/X11Connection.h"

#include <QList>

#include <optional>

namespace pennoxa::x11 {

// The EWMH window-manager hints that the overlay uses.
enum class WmState { KeepAbove, Sticky, SkipTaskbar, SkipPager };

// Before mapping, the states are the window's own property; once mapped, the window manager owns
// it and has to be asked.
void changeWmStates(XDisplay* display, XWindow window, bool mapped, const QList<WmState>& states, bool set);
QList<WmState> wmStates(XDisplay* display, XWindow window);

// All desktops, or the current one.
void setOnAllDesktops(XDisplay* display, XWindow window, bool mapped, bool all);
std::optional<unsigned long> windowDesktop(XDisplay* display, XWindow window);

// Motif hints: no decorations, and of the window manager's functions only minimise and close, so it
// offers no move, resize or maximise.
void forbidMoveAndResize(XDisplay* display, XWindow window);

// Tells the compositor how opaque the window is; none removes the hint (fully opaque).
void setCompositorOpacity(XDisplay* display, XWindow window, std::optional<double> opacity);

// The topmost window, other than the given one, that could take the keyboard focus on the current
// desktop (no dock, desktop or hidden window); None when there is none.
XWindow topmostFocusableWindowExcept(XDisplay* display, XWindow except);
// Asks the window manager to activate a window on the user's behalf.
void requestActivation(XDisplay* display, XWindow window);

// _NET_CURRENT_DESKTOP of the root window; none when the window manager does not publish it.
std::optional<unsigned long> currentDesktop(XDisplay* display);

} // namespace pennoxa::x11
