/*
 * Answers the display queries from Qt's current screen layout, re-read on every call. Each
 * screen's native frame and available area are converted into wire coordinates relative to the
 * primary's top-left. Every display gets the desktop's single device pixel ratio as its scale
 * factor.
 */
#include "platform/QtDisplayInfo.h"

#include "platform/DisplayGeometry.h"
#include "platform/QtScreens.h"

#include <stdexcept>

namespace pennoxa {

namespace {

DisplayInfo toDisplayInfo(const ScreenLayout& layout, qsizetype index)
{
    const ScreenLayout::Screen& screen = layout.screens.at(index);
    const QPoint origin = layout.primaryTopLeft();
    const QRectF frame = nativeToWire(screen.frame, origin, layout.devicePixelRatio);
    const QRectF available = nativeToWire(screen.available, origin, layout.devicePixelRatio);
    // The screen name serves as both id and name, and the visible position is always filled in
    // here.
    return { screen.name, screen.name, frame.size(), available.topLeft(), available.size(),
        layout.devicePixelRatio };
}

} // namespace

QList<DisplayInfo> QtDisplayInfo::allDisplays() const
{
    const ScreenLayout layout = currentScreenLayout();
    QList<DisplayInfo> displays;
    for (qsizetype i = 0; i < layout.screens.size(); ++i) {
        displays.append(toDisplayInfo(layout, i));
    }
    return displays;
}

DisplayInfo QtDisplayInfo::primaryDisplay() const
{
    const ScreenLayout layout = currentScreenLayout();
    // A negative index means Qt named no primary screen among its screens, so the interface's
    // error is raised.
    if (layout.primaryIndex < 0) {
        throw std::runtime_error("no display is connected");
    }
    return toDisplayInfo(layout, layout.primaryIndex);
}

} // namespace pennoxa
