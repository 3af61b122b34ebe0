/*
 * Answers the launch-at-startup channel from the autostart entry: launchAtStartupIsEnabled returns
 * the entry's state, and launchAtStartupSetEnabled takes a boolean from the argument and enables
 * or disables the entry, turning a failure into an error reply.
 */
#include "platform/host/LaunchAtStartupChannel.h"

#include "platform/host/AutostartEntry.h"

#include <QVariantMap>

#include <optional>

namespace pennoxa {

namespace {

// Takes setEnabledValue from a map or hash argument; any other argument, a missing key or a value
// that is not a real boolean, such as the string "true", gives none.
std::optional<bool> enabledValue(const QVariant& argument)
{
    QVariant value;
    if (argument.typeId() == QMetaType::QVariantMap) {
        value = argument.toMap().value(QStringLiteral("setEnabledValue"));
    } else if (argument.typeId() == QMetaType::QVariantHash) {
        value = argument.toHash().value(QStringLiteral("setEnabledValue"));
    }
    if (value.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return value.toBool();
}

} // namespace

LaunchAtStartupChannel::LaunchAtStartupChannel(const AutostartEntry& entry)
    : entry_(entry)
{
}

ChannelReply LaunchAtStartupChannel::handle(const QString& method, const QVariant& argument)
{
    if (method == QLatin1String("launchAtStartupIsEnabled")) {
        return ChannelReply::success(entry_.isEnabled());
    }
    if (method != QLatin1String("launchAtStartupSetEnabled")) {
        return ChannelReply::notImplemented();
    }
    const std::optional<bool> enable = enabledValue(argument);
    if (!enable) {
        return ChannelReply::error(
            QStringLiteral("INVALID_ARGUMENTS"), QStringLiteral("Missing setEnabledValue argument"));
    }
    // The error names the direction and the entry's reason, e.g. "Failed to enable launch at
    // startup: cannot create the folder …".
    const std::optional<QString> failure = *enable ? entry_.enable() : entry_.disable();
    if (failure) {
        return ChannelReply::error(channels::launchAtStartupFailed,
            QStringLiteral("Failed to %1 launch at startup: %2")
                .arg(*enable ? QStringLiteral("enable") : QStringLiteral("disable"), *failure));
    }
    return ChannelReply::success();
}

} // namespace pennoxa
