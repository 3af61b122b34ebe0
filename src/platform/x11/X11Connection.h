#pragma once

// Xlib's macros (Bool, Status, None, Above, ...) break Qt's headers, so headers here name the Xlib
// types without including Xlib; only .cpp files include it, after everything else.
struct _XDisplay;

namespace pennoxa::x11 {

using XDisplay = ::_XDisplay;
using XWindow = unsigned long;
using XAtom = unsigned long;

// The Xlib connection Qt opened; null when Qt does not run on xcb.
XDisplay* display();

XAtom atom(XDisplay* display, const char* name);

} // namespace pennoxa::x11
