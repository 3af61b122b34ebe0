#include "CommandLine.h"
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
    // Before anything that touches the display: the command line's client never does.
    QCoreApplication::setApplicationName(QStringLiteral("pennoxa"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PENNOXA_VERSION));
    if (const auto status = pennoxa::runCommandLine(argc, argv)) {
        return *status;
    }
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
    pennoxa::X11RingDisplay ring(display, [&window] { return window.nativeWindow(); });
    pennoxa::X11OverlayCapture capture(display, window);
    capture.excludeAlso(ring.nativeWindow());
    pennoxa::X11ScreenCapture screenCapture(capture);
    pennoxa::X11CurrentDesktop desktop(display);
    pennoxa::ChannelRegistry registry;
    pennoxa::HostChannels channels(registry, capture, desktop, QCoreApplication::applicationFilePath());

    pennoxa::x11::X11HotkeyFacility hotkeys;
    pennoxa::X11PointerFeed pointerFeed;
    pennoxa::x11::X11GrabFocusFilter grabFocus;
    application.installNativeEventFilter(&grabFocus);

    pennoxa::Facilities facilities;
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
    return pennoxa::runApp(application, facilities, registry, instance);
}
