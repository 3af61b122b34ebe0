#pragma once

#include "platform/WindowFacility.h"
#include "platform/host/WindowListeners.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace pennoxa {

class OverlayWidget;

namespace wayland {

class LayerSurface;
class WaylandGlobals;

// The overlay window on a Wayland compositor with the layer shell: a surface on the overlay
// layer, above every window and on every workspace, click-through through its input region.
// It covers the primary output only so far.
class WaylandWindowFacility final : public QObject, public WindowFacility {
    Q_OBJECT

public:
    explicit WaylandWindowFacility(WaylandGlobals& globals);
    ~WaylandWindowFacility() override;

    void waitUntilReadyToShow(std::function<void()> callback) override;
    void setContent(QWidget* content) override;
    // The compositor sizes the surface to its output; asked-for bounds change nothing.
    void setBounds(const QRectF& bounds) override;
    QRectF bounds() const override;
    // The overlay layer is above every window and on every workspace, and never in a task bar.
    void setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;
    void setVisibleOnAllWorkspaces(bool visible) override;
    bool isVisibleOnAllWorkspaces() const override;
    void setSkipTaskbar(bool skip) override;
    void setBackgroundColor(const QColor& color) override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    void focus() override;
    void blur() override;
    bool isFocused() const override;
    void close() override;
    void setPreventClose(bool prevent) override;
    void destroy() override;
    void addListener(WindowEventListener* listener) override;
    void removeListener(WindowEventListener* listener) override;
    void setInputRegion(const InputRegion& region) override;
    InputRegion inputRegion() const override;

private:
    void applyInputRegion();

    QPointer<OverlayWidget> widget_;
    std::unique_ptr<LayerSurface> layer_;
    // The overlay starts click-through; the library decides from then on.
    InputRegion inputRegion_ = InputRegion::rectangles({});
    WindowListeners listeners_;
};

} // namespace wayland
} // namespace pennoxa
