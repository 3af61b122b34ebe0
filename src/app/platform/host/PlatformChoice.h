#pragma once

#include <QString>

#include <optional>

namespace pennoxa {

enum class HostPlatform { X11, Wayland };

// Which desktop backend the program starts with, or why it cannot start.
struct PlatformChoice {
    HostPlatform platform = HostPlatform::X11;
    // One sentence for the user when the request cannot be understood; the program then stops.
    QString error;
};

// The environment variable that names the platform when the command line does not.
inline constexpr const char* platformVariable = "PENNOXA_PLATFORM";

// Decides from "--platform NAME" or "--platform=NAME" on the command line, else from the value of
// PENNOXA_PLATFORM, else from the session. The option is taken out of argv: Qt would read it as
// its own -platform option and look for a plugin of that name.
PlatformChoice choosePlatform(int& argc, char** argv, const std::optional<QString>& variable);

} // namespace pennoxa
