#pragma once

#include "platform/WindowFacility.h"
#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

namespace pennoxa {

class OverlayBoundsKeeper;
class OverlayWidget;

// The overlay window on X11: above every window, on every desktop, out of task bars and pagers,
// click-through through the input shape.
class X11WindowFacility final : public QObject, public WindowFacility {
    Q_OBJECT

public:
    explicit X11WindowFacility(x11::XDisplay* display);
    ~X11WindowFacility() override;

    // The native window, or None once destroyed.
    x11::XWindow nativeWindow() const;
    // Where the window is on the X screen, in device pixels; empty once destroyed.
    QRect nativeGeometry() const;

    void waitUntilReadyToShow(std::function<void()> callback) override;
    void setContent(QWidget* content) override;
    void setBounds(const QRectF& bounds) override;
    QRectF bounds() const override;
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
    void applyHintsBeforeMapping();
    void applyInputRegion();
    void handFocusBelow();
    template <typename Event> void notify(Event event);

    x11::XDisplay* display_;
    QPointer<OverlayWidget> widget_;
    OverlayBoundsKeeper* boundsKeeper_ = nullptr;
    bool onAllWorkspaces_ = true;
    bool skipTaskbar_ = true;
    bool inputShapes_ = false;
    // The window manager answers a focus request later; a blur asked for meanwhile must still win.
    QElapsedTimer sinceFocusRequest_;
    bool blurWhenFocused_ = false;
    // The overlay starts click-through; the library decides from then on.
    InputRegion inputRegion_ = InputRegion::rectangles({});
    QList<WindowEventListener*> listeners_;
};

} // namespace pennoxa
