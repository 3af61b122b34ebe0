#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace pennoxa {

// How one picture of the screens ended.
struct ScreenPicture {
    // In device pixels; null when there is none.
    QImage image;
    // Why there is none, for the user's message and the log.
    QString error;
    // The user dismissed the desktop's own screenshot dialog: nothing failed.
    bool cancelled = false;
};

// The picture the display shows of the screens under the overlay. The user's screenshots are
// made from it: the annotations are drawn on top by the library, so the toolbar and the other
// controls never reach the picture.
class ScreenCaptureFacility {
public:
    using Answer = std::function<void(const ScreenPicture&)>;

    virtual ~ScreenCaptureFacility() = default;

    // What the screens show inside the overlay's frame, the overlay's own pixels left out. The
    // answer comes once, on the UI loop, possibly before the call returns: a desktop may take a
    // second to answer.
    virtual void captureScreens(Answer done) = 0;
};

} // namespace pennoxa
