#include "platform/x11/X11WindowFacility.h"

#include "platform/DisplayGeometry.h"
#include "platform/Log.h"
#include "platform/QtScreens.h"
#include "platform/x11/OverlayBoundsKeeper.h"
#include "platform/x11/OverlayWidget.h"
#include "platform/x11/X11Ewmh.h"
#include "platform/x11/X11InputShape.h"

#include <QTimer>

#include <X11/Xlib.h>
#include <utility>

namespace pennoxa {

using x11::WmState;

namespace {

// How long a window manager may take to answer a focus request, even when the machine is busy.
constexpr qint64 focusAnswerMs = 2000;

} // namespace

X11WindowFacility::X11WindowFacility(x11::XDisplay* display)
    : display_(display)
    , widget_(new OverlayWidget)
{
    inputShapes_ = x11::hasInputShapes(display_);
    if (!inputShapes_) {
        logLine(QStringLiteral("The X server cannot shape window input; the overlay takes every click."));
    }
    widget_->winId();
    boundsKeeper_ = new OverlayBoundsKeeper(
        widget_, [this] { return nativeGeometry(); },
        [this](const QRect& bounds) {
            XMoveResizeWindow(display_, nativeWindow(), bounds.x(), bounds.y(),
                static_cast<unsigned>(bounds.width()), static_cast<unsigned>(bounds.height()));
            XFlush(display_);
        },
        this);
    applyHintsBeforeMapping();
    applyInputRegion();
    connect(widget_, &OverlayWidget::focused, this, [this] {
        notify(&WindowEventListener::onWindowFocus);
        if (std::exchange(blurWhenFocused_, false) && sinceFocusRequest_.elapsed() < focusAnswerMs
            && isFocused()) {
            handFocusBelow();
        }
    });
    connect(widget_, &OverlayWidget::blurred, this, [this] { notify(&WindowEventListener::onWindowBlur); });
    connect(widget_, &OverlayWidget::closeRequested, this,
        [this] { notify(&WindowEventListener::onWindowClose); });
    connect(
        widget_, &OverlayWidget::restored, this, [this] { notify(&WindowEventListener::onWindowRestore); });
}

X11WindowFacility::~X11WindowFacility()
{
    delete widget_.data();
}

template <typename Event> void X11WindowFacility::notify(Event event)
{
    // A listener may remove itself while it is told.
    const auto listeners = listeners_;
    for (WindowEventListener* listener : listeners) {
        if (listeners_.contains(listener)) {
            (listener->*event)();
        }
    }
}

x11::XWindow X11WindowFacility::nativeWindow() const
{
    return widget_ ? static_cast<x11::XWindow>(widget_->winId()) : None;
}

QRect X11WindowFacility::nativeGeometry() const
{
    const Window window = nativeWindow();
    XWindowAttributes attributes;
    if (window == None || !XGetWindowAttributes(display_, window, &attributes)) {
        return {};
    }
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

void X11WindowFacility::applyHintsBeforeMapping()
{
    const Window window = nativeWindow();
    x11::changeWmStates(display_, window, false, { WmState::KeepAbove }, true);
    x11::changeWmStates(display_, window, false, { WmState::SkipTaskbar, WmState::SkipPager }, skipTaskbar_);
    x11::setOnAllDesktops(display_, window, false, onAllWorkspaces_);
    x11::forbidMoveAndResize(display_, window);
}

void X11WindowFacility::applyInputRegion()
{
    if (widget_ && inputShapes_) {
        x11::applyInputRegion(display_, nativeWindow(), inputRegion_, widget_->devicePixelRatioF());
    }
}

void X11WindowFacility::waitUntilReadyToShow(std::function<void()> callback)
{
    // The native window exists from construction on; the callback still waits for the event loop.
    QTimer::singleShot(0, this, std::move(callback));
}

void X11WindowFacility::setContent(QWidget* content)
{
    if (widget_) {
        widget_->setContent(content);
    } else {
        delete content;
    }
}

void X11WindowFacility::setBounds(const QRectF& bounds)
{
    if (!widget_) {
        return;
    }
    const ScreenLayout layout = currentScreenLayout();
    const QRect native = wireToNative(bounds, layout.primaryTopLeft(), layout.devicePixelRatio);
    const QRect logical = nativeToQtLogical(native, layout.frames(), layout.devicePixelRatio);
    // Equal minimum and maximum sizes: window managers offer no resize and no maximise.
    widget_->setFixedSize(logical.size());
    widget_->setGeometry(logical);
    boundsKeeper_->setTarget(native);
    // A new size can change the device pixel ratio the shape was scaled with.
    applyInputRegion();
}

QRectF X11WindowFacility::bounds() const
{
    const ScreenLayout layout = currentScreenLayout();
    return nativeToWire(nativeGeometry(), layout.primaryTopLeft(), layout.devicePixelRatio);
}

void X11WindowFacility::setAlwaysOnTop(bool onTop)
{
    Q_UNUSED(onTop);
    // Whatever level is asked for, nothing may cover the drawing.
    if (widget_) {
        x11::changeWmStates(display_, nativeWindow(), widget_->isVisible(), { WmState::KeepAbove }, true);
    }
}

bool X11WindowFacility::isAlwaysOnTop() const
{
    return true;
}

void X11WindowFacility::setVisibleOnAllWorkspaces(bool visible)
{
    onAllWorkspaces_ = visible;
    if (widget_) {
        x11::setOnAllDesktops(display_, nativeWindow(), widget_->isVisible(), visible);
    }
}

bool X11WindowFacility::isVisibleOnAllWorkspaces() const
{
    return onAllWorkspaces_;
}

void X11WindowFacility::setSkipTaskbar(bool skip)
{
    skipTaskbar_ = skip;
    if (widget_) {
        x11::changeWmStates(display_, nativeWindow(), widget_->isVisible(),
            { WmState::SkipTaskbar, WmState::SkipPager }, skip);
    }
}

void X11WindowFacility::setBackgroundColor(const QColor& color)
{
    if (widget_) {
        widget_->setBackgroundColor(color);
    }
}

void X11WindowFacility::show()
{
    if (!widget_ || widget_->isVisible()) {
        return;
    }
    // The window manager drops the hints when a window is withdrawn.
    applyHintsBeforeMapping();
    widget_->show();
}

void X11WindowFacility::hide()
{
    if (widget_) {
        widget_->hide();
    }
}

bool X11WindowFacility::isVisible() const
{
    return widget_ && widget_->isVisible();
}

void X11WindowFacility::focus()
{
    if (widget_) {
        widget_->raise();
        widget_->activateWindow();
        // Focus is asked for on the user's behalf (a second launch, the tray icon); Qt's request
        // counts as the application's own, which window managers may refuse as focus stealing.
        x11::requestActivation(display_, nativeWindow());
        sinceFocusRequest_.start();
        blurWhenFocused_ = false;
    }
}

void X11WindowFacility::blur()
{
    if (isFocused()) {
        handFocusBelow();
        return;
    }
    // A focus we asked for and have not been given yet: on a fast window manager it would have
    // arrived before this blur, so it is handed on as soon as it does.
    blurWhenFocused_ = sinceFocusRequest_.isValid() && sinceFocusRequest_.elapsed() < focusAnswerMs;
}

void X11WindowFacility::handFocusBelow()
{
    // Hand the keyboard to the window the user sees below the overlay; focusing the root would only
    // make the window manager give it straight back to the overlay.
    const x11::XWindow below = x11::topmostFocusableWindowExcept(display_, nativeWindow());
    if (below != None) {
        x11::requestActivation(display_, below);
    } else {
        XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
        XFlush(display_);
    }
}

bool X11WindowFacility::isFocused() const
{
    return widget_ && widget_->isActiveWindow();
}

void X11WindowFacility::close()
{
    if (widget_) {
        widget_->close();
    }
}

void X11WindowFacility::setPreventClose(bool prevent)
{
    if (widget_) {
        widget_->setPreventClose(prevent);
    }
}

void X11WindowFacility::destroy()
{
    if (widget_) {
        widget_->hide();
        // Destroy may be asked for from inside one of the window's own event handlers.
        widget_->deleteLater();
        widget_.clear();
    }
}

void X11WindowFacility::addListener(WindowEventListener* listener)
{
    if (!listeners_.contains(listener)) {
        listeners_.append(listener);
    }
}

void X11WindowFacility::removeListener(WindowEventListener* listener)
{
    listeners_.removeAll(listener);
}

void X11WindowFacility::setInputRegion(const InputRegion& region)
{
    inputRegion_ = region;
    applyInputRegion();
}

InputRegion X11WindowFacility::inputRegion() const
{
    return inputRegion_;
}

} // namespace pennoxa
