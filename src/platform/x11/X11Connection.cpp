/*
 * Finds Qt's own Xlib connection and interns atoms by name on it.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace pennoxa::x11 {

XDisplay* display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

XAtom atom(XDisplay* display, const char* name)
{
    // False lets the server create the atom when it does not exist yet.
    return XInternAtom(display, name, False);
}

} // namespace pennoxa::x11
