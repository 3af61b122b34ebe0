#include "WaylandSession.h"

#include <QtGlobal>

namespace pennoxa {

std::optional<QString> waylandCompositor()
{
    return waylandCompositor(
        qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE"));
}

std::optional<QString> waylandCompositor(const QString& waylandDisplay, const QString& sessionType)
{
    if (!waylandDisplay.isEmpty()) {
        return waylandDisplay;
    }
    // The compositor's default socket, as every Wayland client assumes it.
    if (sessionType == QLatin1String("wayland")) {
        return QStringLiteral("wayland-0");
    }
    return std::nullopt;
}

} // namespace pennoxa
