#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace pennoxa {

class HotkeyFacility;
class PointerFeedFacility;
class RingDisplayFacility;
class ScreenCaptureFacility;
class WindowFacility;

// The desktop facilities a host hands to the library. Each member is an abstract interface from
// this folder; the X11 host fills them with its own implementations, tests with fakes. The host
// keeps them alive until runApp returns.
struct Facilities {
    WindowFacility* window = nullptr;
    HotkeyFacility* hotkeys = nullptr;
    // Without it the user's screenshots report that capture is unavailable.
    ScreenCaptureFacility* screenCapture = nullptr;
    // Without it the canvas paints the cursor ring itself, through the overlay's repaints.
    RingDisplayFacility* ringDisplay = nullptr;
    // Without it the mouse's moves over the canvas come through the toolkit's input path.
    PointerFeedFacility* pointerFeed = nullptr;
    // Where a picture of the desktop comes from when the capture channel has none; empty: the
    // toolkit's grab of the screens. A host whose toolkit sees only black sets one answering none.
    std::function<QImage()> fallbackDesktopGrab;
    // The deployment's crash-report endpoint (a Sentry DSN); empty: no report ever leaves.
    QString crashReportEndpoint;
};

} // namespace pennoxa
