#pragma once

#include "services/ScreenshotService.h"

#include <QImage>

#include <functional>
#include <optional>

namespace pennoxa::testing {

// A screen of four coloured quarters, so any crop shows where it came from.
inline QImage quarteredScreen(QSize size = { 40, 20 })
{
    QImage image(size, QImage::Format_RGB32);
    const int halfX = size.width() / 2;
    const int halfY = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb colour = y < halfY ? (x < halfX ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                          : (x < halfX ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

// Answers grabs with a prepared screen and keeps the region request for the test to answer.
class FakeUserCapture final : public UserCaptureSource {
public:
    QImage screen = quarteredScreen();
    bool available = true;
    QString failure;
    // The desktop's own dialog is dismissed; failure then says how.
    bool desktopCancels = false;
    bool holdGrabs = false;
    std::function<void()> pendingGrab;
    int grabs = 0;
    std::function<void(std::optional<QRect>)> pendingRegion;
    QImage frozen;

    bool canCapture() const override { return available; }
    void grabScreen(std::function<void(const ScreenPicture&)> done) override
    {
        ++grabs;
        ScreenPicture picture { failure.isEmpty() && !desktopCancels ? screen : QImage(), failure,
            desktopCancels };
        if (holdGrabs) {
            pendingGrab = [picture, done = std::move(done)] { done(picture); };
            return;
        }
        done(picture);
    }
    // Answers a grab held back by holdGrabs, as a desktop that takes its time does.
    void answerGrab()
    {
        auto answer = std::move(pendingGrab);
        pendingGrab = {};
        answer();
    }
    void selectRegion(const QImage& picture, std::function<void(std::optional<QRect>)> done) override
    {
        frozen = picture;
        pendingRegion = std::move(done);
    }
    void answerRegion(std::optional<QRect> rect)
    {
        auto done = std::move(pendingRegion);
        pendingRegion = {};
        done(rect);
    }
};

} // namespace pennoxa::testing
