#include "platform/wayland/WaylandHostSources.h"

#include "platform/WindowFacility.h"

#include <QFuture>

namespace pennoxa::wayland {

WaylandOverlayCaptureTarget::WaylandOverlayCaptureTarget(const WindowFacility& window)
    : window_(window)
{
}

bool WaylandOverlayCaptureTarget::windowExists() const
{
    return !window_.bounds().isEmpty();
}

void WaylandOverlayCaptureTarget::setExcludedFromCapture(bool excluded)
{
    // Nothing is captured yet, so there is nothing to leave the overlay out of.
    Q_UNUSED(excluded);
}

std::optional<QImage> WaylandOverlayCaptureTarget::captureWindowArea()
{
    return std::nullopt;
}

QFuture<QImage> WaylandOverlayCaptureTarget::captureWindowAreaInBackground()
{
    return QtFuture::makeReadyFuture(QImage());
}

} // namespace pennoxa::wayland
