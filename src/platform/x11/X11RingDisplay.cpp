#include "platform/x11/X11RingDisplay.h"

#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <utility>

namespace pennoxa {

X11RingDisplay::X11RingDisplay(Display* display, std::function<Window()> overlay)
    : display_(display)
    , overlay_(std::move(overlay))
{
    if (display_ == nullptr) {
        return;
    }
    XVisualInfo info;
    if (XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &info) == 0) {
        return;
    }
    visual_ = info.visual;
    colormap_ = XCreateColormap(display_, DefaultRootWindow(display_), info.visual, AllocNone);
    createWindow();
}

X11RingDisplay::~X11RingDisplay()
{
    if (display_ == nullptr) {
        return;
    }
    clearFrames();
    if (window_ != None) {
        XFreeGC(display_, static_cast<GC>(gc_));
        XDestroyWindow(display_, window_);
    }
    if (colormap_ != 0) {
        XFreeColormap(display_, colormap_);
    }
    XFlush(display_);
}

void X11RingDisplay::createWindow()
{
    // One pixel until the first frames give it its size.
    const QSize size(1, 1);
    XSetWindowAttributes attributes {};
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    // The window manager leaves it alone: no frame, no focus, no place in task bars.
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(size.width()),
        static_cast<unsigned>(size.height()), 0, 32, InputOutput, static_cast<Visual*>(visual_),
        CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
    // Clicks go to whatever is under the ring, never to the ring.
    int eventBase = 0;
    int errorBase = 0;
    if (XShapeQueryExtension(display_, &eventBase, &errorBase)) {
        XShapeCombineRectangles(display_, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    XGCValues values {};
    values.graphics_exposures = False; // no NoExpose event back for every frame
    gc_ = XCreateGC(display_, window_, GCGraphicsExposures, &values);
    size_ = size;
}

void X11RingDisplay::clearFrames()
{
    for (const Pixmap pixmap : pixmaps_) {
        XFreePixmap(display_, pixmap);
    }
    pixmaps_.clear();
}

void X11RingDisplay::setFrames(const std::vector<QImage>& frames)
{
    if (window_ == None || frames.empty()) {
        return;
    }
    const QSize size = frames.front().size();
    if (size != size_) {
        XResizeWindow(
            display_, window_, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
        size_ = size;
    }
    clearFrames();
    for (const QImage& frame : frames) {
        // A frame of another size is cut or padded with transparency, never read beyond its end.
        const QImage argb
            = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(QRect(QPoint(), size));
        const Pixmap pixmap = XCreatePixmap(
            display_, window_, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()), 32);
        XImage* image = XCreateImage(display_, static_cast<Visual*>(visual_), 32, ZPixmap, 0,
            const_cast<char*>(reinterpret_cast<const char*>(argb.constBits())),
            static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()), 32,
            static_cast<int>(argb.bytesPerLine()));
        // The pixels are native 32-bit words; Xlib swaps them if the server wants the other order.
        image->byte_order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
        XPutImage(display_, pixmap, static_cast<GC>(gc_), image, 0, 0, 0, 0,
            static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
        image->data = nullptr; // the picture's own memory
        XDestroyImage(image);
        pixmaps_.push_back(pixmap);
    }
    XFlush(display_);
}

Window X11RingDisplay::overlayTopLevel() const
{
    // The window manager may have put the overlay into a frame of its own: stacking needs the
    // root's child that holds it.
    Window window = overlay_ ? overlay_() : None;
    while (window != None) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) {
            return None;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == None) {
            return window;
        }
        window = parent;
    }
    return None;
}

void X11RingDisplay::show(int frame, QPoint topLeft)
{
    if (window_ == None || frame < 0 || static_cast<size_t>(frame) >= pixmaps_.size()) {
        return;
    }
    if (!mapped_) {
        below_ = overlayTopLevel();
        overlayOrigin_ = {};
        const Window overlay = overlay_ ? overlay_() : None;
        Window child = None;
        int x = 0;
        int y = 0;
        if (overlay != None
            && XTranslateCoordinates(display_, overlay, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
            overlayOrigin_ = { x, y };
        }
    }
    XWindowChanges changes {};
    changes.x = overlayOrigin_.x() + topLeft.x();
    changes.y = overlayOrigin_.y() + topLeft.y();
    unsigned mask = CWX | CWY;
    if (below_ != None) {
        changes.sibling = below_;
        changes.stack_mode = Below;
        mask |= CWSibling | CWStackMode;
    }
    XConfigureWindow(display_, window_, mask, &changes);
    if (!mapped_) {
        XMapWindow(display_, window_);
        mapped_ = true;
    }
    XCopyArea(display_, pixmaps_[static_cast<size_t>(frame)], window_, static_cast<GC>(gc_), 0, 0,
        static_cast<unsigned>(size_.width()), static_cast<unsigned>(size_.height()), 0, 0);
    XFlush(display_);
}

void X11RingDisplay::hide()
{
    if (window_ == None || !mapped_) {
        return;
    }
    XUnmapWindow(display_, window_);
    mapped_ = false;
    XFlush(display_);
}

} // namespace pennoxa
