/*
 * Reads Qt's own Wayland display and compositor through the platform native interface, then lists
 * that connection's globals and binds the layer shell at no more than the version this program
 * knows. The constructor's roundtrip means the layer shell is already bound, or known to be
 * absent, when construction ends. Surfaces and outputs are not stored but looked up from Qt on
 * each call. The destructor releases the layer-shell binding and then the registry.
 */
#include "platform/wayland/WaylandGlobals.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cstring>
#include <wayland-client.h>

namespace pennoxa::wayland {

namespace {

// The newest layer-shell version whose requests this program knows.
constexpr unsigned knownLayerShellVersion = 4;

QPlatformNativeInterface* native()
{
    return QGuiApplication::platformNativeInterface();
}

} // namespace

WaylandGlobals::WaylandGlobals()
{
    // On any other platform, or without a native interface, every pointer stays null, so
    // isConnected() is false and layerShell() is null.
    if (QGuiApplication::platformName() != QLatin1String("wayland") || native() == nullptr) {
        return;
    }
    display_ = static_cast<wl_display*>(native()->nativeResourceForIntegration("wl_display"));
    compositor_ = static_cast<wl_compositor*>(native()->nativeResourceForIntegration("compositor"));
    // Only a missing display stops here; a null compositor still lets the layer shell be bound,
    // though isConnected() then reports false.
    if (display_ == nullptr) {
        return;
    }
    // Static because libwayland keeps the listener's address for as long as the registry lives;
    // `this` is the data handed back to both callbacks.
    static const wl_registry_listener listener
        = { &WaylandGlobals::globalAdded, &WaylandGlobals::globalRemoved };
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    // The globals are announced in answer to the registry request; Qt dispatches this thread's
    // queue, so the roundtrip hands them to the listener before it returns.
    wl_display_roundtrip(display_);
}

WaylandGlobals::~WaylandGlobals()
{
    if (layerShell_ != nullptr) {
        // A layer shell bound below the version that introduced the destroy request has no request
        // to send, so only the client-side proxy is freed.
        if (layerShellVersion_ >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
            zwlr_layer_shell_v1_destroy(layerShell_);
        } else {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
        }
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
}

void WaylandGlobals::globalAdded(
    void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version)
{
    auto* self = static_cast<WaylandGlobals*>(data);
    // Only the first layer-shell announcement is bound; any later one leaves the existing binding
    // alone.
    if (self->layerShell_ == nullptr && std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        // E.g. a compositor offering version 5 is bound at 4, one offering 3 at 3.
        self->layerShellVersion_ = std::min(version, knownLayerShellVersion);
        self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, self->layerShellVersion_));
    }
}

void WaylandGlobals::globalRemoved(void*, wl_registry*, unsigned)
{
    // Outputs come and go through QScreen; the layer shell does not go away.
}

wl_surface* WaylandGlobals::surfaceOf(QWindow* window)
{
    // A window without a platform handle has no surface yet, so null is returned without asking
    // Qt.
    if (window == nullptr || window->handle() == nullptr || native() == nullptr) {
        return nullptr;
    }
    return static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", window));
}

wl_output* WaylandGlobals::outputOf(QScreen* screen)
{
    if (screen == nullptr || native() == nullptr) {
        return nullptr;
    }
    return static_cast<wl_output*>(native()->nativeResourceForScreen("output", screen));
}

} // namespace pennoxa::wayland
