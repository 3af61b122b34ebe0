#include "platform/wayland/LayerSurface.h"

#include "platform/Log.h"
#include "platform/wayland/WaylandGlobals.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QScreen>
#include <QWindow>

#include <wayland-client.h>

namespace pennoxa::wayland {

namespace {

// What the compositor may show for the surface in its lists and rules.
constexpr const char* layerNamespace = "pennoxa";

} // namespace

LayerSurface::LayerSurface(WaylandGlobals& globals, QWindow* window, QScreen* screen)
    : globals_(globals)
    , window_(window)
    , screen_(screen)
{
}

LayerSurface::~LayerSurface()
{
    detach();
}

bool LayerSurface::attach()
{
    if (layerSurface_ != nullptr) {
        return true;
    }
    surface_ = WaylandGlobals::surfaceOf(window_);
    if (surface_ == nullptr || globals_.layerShell() == nullptr) {
        surface_ = nullptr;
        return false;
    }
    static const zwlr_layer_surface_v1_listener listener
        = { &LayerSurface::handleConfigure, &LayerSurface::handleClosed };
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(globals_.layerShell(), surface_,
        WaylandGlobals::outputOf(screen_), ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, layerNamespace);
    zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface_,
        ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
            | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Panels keep their space, but the drawing covers them too.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    configured_ = false;
    applyKeyboard();
    applyInputRects();
    wl_surface_commit(surface_);
    // Qt attaches its first buffer from the event loop; the compositor refuses a buffer before
    // the first size, so the size is waited for here.
    wl_display_roundtrip(globals_.display());
    if (!configured_ && layerSurface_ != nullptr) {
        logLine(QStringLiteral("The compositor gave the overlay surface no size."));
    }
    return layerSurface_ != nullptr;
}

void LayerSurface::detach()
{
    if (layerSurface_ != nullptr) {
        zwlr_layer_surface_v1_destroy(layerSurface_);
        layerSurface_ = nullptr;
    }
    surface_ = nullptr;
    configured_ = false;
}

void LayerSurface::setKeyboard(Keyboard keyboard)
{
    if (keyboard_ == keyboard) {
        return;
    }
    keyboard_ = keyboard;
    if (layerSurface_ != nullptr) {
        applyKeyboard();
        wl_surface_commit(surface_);
    }
}

void LayerSurface::setInputRects(const QList<QRect>& rects)
{
    inputRects_ = rects;
    if (layerSurface_ != nullptr) {
        applyInputRects();
        wl_surface_commit(surface_);
    }
}

void LayerSurface::applyInputRects()
{
    // Qt's window mask cannot say "nothing": an empty mask gives the whole surface back.
    wl_region* region = wl_compositor_create_region(globals_.compositor());
    for (const QRect& rect : inputRects_) {
        wl_region_add(region, rect.x(), rect.y(), rect.width(), rect.height());
    }
    wl_surface_set_input_region(surface_, region);
    wl_region_destroy(region);
}

void LayerSurface::applyKeyboard()
{
    unsigned mode = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    if (keyboard_ == Keyboard::OnDemand) {
        // Before version 4 the only way to get keys is to take them all until told otherwise.
        mode = globals_.layerShellVersion() >= 4 ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                                 : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
    }
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, mode);
}

void LayerSurface::handleConfigure(
    void* data, zwlr_layer_surface_v1* surface, unsigned serial, unsigned width, unsigned height)
{
    auto* self = static_cast<LayerSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    self->configured_ = true;
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    if (size.isEmpty() || size == self->size_) {
        return;
    }
    self->size_ = size;
    Q_EMIT self->resized(size);
}

void LayerSurface::handleClosed(void* data, zwlr_layer_surface_v1*)
{
    auto* self = static_cast<LayerSurface*>(data);
    self->detach();
    Q_EMIT self->closed();
}

} // namespace pennoxa::wayland
