#include "HostApplication.h"
#include "HostChannels.h"
#include "StartUp.h"
#include "platform/ChannelRegistry.h"
#include "platform/DisplayGeometry.h"
#include "platform/Facilities.h"
#include "platform/QtScreens.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CurrentDesktop.h"
#include "platform/x11/X11GrabFocusFilter.h"
#include "platform/x11/X11HotkeyFacility.h"
#include "platform/x11/X11OverlayCapture.h"
#include "platform/x11/X11PointerFeed.h"
#include "platform/x11/X11RingDisplay.h"
#include "platform/x11/X11ScreenCapture.h"
#include "platform/x11/X11WindowFacility.h"
#include "services/SingleInstanceService.h"

#include <QApplication>

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace pennoxa {

namespace {

// Qt aborts with a long trace when it cannot reach a display; say the one thing that matters instead.
bool displayReachable()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        std::fprintf(stderr, "Pennoxa needs an X11 display, but DISPLAY is not set.\n");
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "Pennoxa cannot open the X11 display named by DISPLAY (%s).\n", name);
        return false;
    }
    XCloseDisplay(display);
    return true;
}

QRectF unionOfScreens()
{
    const ScreenLayout layout = currentScreenLayout();
    QRectF bounds;
    for (const QRectF& frame : toWireFrames(layout.frames(), layout.primaryIndex, layout.devicePixelRatio)) {
        bounds = bounds.united(frame);
    }
    return bounds;
}

} // namespace

int runX11Host(int& argc, char** argv)
{
    if (!displayReachable()) {
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    describeApplication();
    SingleInstanceService instance;
    if (handOverToRunningInstance(instance)) {
        return 0;
    }

    Display* display = x11::display();
    X11WindowFacility window(display);
    window.setBounds(unionOfScreens());
    X11RingDisplay ring(display, [&window] { return window.nativeWindow(); });
    X11OverlayCapture capture(display, window);
    capture.excludeAlso(ring.nativeWindow());
    X11ScreenCapture screenCapture(capture);
    X11CurrentDesktop desktop(display);
    ChannelRegistry registry;
    HostChannels channels(registry, capture, desktop, QCoreApplication::applicationFilePath());

    x11::X11HotkeyFacility hotkeys;
    X11PointerFeed pointerFeed;
    x11::X11GrabFocusFilter grabFocus;
    application.installNativeEventFilter(&grabFocus);

    Facilities facilities;
    facilities.window = &window;
    facilities.crashReportEndpoint = QStringLiteral(PENNOXA_CRASH_ENDPOINT);
    facilities.screenCapture = &screenCapture;
    facilities.ringDisplay = &ring;
    if (pointerFeed.isConnected()) {
        facilities.pointerFeed = &pointerFeed;
    }
    if (hotkeys.isConnected()) {
        facilities.hotkeys = &hotkeys;
    }
    return runApp(application, facilities, registry, instance);
}

} // namespace pennoxa
