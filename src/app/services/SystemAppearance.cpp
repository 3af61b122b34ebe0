/*
 * Tracks whether the desktop prefers a dark or a light appearance, using the portal's Settings
 * interface on the bus it is given. The constructor records the palette fallback, subscribes to
 * SettingChanged and starts an asynchronous ReadOne. Both the replies and the change signals pass
 * through take, which maps color-scheme to a preference and emits changed only when the answer of
 * isDark flips. With no connected bus, only the palette decides.
 */
#include "services/SystemAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace pennoxa {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The older Read method wraps the value in one more variant.
QVariant unwrap(QVariant value)
{
    // Loops so that any depth of nested QDBusVariant layers is removed, stopping at the first
    // plain value.
    while (value.canConvert<QDBusVariant>() && value.typeId() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

// A window colour with lightness below 128, on the 0 to 255 scale, counts as a dark palette.
SystemAppearance::SystemAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , paletteDark_(QGuiApplication::palette().color(QPalette::Window).lightness() < 128)
{
    // Without a bus there is no subscription and no read, so isDark always reports the palette.
    if (!bus_.isConnected()) {
        return;
    }
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

std::optional<bool> SystemAppearance::darkFromColorScheme(uint value)
{
    switch (value) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

bool SystemAppearance::isDark() const
{
    // A stated preference wins; with none, the palette decides.
    return preference_.value_or(paletteDark_);
}

void SystemAppearance::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << appearanceGroup << colorSchemeKey;
    // The watcher is a child of this object and is deleted in its own finished handler, so a reply
    // that never comes still frees it along with the object.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError()) {
            take(reply.value().variant());
        } else if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod) {
            // Portals before version 2 only have Read.
            read(QStringLiteral("Read"));
        }
    });
}

void SystemAppearance::take(const QVariant& value)
{
    const QVariant scheme = unwrap(value);
    bool ok = false;
    // A value that is not a number gives no preference, which also clears any earlier one and
    // falls back to the palette.
    const uint number = scheme.toUInt(&ok);
    const std::optional<bool> preference = ok ? darkFromColorScheme(number) : std::nullopt;
    // Compares answers, not preferences: with a dark palette and no preference, a scheme of 1
    // leaves isDark true, so nothing is emitted.
    const bool before = isDark();
    preference_ = preference;
    if (isDark() != before) {
        Q_EMIT changed();
    }
}

void SystemAppearance::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // SettingChanged carries group, key and value; a signal for any other setting is ignored.
    if (arguments.size() == 3 && arguments.at(0).toString() == appearanceGroup
        && arguments.at(1).toString() == colorSchemeKey) {
        take(arguments.at(2));
    }
}

} // namespace pennoxa
