#pragma once

#include <QImage>
#include <QString>

namespace pennoxa {

// The picture the X server shows of the screens under the overlay. The user's screenshots are
// made from it: the annotations are drawn on top by the library, so the toolbar and the other
// controls never reach the picture.
class ScreenCaptureFacility {
public:
    virtual ~ScreenCaptureFacility() = default;

    // What the screens show inside the overlay's frame, in device pixels, the overlay's own
    // pixels left out. A null image when the display refuses; error then says why.
    virtual QImage captureScreens(QString* error) = 0;
};

} // namespace pennoxa
