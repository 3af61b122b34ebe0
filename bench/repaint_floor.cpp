// What any Qt widgets program pays in the session for the cursor ring's visible work, and nothing
// else: a translucent window over the whole desktop that repaints the ring's 82 x 82 area around
// the pointer on every move (through the overlay's frame gate) and, at rest, FPS times a second.
// The pointer-path bench measures it beside pennoxa; what is left above it is pennoxa's own.
#include "widgets/FrameGate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int side = 82;

class FloorWindow final : public QWidget {
public:
    explicit FloorWindow(int fps)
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
        if (fps > 0) {
            connect(&pulse_, &QTimer::timeout, this, [this] {
                phase_ = (phase_ + 1) % 20;
                gate_.update(this, areaAt(pointer_));
            });
            pulse_.start(1000 / fps);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(0.6 * (1.0 - phase_ / 20.0));
        painter.drawImage(areaAt(pointer_).topLeft(), ring_);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        QRegion dirty(areaAt(pointer_));
        pointer_ = event->position().toPoint();
        dirty += areaAt(pointer_);
        gate_.update(this, dirty);
    }

private:
    static QRect areaAt(QPoint centre)
    {
        return QRect(centre - QPoint(side / 2, side / 2), QSize(side, side));
    }

    QImage ring_;
    QPoint pointer_ { 1200, 300 };
    int phase_ = 0;
    pennoxa::FrameGate gate_;
    QTimer pulse_;
};

} // namespace

// repaint_floor FPS   (0: no pulse at rest)
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: repaint_floor FPS\n");
        return 2;
    }
    FloorWindow window(std::atoi(argv[1]));
    window.setWindowTitle(QStringLiteral("repaint-floor"));
    window.setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
    window.show();
    return application.exec();
}
