/*
 * Picks the host backend by scanning argv for --platform and removing each occurrence in place,
 * then falling back to the environment variable and finally to X11. The last value on the command
 * line wins; a name other than x11 or wayland gives an error naming where it came from.
 */
#include "platform/host/PlatformChoice.h"

#include <cstring>

namespace pennoxa {

namespace {

constexpr const char* option = "--platform";

PlatformChoice named(const QString& name, const QString& source)
{
    PlatformChoice choice;
    if (name == QLatin1String("x11")) {
        choice.platform = HostPlatform::X11;
    } else if (name == QLatin1String("wayland")) {
        choice.platform = HostPlatform::Wayland;
    } else {
        choice.error = QStringLiteral("Unknown platform \"%1\" in %2: use x11 or wayland.").arg(name, source);
    }
    return choice;
}

void removeArguments(int& argc, char** argv, int first, int count)
{
    // Shifts the later pointers, the terminating argv[argc] included, left by count: with argc 4,
    // first 1 and count 2, argv[3] and argv[4] move to slots 1 and 2 and argc becomes 2.
    for (int i = first; i + count <= argc; ++i) {
        argv[i] = argv[i + count];
    }
    argc -= count;
}

} // namespace

PlatformChoice choosePlatform(int& argc, char** argv, const std::optional<QString>& variable)
{
    std::optional<QString> fromCommandLine;
    bool missingValue = false;
    const std::size_t optionLength = std::strlen(option);
    for (int i = 1; i < argc;) {
        const char* argument = argv[i];
        if (std::strcmp(argument, option) == 0) {
            // A trailing --platform without a value is dropped, and it is an error only when no
            // other occurrence gave a value.
            if (i + 1 < argc) {
                fromCommandLine = QString::fromLocal8Bit(argv[i + 1]);
                removeArguments(argc, argv, i, 2);
            } else {
                missingValue = true;
                removeArguments(argc, argv, i, 1);
            }
        } else if (std::strncmp(argument, option, optionLength) == 0 && argument[optionLength] == '=') {
            fromCommandLine = QString::fromLocal8Bit(argument + optionLength + 1);
            removeArguments(argc, argv, i, 1);
        } else {
            // i advances only past kept arguments, since a removal moves the next one into slot i.
            ++i;
        }
    }
    if (missingValue && !fromCommandLine) {
        PlatformChoice choice;
        choice.error = QStringLiteral("--platform needs a value: x11 or wayland.");
        return choice;
    }
    if (fromCommandLine) {
        return named(*fromCommandLine, QStringLiteral("--platform"));
    }
    // An empty variable counts as unset.
    if (variable && !variable->isEmpty()) {
        return named(*variable, QString::fromLatin1(platformVariable));
    }
    // A Wayland session runs the X11 backend through XWayland until the native overlay covers
    // every output; --platform wayland tries it.
    return {};
}

} // namespace pennoxa
