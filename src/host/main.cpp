#include "HostChannels.h"
#include "StartUp.h"
#include "WaylandSession.h"
#include "platform/ChannelRegistry.h"
#include "platform/DisplayGeometry.h"
#include "platform/Facilities.h"
#include "platform/QtScreens.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WaylandDesktopCapture.h"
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
#include <QDBusConnection>

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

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
    const pennoxa::ScreenLayout layout = pennoxa::currentScreenLayout();
    QRectF bounds;
    for (const QRectF& frame :
        pennoxa::toWireFrames(layout.frames(), layout.primaryIndex, layout.devicePixelRatio)) {
        bounds = bounds.united(frame);
    }
    return bounds;
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayReachable()) {
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pennoxa"));
    QApplication::setOrganizationName(QString());
    // Lets the desktop match the windows to the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("com.pennoxa.Pennoxa"));
    QApplication::setApplicationVersion(QStringLiteral(PENNOXA_VERSION));
    // Closing the overlay leaves the process running; the library ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    pennoxa::SingleInstanceService instance;
    if (pennoxa::handOverToRunningInstance(instance)) {
        return 0;
    }

    Display* display = pennoxa::x11::display();
    pennoxa::X11WindowFacility window(display);
    window.setBounds(unionOfScreens());
    pennoxa::X11CurrentDesktop desktop(display);
    pennoxa::ChannelRegistry registry;
    pennoxa::Facilities facilities;

    // In a Wayland session the X server (XWayland) sees only its own windows: pictures of the
    // desktop come from the compositor, and the cursor ring is painted by the overlay, so that
    // hiding the overlay hides it too.
    const std::optional<QString> compositor = pennoxa::waylandCompositor();
    std::unique_ptr<pennoxa::X11RingDisplay> ring;
    std::unique_ptr<pennoxa::X11OverlayCapture> x11Capture;
    std::unique_ptr<pennoxa::X11ScreenCapture> x11ScreenCapture;
    std::unique_ptr<pennoxa::PortalScreenshot> portal;
    std::unique_ptr<pennoxa::WaylandDesktopCapture> waylandCapture;
    pennoxa::OverlayCaptureTarget* captureTarget = nullptr;
    if (compositor) {
        portal = std::make_unique<pennoxa::PortalScreenshot>(QDBusConnection::sessionBus());
        waylandCapture = std::make_unique<pennoxa::WaylandDesktopCapture>(*compositor,
            pennoxa::WaylandDesktopCapture::Overlay { [&window] { return window.nativeGeometry(); },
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
    } else {
        ring
            = std::make_unique<pennoxa::X11RingDisplay>(display, [&window] { return window.nativeWindow(); });
        x11Capture = std::make_unique<pennoxa::X11OverlayCapture>(display, window);
        x11Capture->excludeAlso(ring->nativeWindow());
        x11ScreenCapture = std::make_unique<pennoxa::X11ScreenCapture>(*x11Capture);
        captureTarget = x11Capture.get();
        facilities.screenCapture = x11ScreenCapture.get();
        facilities.ringDisplay = ring.get();
    }
    pennoxa::HostChannels channels(
        registry, *captureTarget, desktop, QCoreApplication::applicationFilePath());

    pennoxa::x11::X11HotkeyFacility hotkeys;
    pennoxa::X11PointerFeed pointerFeed;
    pennoxa::x11::X11GrabFocusFilter grabFocus;
    application.installNativeEventFilter(&grabFocus);

    facilities.window = &window;
    facilities.crashReportEndpoint = QStringLiteral(PENNOXA_CRASH_ENDPOINT);
    if (pointerFeed.isConnected()) {
        facilities.pointerFeed = &pointerFeed;
    }
    if (hotkeys.isConnected()) {
        facilities.hotkeys = &hotkeys;
    }
    return pennoxa::runApp(application, facilities, registry, instance);
}
