#pragma once

#include "platform/DisplayInfoFacility.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace pennoxa {

// Where the displays lie in program coordinates (logical pixels, origin at the primary display's
// top-left) and the rectangle that covers them all. Asks the host's screen channel and falls back
// to the display-information facility when the host gives no usable answer. Keeps no state.
class MultiMonitorService {
public:
    MultiMonitorService() = delete;

    static QRectF getTotalBounds();
    static QPointF getTotalOffset();
    static QSizeF getTotalSize();
    static QList<QRectF> getAllDisplayBounds();
    static QList<DisplayInfo> getAllDisplays();
    static DisplayInfo getPrimaryDisplay();

    // The facility the fallback asks; null restores the one backed by Qt's screens.
    static void setDisplayInfoFacility(const DisplayInfoFacility* facility);

private:
    static QRectF getFullScreenBoundsMacOS();
    static QRectF getVisibleBounds();
};

} // namespace pennoxa
