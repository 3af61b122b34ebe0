/*
 * Starts the program on an X server. It first makes sure the display can be opened before Qt
 * tries, and hands over to a running copy if there is one. Otherwise it builds the window,
 * desktop, capture, hotkey and pointer facilities and runs the app with them. When Wayland support
 * is built in and the session has a compositor, desktop pictures come from the compositor instead,
 * and no ring window is made. Every facility lives on this function's stack for the whole of
 * runApp.
 */
#include "HostApplication.h"
#include "HostChannels.h"
#include "StartUp.h"
#include "WaylandSession.h"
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
#ifdef PENNOXA_WAYLAND
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WaylandDesktopCapture.h"

#include <QDBusConnection>
#endif

#include <QApplication>

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace pennoxa {

namespace {

// Qt aborts with a long trace when it cannot reach a display; say the one thing that matters instead.
bool displayReachable()
{
    // An unset or empty DISPLAY gets a message of its own, since XOpenDisplay would then fail with
    // no name to report.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        std::fprintf(stderr, "Pennoxa needs an X11 display, but DISPLAY is not set.\n");
        return false;
    }
    // A trial connection that is closed straight away; Qt opens its own once QApplication is
    // built.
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
    // Starts out null, and uniting a null rectangle with another gives the other, so the first
    // frame sets the bounds. With no screens the result stays null.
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
    X11CurrentDesktop desktop(display);
    ChannelRegistry registry;
    Facilities facilities;

    std::unique_ptr<X11RingDisplay> ring;
    std::unique_ptr<X11OverlayCapture> x11Capture;
    std::unique_ptr<X11ScreenCapture> x11ScreenCapture;
    // Only one of the two branches below sets this. The Wayland branch runs first, and the X11
    // branch runs only if it left this null.
    OverlayCaptureTarget* captureTarget = nullptr;
#ifdef PENNOXA_WAYLAND
    // In a Wayland session the X server (XWayland) sees only its own windows: pictures of the
    // desktop come from the compositor, and the cursor ring is painted by the overlay, so that
    // hiding the overlay hides it too.
    std::unique_ptr<PortalScreenshot> portal;
    std::unique_ptr<WaylandDesktopCapture> waylandCapture;
    if (const std::optional<QString> compositor = waylandCompositor()) {
        portal = std::make_unique<PortalScreenshot>(QDBusConnection::sessionBus());
        waylandCapture = std::make_unique<WaylandDesktopCapture>(*compositor,
            WaylandDesktopCapture::Overlay { [&window] { return window.nativeGeometry(); },
                [display] {
                    return QSize(DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display)));
                },
                [&window](bool hidden) { window.setHiddenFromScreen(hidden); } },
            *portal);
        captureTarget = waylandCapture.get();
        facilities.screenCapture = waylandCapture.get();
        // The X server's own picture of the screen is black here: no fallback is better than that.
        facilities.fallbackDesktopGrab = [] { return QImage(); };
    }
#endif
    // Reached when there is no compositor, or in a build without Wayland support. The X server
    // then supplies the pictures and the ring window.
    if (captureTarget == nullptr) {
        ring = std::make_unique<X11RingDisplay>(display, [&window] { return window.nativeWindow(); });
        x11Capture = std::make_unique<X11OverlayCapture>(display, window);
        // The ring is built first because its native window is handed to the capture's
        // excludeAlso. The ring's lambda reads window, which outlives both objects.
        x11Capture->excludeAlso(ring->nativeWindow());
        x11ScreenCapture = std::make_unique<X11ScreenCapture>(*x11Capture);
        captureTarget = x11Capture.get();
        facilities.screenCapture = x11ScreenCapture.get();
        facilities.ringDisplay = ring.get();
    }
    // Built only after the capture target is chosen, because the channels are given it. Declared
    // after the objects it refers to, so it is destroyed before them.
    HostChannels channels(registry, *captureTarget, desktop, QCoreApplication::applicationFilePath());

    x11::X11HotkeyFacility hotkeys;
    X11PointerFeed pointerFeed;
    x11::X11GrabFocusFilter grabFocus;
    application.installNativeEventFilter(&grabFocus);

    facilities.window = &window;
    facilities.crashReportEndpoint = QStringLiteral(PENNOXA_CRASH_ENDPOINT);
    // The pointer feed and hotkeys are passed on only when they reached the X server; otherwise
    // these fields stay unset in facilities.
    if (pointerFeed.isConnected()) {
        facilities.pointerFeed = &pointerFeed;
    }
    if (hotkeys.isConnected()) {
        facilities.hotkeys = &hotkeys;
    }
    return runApp(application, facilities, registry, instance);
}

} // namespace pennoxa
