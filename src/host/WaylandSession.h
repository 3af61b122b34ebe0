#pragma once

#include <QString>

#include <optional>

namespace pennoxa {

// The Wayland compositor the session runs on, as a socket name or path; none in an X11 session.
// Read from the environment as the desktop's login set it up.
std::optional<QString> waylandCompositor();
std::optional<QString> waylandCompositor(const QString& waylandDisplay, const QString& sessionType);

} // namespace pennoxa
