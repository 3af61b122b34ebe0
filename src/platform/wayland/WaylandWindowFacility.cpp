#include "platform/wayland/WaylandWindowFacility.h"

#include "platform/Log.h"
#include "platform/host/OverlayWidget.h"
#include "platform/wayland/LayerSurface.h"
#include "platform/wayland/SurfaceInputRects.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace pennoxa::wayland {

WaylandWindowFacility::WaylandWindowFacility(WaylandGlobals& globals)
    : widget_(new OverlayWidget)
{
    // Without a role of Qt's own, the surface can take the layer role (see docs/wayland-overlay.md).
    widget_->setWindowFlag(Qt::BypassWindowManagerHint);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        widget_->setGeometry(screen->geometry());
    }
    widget_->winId();
    widget_->windowHandle()->setScreen(screen);
    layer_ = std::make_unique<LayerSurface>(globals, widget_->windowHandle(), screen);
    connect(layer_.get(), &LayerSurface::resized, this, [this](QSize size) {
        if (widget_) {
            widget_->resize(size);
            applyInputRegion();
        }
    });
    connect(layer_.get(), &LayerSurface::closed, this,
        [] { logLine(QStringLiteral("The compositor took the overlay surface away.")); });
    connect(widget_, &OverlayWidget::focused, this,
        [this] { listeners_.notify(&WindowEventListener::onWindowFocus); });
    connect(widget_, &OverlayWidget::blurred, this,
        [this] { listeners_.notify(&WindowEventListener::onWindowBlur); });
    connect(widget_, &OverlayWidget::closeRequested, this,
        [this] { listeners_.notify(&WindowEventListener::onWindowClose); });
    connect(widget_, &OverlayWidget::restored, this,
        [this] { listeners_.notify(&WindowEventListener::onWindowRestore); });
}

WaylandWindowFacility::~WaylandWindowFacility()
{
    layer_.reset();
    delete widget_.data();
}

void WaylandWindowFacility::applyInputRegion()
{
    if (widget_) {
        layer_->setInputRects(surfaceInputRects(inputRegion_, QRect(QPoint(0, 0), widget_->size())));
    }
}

void WaylandWindowFacility::waitUntilReadyToShow(std::function<void()> callback)
{
    QTimer::singleShot(0, this, std::move(callback));
}

void WaylandWindowFacility::setContent(QWidget* content)
{
    if (widget_) {
        widget_->setContent(content);
    } else {
        delete content;
    }
}

void WaylandWindowFacility::setBounds(const QRectF& bounds)
{
    Q_UNUSED(bounds);
}

QRectF WaylandWindowFacility::bounds() const
{
    // The surface lies on the primary output, whose top-left is the origin.
    return widget_ ? QRectF(QPointF(0, 0), QSizeF(widget_->size())) : QRectF();
}

void WaylandWindowFacility::setAlwaysOnTop(bool onTop)
{
    Q_UNUSED(onTop);
}

bool WaylandWindowFacility::isAlwaysOnTop() const
{
    return true;
}

void WaylandWindowFacility::setVisibleOnAllWorkspaces(bool visible)
{
    Q_UNUSED(visible);
}

bool WaylandWindowFacility::isVisibleOnAllWorkspaces() const
{
    return true;
}

void WaylandWindowFacility::setSkipTaskbar(bool skip)
{
    Q_UNUSED(skip);
}

void WaylandWindowFacility::setBackgroundColor(const QColor& color)
{
    if (widget_) {
        widget_->setBackgroundColor(color);
    }
}

void WaylandWindowFacility::show()
{
    if (!widget_ || widget_->isVisible()) {
        return;
    }
    widget_->show();
    // Qt made the surface just now and paints it from the event loop, after the role is given.
    if (!layer_->attach()) {
        logLine(QStringLiteral("The overlay surface could not be placed on the overlay layer."));
    }
}

void WaylandWindowFacility::hide()
{
    if (widget_) {
        // Qt destroys the surface on hide; the role goes first.
        layer_->detach();
        widget_->hide();
    }
}

bool WaylandWindowFacility::isVisible() const
{
    return widget_ && widget_->isVisible();
}

void WaylandWindowFacility::focus()
{
    // The compositor hands the keyboard to a layer surface only while it asks for it.
    layer_->setKeyboard(LayerSurface::Keyboard::OnDemand);
    if (widget_) {
        widget_->activateWindow();
    }
}

void WaylandWindowFacility::blur()
{
    // Giving up the keyboard returns it to the window the user worked in.
    layer_->setKeyboard(LayerSurface::Keyboard::None);
}

bool WaylandWindowFacility::isFocused() const
{
    return widget_ && widget_->isActiveWindow();
}

void WaylandWindowFacility::close()
{
    if (widget_) {
        widget_->close();
    }
}

void WaylandWindowFacility::setPreventClose(bool prevent)
{
    if (widget_) {
        widget_->setPreventClose(prevent);
    }
}

void WaylandWindowFacility::destroy()
{
    if (widget_) {
        layer_->detach();
        widget_->hide();
        // Destroy may be asked for from inside one of the window's own event handlers.
        widget_->deleteLater();
        widget_.clear();
    }
}

void WaylandWindowFacility::addListener(WindowEventListener* listener)
{
    listeners_.add(listener);
}

void WaylandWindowFacility::removeListener(WindowEventListener* listener)
{
    listeners_.remove(listener);
}

void WaylandWindowFacility::setInputRegion(const InputRegion& region)
{
    inputRegion_ = region;
    applyInputRegion();
}

InputRegion WaylandWindowFacility::inputRegion() const
{
    return inputRegion_;
}

} // namespace pennoxa::wayland
