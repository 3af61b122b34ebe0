#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>

namespace pennoxa {

// A picture of the desktop through the compositor's screencopy protocol (wlroots compositors),
// over a Wayland connection of its own. It blocks its thread until the copies arrive, so it runs
// beside the UI.
class ScreencopyCapture {
public:
    struct Result {
        enum class Status { picture, unavailable, failed };
        Status status = Status::failed;
        // The area asked for, in logical pixels.
        QImage image;
        QString error;
    };

    // display: the compositor's socket name or path, as WAYLAND_DISPLAY holds it.
    explicit ScreencopyCapture(QString display);

    // area: logical pixels from the layout's top-left corner, as the X server counts them. With settleFrames
    // above zero, that many frames are copied and dropped first, so a surface hidden just before is gone from
    // the picture.
    Result capture(const QRect& area, int settleFrames, std::chrono::milliseconds timeout) const;

private:
    QString display_;
};

} // namespace pennoxa
