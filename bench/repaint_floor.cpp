// What any Qt widgets program pays in the session for the cursor ring's visible work, and nothing
// else: a translucent window over the whole desktop that repaints the ring's 82 x 82 area around
// the pointer on every move (through the overlay's frame gate) and, at rest, FPS times a second.
// The pointer-path bench measures it beside pennoxa; what is left above it is pennoxa's own.
// With "xwindow" the ring is not painted through Qt at all: its frames are pictures kept in the X
// server and shown in a small window of its own just below the translucent one, which moves with
// the pointer. That is what the ring would cost without the toolkit's repaint.
#include "widgets/FrameGate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int side = 82;
constexpr int phases = 20;

// A 32-bit window that shows one of its frames, each a pixmap in the server: a frame costs one
// copy request and no reply.
class XRingWindow {
public:
    XRingWindow(Display* display, const std::vector<QImage>& frames)
        : display_(display)
    {
        const int screen = DefaultScreen(display);
        XVisualInfo info;
        if (XMatchVisualInfo(display, screen, 32, TrueColor, &info) == 0) {
            std::fprintf(stderr, "no 32-bit visual\n");
            std::exit(1);
        }
        XSetWindowAttributes attributes;
        std::memset(&attributes, 0, sizeof attributes);
        attributes.colormap = XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
        attributes.override_redirect = True;
        window_ = XCreateWindow(display, RootWindow(display, screen), 0, 0, side, side, 0, 32, InputOutput,
            info.visual, CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
        XGCValues values;
        values.graphics_exposures = False; // no NoExpose event back for every copy
        gc_ = XCreateGC(display, window_, GCGraphicsExposures, &values);
        for (const QImage& frame : frames) {
            const Pixmap pixmap = XCreatePixmap(display, window_, side, side, 32);
            XImage* image = XCreateImage(display, info.visual, 32, ZPixmap, 0,
                const_cast<char*>(reinterpret_cast<const char*>(frame.constBits())), side, side, 32,
                static_cast<int>(frame.bytesPerLine()));
            XPutImage(display, pixmap, gc_, image, 0, 0, 0, 0, side, side);
            image->data = nullptr;
            XDestroyImage(image);
            pixmaps_.push_back(pixmap);
        }
        XMapWindow(display, window_);
        XFlush(display);
    }

    void show(int frame)
    {
        XCopyArea(display_, pixmaps_[static_cast<size_t>(frame)], window_, gc_, 0, 0, side, side, 0, 0);
        XFlush(display_);
    }

    void move(QPoint topLeft)
    {
        XMoveWindow(display_, window_, topLeft.x(), topLeft.y());
        XFlush(display_);
    }

private:
    Display* display_;
    Window window_ = 0;
    GC gc_ = nullptr;
    std::vector<Pixmap> pixmaps_;
};

class FloorWindow final : public QWidget {
public:
    FloorWindow(int fps, bool xwindow)
        : ring_(side, side, QImage::Format_ARGB32_Premultiplied)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
        ring_.fill(Qt::transparent);
        QPainter painter(&ring_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(244, 67, 54), 2.5));
        painter.drawEllipse(QPointF(side / 2.0, side / 2.0), 16.0, 16.0);
        painter.end();
        if (xwindow) {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            std::vector<QImage> frames;
            for (int phase = 0; phase < phases; ++phase) {
                QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
                frame.fill(Qt::transparent);
                QPainter framePainter(&frame);
                framePainter.setOpacity(opacityAt(phase));
                framePainter.drawImage(0, 0, ring_);
                framePainter.end();
                frames.push_back(std::move(frame));
            }
            xring_ = std::make_unique<XRingWindow>(x11->display(), frames);
        }
        if (fps > 0) {
            connect(&pulse_, &QTimer::timeout, this, [this] {
                phase_ = (phase_ + 1) % phases;
                if (xring_) {
                    xring_->show(phase_);
                } else {
                    gate_.update(this, areaAt(pointer_));
                }
            });
            pulse_.start(1000 / fps);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (xring_) {
            return;
        }
        QPainter painter(this);
        painter.setOpacity(opacityAt(phase_));
        painter.drawImage(areaAt(pointer_).topLeft(), ring_);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (xring_) {
            pointer_ = event->position().toPoint();
            xring_->move(mapToGlobal(areaAt(pointer_).topLeft()));
            return;
        }
        QRegion dirty(areaAt(pointer_));
        pointer_ = event->position().toPoint();
        dirty += areaAt(pointer_);
        gate_.update(this, dirty);
    }

private:
    static double opacityAt(int phase) { return 0.6 * (1.0 - phase / static_cast<double>(phases)); }

    static QRect areaAt(QPoint centre)
    {
        return QRect(centre - QPoint(side / 2, side / 2), QSize(side, side));
    }

    QImage ring_;
    QPoint pointer_ { 1200, 300 };
    int phase_ = 0;
    pennoxa::FrameGate gate_;
    QTimer pulse_;
    std::unique_ptr<XRingWindow> xring_;
};

} // namespace

// repaint_floor FPS [xwindow]   (0: no pulse at rest)
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "xwindow") == 0)) {
        std::fprintf(stderr, "usage: repaint_floor FPS [xwindow]\n");
        return 2;
    }
    FloorWindow window(std::atoi(argv[1]), argc == 3);
    window.setWindowTitle(QStringLiteral("repaint-floor"));
    window.setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
    window.show();
    return application.exec();
}
