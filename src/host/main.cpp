/*
 * Chooses the platform from the arguments and the platform variable. Command-line actions run
 * without ever opening a display; otherwise it starts the Wayland or X11 host.
 */
#include "CommandLine.h"
#include "HostApplication.h"
#include "platform/host/PlatformChoice.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const pennoxa::PlatformChoice choice = pennoxa::choosePlatform(argc, argv,
        qEnvironmentVariableIsSet(pennoxa::platformVariable)
            ? std::optional<QString>(qEnvironmentVariable(pennoxa::platformVariable))
            : std::nullopt);
    if (!choice.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(choice.error));
        // A bad platform choice exits with 2, the same usage-error status runCommandLine uses.
        return 2;
    }
    // Before anything that touches the display: the command line's client never does.
    QCoreApplication::setApplicationName(QStringLiteral("pennoxa"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PENNOXA_VERSION));
    if (const auto status = pennoxa::runCommandLine(argc, argv)) {
        return *status;
    }
    // Every choice other than Wayland falls through to the X11 host.
    if (choice.platform == pennoxa::HostPlatform::Wayland) {
#ifdef PENNOXA_WAYLAND
        return pennoxa::runWaylandHost(argc, argv);
#else
        std::fprintf(stderr, "This build of Pennoxa has no Wayland support; use --platform x11.\n");
        return 1;
#endif
    }
    return pennoxa::runX11Host(argc, argv);
}
