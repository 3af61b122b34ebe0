#pragma once

#include "platform/ScreenCaptureFacility.h"

namespace pennoxa {

class OverlayCaptureTarget;

// The screens below the overlay, read from the X server while the overlay is kept out of the
// picture for the moment of the capture.
class X11ScreenCapture final : public ScreenCaptureFacility {
public:
    explicit X11ScreenCapture(OverlayCaptureTarget& target);

    // The X server answers at once.
    void captureScreens(Answer done) override;

private:
    OverlayCaptureTarget& target_;
};

} // namespace pennoxa
