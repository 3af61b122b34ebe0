/*
 * Queries and sets launch-at-startup through the launchAtStartup channel of a ChannelRegistry,
 * turning every unusable answer into a thrown LaunchAtStartupError. Each call goes through invoke,
 * which answers not-implemented when no registry was given, and then through requireAnswered,
 * which rejects error and not-implemented replies. isEnabled also demands a boolean value.
 */
#include "services/LaunchAtStartup.h"

#include "platform/ChannelRegistry.h"

#include <QVariantMap>

namespace pennoxa {

namespace {

const QString isEnabledMethod = QStringLiteral("launchAtStartupIsEnabled");
const QString setEnabledMethod = QStringLiteral("launchAtStartupSetEnabled");

[[noreturn]] void fail(const QString& text)
{
    throw LaunchAtStartupError(text.toStdString());
}

void requireAnswered(const ChannelReply& reply, const QString& method)
{
    if (reply.isError()) {
        // The error text is the code alone, or "code: message" when a message came with it.
        fail(reply.message.isEmpty() ? reply.code : reply.code + QStringLiteral(": ") + reply.message);
    }
    if (reply.isNotImplemented()) {
        fail(method + QStringLiteral(" is not implemented on ") + channels::launchAtStartup);
    }
}

} // namespace

LaunchAtStartup::LaunchAtStartup(const ChannelRegistry* registry)
    : registry_(registry)
{
}

ChannelReply LaunchAtStartup::invoke(const QString& method, const QVariant& argument) const
{
    // A null registry behaves like a platform without the channel, so both methods throw the
    // not-implemented error.
    return registry_ != nullptr ? registry_->invoke(channels::launchAtStartup, method, argument)
                                : ChannelReply::notImplemented();
}

bool LaunchAtStartup::isEnabled() const
{
    const ChannelReply reply = invoke(isEnabledMethod);
    requireAnswered(reply, isEnabledMethod);
    // A strict type check: an integer or string answer is refused, not converted.
    if (reply.value.typeId() != QMetaType::Bool) {
        fail(QStringLiteral("%1 answered %2 instead of a boolean")
                 .arg(isEnabledMethod,
                     reply.value.isValid() ? QString::fromLatin1(reply.value.typeName())
                                           : QStringLiteral("nothing")));
    }
    return reply.value.toBool();
}

void LaunchAtStartup::setEnabled(bool enabled) const
{
    const QVariantMap argument { { QStringLiteral("setEnabledValue"), enabled } };
    requireAnswered(invoke(setEnabledMethod, argument), setEnabledMethod);
}

} // namespace pennoxa
