#include "HostApplication.h"
#include "HostChannels.h"
#include "StartUp.h"
#include "platform/ChannelRegistry.h"
#include "platform/Facilities.h"
#include "platform/wayland/SeatPointer.h"
#include "platform/wayland/WaylandGlobals.h"
#include "platform/wayland/WaylandHostSources.h"
#include "platform/wayland/WaylandProbe.h"
#include "platform/wayland/WaylandWindowFacility.h"
#include "services/SingleInstanceService.h"

#include <QApplication>

#include <cstdio>

namespace pennoxa {

int runWaylandHost(int& argc, char** argv)
{
    // Asked before Qt starts: Qt ends the process with a long message when it cannot connect.
    const QString unavailable = wayland::nativeOverlayUnavailableReason();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(unavailable));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    // Windows flagged to bypass the window manager get a surface without a role, which the
    // overlay then gives the layer-shell role; every other window stays an ordinary one.
    qputenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1");
    QApplication application(argc, argv);
    describeApplication();
    SingleInstanceService instance;
    if (handOverToRunningInstance(instance)) {
        return 0;
    }

    wayland::registerSeatPointerAsMouse();
    wayland::WaylandGlobals globals;
    if (!globals.isConnected() || globals.layerShell() == nullptr) {
        std::fprintf(stderr, "Pennoxa could not reach the layer shell through Qt's Wayland connection.\n");
        return 1;
    }
    wayland::WaylandWindowFacility window(globals);
    wayland::WaylandOverlayCaptureTarget capture(window);
    wayland::WaylandCurrentDesktop desktop;
    ChannelRegistry registry;
    HostChannels channels(registry, capture, desktop, QCoreApplication::applicationFilePath());

    // Hotkeys, screen capture, the pointer feed and the ring window have no Wayland form yet; the
    // library takes its fallbacks for them.
    Facilities facilities;
    facilities.window = &window;
    facilities.crashReportEndpoint = QStringLiteral(PENNOXA_CRASH_ENDPOINT);
    return runApp(application, facilities, registry, instance);
}

} // namespace pennoxa
