/*
 * Checks, before Qt starts, whether the native overlay can work: it looks at the runtime-folder
 * variable, opens its own Wayland connection, lists the globals once to see whether the layer
 * shell is announced, and disconnects. Each failure yields one sentence for the user; success
 * yields an empty string.
 */
#include "platform/wayland/WaylandProbe.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <cstring>
#include <wayland-client.h>

namespace pennoxa::wayland {

namespace {

// Listener data is the caller's bool, set when the layer shell is announced; every other global is
// ignored.
void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void ignoreRemoval(void*, wl_registry*, uint32_t)
{
}

} // namespace

QString nativeOverlayUnavailableReason()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    // libwayland finds a display by name only in the runtime folder, and complains on its own.
    if (!name.startsWith(QLatin1Char('/')) && qEnvironmentVariable("XDG_RUNTIME_DIR").isEmpty()) {
        return QStringLiteral("Pennoxa cannot use Wayland: XDG_RUNTIME_DIR is not set.");
    }
    // With a null name libwayland uses WAYLAND_DISPLAY, or its default display name when that is
    // unset.
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        // An unset variable and a named display that refused the connection get different
        // sentences.
        if (name.isEmpty()) {
            return QStringLiteral("Pennoxa cannot use Wayland: WAYLAND_DISPLAY is not set and no Wayland "
                                  "display was found.");
        }
        return QStringLiteral("Pennoxa cannot connect to the Wayland display named by WAYLAND_DISPLAY (%1).")
            .arg(name);
    }
    bool layerShell = false;
    static const wl_registry_listener listener = { &noteGlobal, &ignoreRemoval };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &layerShell);
    // The flag is only meaningful after this, because the announcements are delivered during the
    // roundtrip; a negative result means the connection failed.
    const bool answered = wl_display_roundtrip(display) >= 0;
    // Registry and connection are released before any return, so no path below leaves them open.
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // Checked before the flag, since a failed roundtrip leaves it false even when the compositor
    // might offer the layer shell.
    if (!answered) {
        return QStringLiteral(
            "Pennoxa lost the connection to the Wayland display while asking what it offers.");
    }
    if (!layerShell) {
        return QStringLiteral("Pennoxa cannot use Wayland here: the compositor offers no layer-shell overlay "
                              "(zwlr_layer_shell_v1); use --platform x11.");
    }
    return {};
}

} // namespace pennoxa::wayland
