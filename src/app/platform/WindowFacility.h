#pragma once

#include "platform/InputRegion.h"

#include <QColor>
#include <QRectF>

#include <functional>

class QWidget;

namespace pennoxa {

// Receives the overlay window's events on the UI thread.
class WindowEventListener {
public:
    virtual ~WindowEventListener() = default;

    virtual void onWindowFocus() = 0;
    virtual void onWindowBlur() = 0;
    virtual void onWindowClose() = 0;
    virtual void onWindowRestore() = 0;
};

// The overlay window as the library sees it. The window is frameless and per-pixel transparent for
// its whole life; everything else is switched through here. Bounds are logical pixels with the
// origin at the primary display's top-left and y growing downwards, so they may be negative.
class WindowFacility {
public:
    virtual ~WindowFacility() = default;

    // Runs the callback on the event loop once the window can be shown.
    virtual void waitUntilReadyToShow(std::function<void()> callback) = 0;

    // The view the window shows; the window takes ownership and keeps it filling the window.
    virtual void setContent(QWidget* content) = 0;

    virtual void setBounds(const QRectF& bounds) = 0;
    virtual QRectF bounds() const = 0;

    // The overlay host keeps its window above all others whatever is asked here, so a lower
    // level can never hide the drawing.
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual void setVisibleOnAllWorkspaces(bool visible) = 0;
    virtual bool isVisibleOnAllWorkspaces() const = 0;
    // Leaves the window out of task bars and pagers.
    virtual void setSkipTaskbar(bool skip) = 0;

    // What the window paints where no content is drawn; fully transparent by default.
    virtual void setBackgroundColor(const QColor& color) = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void focus() = 0;
    // Gives the keyboard focus back to the desktop.
    virtual void blur() = 0;
    virtual bool isFocused() const = 0;

    // Asks the window to close, as the window manager's close button does. With prevent-close on,
    // the listeners hear onWindowClose and the window stays; otherwise it closes.
    virtual void close() = 0;
    virtual void setPreventClose(bool prevent) = 0;
    // Removes the window for good; every later call does nothing.
    virtual void destroy() = 0;

    virtual void addListener(WindowEventListener* listener) = 0;
    virtual void removeListener(WindowEventListener* listener) = 0;

    virtual void setInputRegion(const InputRegion& region) = 0;
    virtual InputRegion inputRegion() const = 0;
};

} // namespace pennoxa
