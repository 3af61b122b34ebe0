#pragma once

#include "models/DrawingState.h"
#include "platform/DesktopCaptureSource.h"

#include <QCoreApplication>
#include <QImage>

#include <functional>
#include <initializer_list>
#include <stdexcept>

// Time that only moves when a test moves it.
struct FakeClock {
    qint64 now = 1'700'000'000'000;
    pennoxa::Clock clock()
    {
        return [this] { return now; };
    }
};

// Draws one stroke with the current tool through the pointer operations the canvas uses.
inline void drawStroke(pennoxa::DrawingState& state, std::initializer_list<QPointF> points)
{
    auto it = points.begin();
    state.startStroke(*it);
    for (++it; it != points.end(); ++it) {
        state.addPointToStroke(*it);
    }
    state.endStroke();
}

// Runs what was posted to the event loop: queued events and deferred captures.
inline void runPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A desktop that answers with a prepared picture and counts how often it was asked.
class FakeCaptureSource : public pennoxa::DesktopCaptureSource {
public:
    QImage image = makeImage(Qt::blue);
    bool fail = false;
    int imageRequests = 0;
    std::function<void()> duringCapture;

    static QImage makeImage(Qt::GlobalColor color)
    {
        QImage picture(8, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(color);
        return picture;
    }

    QImage captureDesktopImage() override
    {
        ++imageRequests;
        if (duringCapture) {
            duringCapture();
        }
        if (fail) {
            throw std::runtime_error("no X server");
        }
        return image;
    }

    std::optional<QString> captureDesktopToFile(const QString&) override { return std::nullopt; }
};
