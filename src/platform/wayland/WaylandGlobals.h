#pragma once

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_surface;
struct zwlr_layer_shell_v1;

class QScreen;
class QWindow;

namespace pennoxa::wayland {

// What the overlay needs from Qt's own Wayland connection: the display, the compositor, each
// screen's output, each window's surface, and the layer shell, bound here on that connection.
// Everything runs on the UI thread, where Qt dispatches the connection's events.
class WaylandGlobals final {
public:
    // Reads the connection of a QGuiApplication on the "wayland" platform.
    WaylandGlobals();
    ~WaylandGlobals();
    WaylandGlobals(const WaylandGlobals&) = delete;
    WaylandGlobals& operator=(const WaylandGlobals&) = delete;

    // False when the application does not run on Qt's Wayland platform.
    bool isConnected() const { return display_ != nullptr && compositor_ != nullptr; }
    // Null when the compositor offers no layer shell.
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    unsigned layerShellVersion() const { return layerShellVersion_; }

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    // The window's current surface; Qt makes a new one each time a hidden window is shown.
    static wl_surface* surfaceOf(QWindow* window);
    static wl_output* outputOf(QScreen* screen);

private:
    static void globalAdded(
        void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);
    static void globalRemoved(void* data, wl_registry* registry, unsigned name);

    wl_display* display_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_registry* registry_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    unsigned layerShellVersion_ = 0;
};

} // namespace pennoxa::wayland
