#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QScreen;
class QWindow;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace pennoxa::wayland {

class WaylandGlobals;

// Gives one Qt window the overlay-layer role on one output: covering the output, above every
// ordinary window, never tiled. The window must be created with Qt::BypassWindowManagerHint under
// QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT, so that Qt gives its surface no role of its own.
class LayerSurface final : public QObject {
    Q_OBJECT

public:
    enum class Keyboard { None, OnDemand };

    LayerSurface(WaylandGlobals& globals, QWindow* window, QScreen* screen);
    ~LayerSurface() override;

    // Gives the window's current surface the role and waits for the compositor's first size, so
    // that Qt's first buffer follows it. Call after every show: Qt makes a new surface each time.
    // False when the window has no surface or the compositor offers no layer shell.
    bool attach();
    // Takes the role away again; call before the window is hidden.
    void detach();
    bool isAttached() const { return layerSurface_ != nullptr; }
    // The size the compositor gave, in logical pixels; empty before the first answer.
    QSize size() const { return size_; }

    void setKeyboard(Keyboard keyboard);
    // The rectangles, in the surface's logical pixels, that take the pointer; none lets every
    // click through. Kept and given again to each new surface.
    void setInputRects(const QList<QRect>& rects);

Q_SIGNALS:
    // The compositor gave the surface a size; the window should take it.
    void resized(QSize size);
    // The compositor took the surface away, for example because its output is gone.
    void closed();

private:
    static void handleConfigure(
        void* data, zwlr_layer_surface_v1* surface, unsigned serial, unsigned width, unsigned height);
    static void handleClosed(void* data, zwlr_layer_surface_v1* surface);
    void applyInputRects();
    void applyKeyboard();

    WaylandGlobals& globals_;
    QPointer<QWindow> window_;
    QPointer<QScreen> screen_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    bool configured_ = false;
    QSize size_;
    Keyboard keyboard_ = Keyboard::None;
    QList<QRect> inputRects_;
};

} // namespace pennoxa::wayland
