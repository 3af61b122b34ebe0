#pragma once

#include "platform/DisplayInfoFacility.h"
#include "platform/QtDisplayInfo.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace pennoxa {

class ChannelRegistry;

// Where the displays lie in program coordinates (logical pixels, origin at the primary display's
// top-left) and the rectangle that covers them all. Asks the host's screen channel and falls back
// to the display-information facility when the host gives no usable answer. Keeps no state of its
// own: every question asks again.
class MultiMonitorService {
public:
    // A null facility stands for Qt's screens.
    explicit MultiMonitorService(
        const ChannelRegistry& channels, const DisplayInfoFacility* displayInfo = nullptr);

    QRectF getTotalBounds() const;
    QPointF getTotalOffset() const;
    QSizeF getTotalSize() const;
    QList<QRectF> getAllDisplayBounds() const;
    QList<DisplayInfo> getAllDisplays() const;
    DisplayInfo getPrimaryDisplay() const;

private:
    QList<QRectF> hostFrames() const;
    QRectF getFullScreenBoundsMacOS() const;
    QRectF getVisibleBounds() const;
    const DisplayInfoFacility& facility() const;

    const ChannelRegistry& channels_;
    const DisplayInfoFacility* displayInfo_;
    QtDisplayInfo qtDisplays_;
};

} // namespace pennoxa
