/*
 * Reads Qt's screens into a native-pixel layout. Each screen's logical geometry is turned back
 * into device pixels by keeping its top-left and scaling only its size. The layout records which
 * entry is the primary and takes the primary's device pixel ratio for the whole desktop.
 */
#include "platform/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace pennoxa {

namespace {

// Qt keeps a screen's native top-left and divides only the size by the device pixel ratio.
QRect toNative(const QRect& logical, qreal devicePixelRatio)
{
    // For example, logical (1920,0 1920x1080) at ratio 2 becomes native (1920,0 3840x2160).
    return { logical.topLeft(), (QSizeF(logical.size()) * devicePixelRatio).toSize() };
}

} // namespace

QPoint ScreenLayout::primaryTopLeft() const
{
    // With no valid primary index, the origin falls back to (0,0).
    return primaryIndex >= 0 && primaryIndex < screens.size() ? screens.at(primaryIndex).frame.topLeft()
                                                              : QPoint();
}

QList<QRect> ScreenLayout::frames() const
{
    QList<QRect> result;
    result.reserve(screens.size());
    for (const Screen& screen : screens) {
        result.append(screen.frame);
    }
    return result;
}

QRect nativeFrame(const QScreen& screen)
{
    return toNative(screen.geometry(), screen.devicePixelRatio());
}

ScreenLayout currentScreenLayout()
{
    ScreenLayout layout;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        // Without a primary screen, the layout keeps its default ratio.
        layout.devicePixelRatio = primary->devicePixelRatio();
    }
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen == primary) {
            // The index is taken before the append, so it equals the position of the entry added
            // next.
            layout.primaryIndex = layout.screens.size();
        }
        layout.screens.append({ screen->name(), nativeFrame(*screen),
            toNative(screen->availableGeometry(), screen->devicePixelRatio()) });
    }
    return layout;
}

} // namespace pennoxa
