/*
 * Decides whether the desktop prefers dark by combining two sources: the color-scheme value from
 * the freedesktop settings portal when it answers 1 or 2, and otherwise whether the application
 * palette's window color is dark. The constructor records the palette state and installs an
 * application-wide event filter that refreshes it on palette changes. askPortalOnce subscribes to
 * the portal's SettingChanged signal and then reads the current value without blocking. Every
 * update goes through announceIfChanged, which compares with the darkness before the update, so
 * changed() fires only when isDark() actually flips.
 */
#include "services/DesktopAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QPalette>

namespace pennoxa {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

bool paletteIsDark()
{
    // Lightness runs from 0 to 255, so a window color below the midpoint counts as dark; for
    // example lightness 40 is dark and 200 is light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// Read answers a variant that holds the value's variant.
uint unwrapScheme(QVariant value)
{
    // Loops rather than unwrapping once because the reply can nest a QDBusVariant inside another;
    // a value that is not a number ends as 0 from toUInt, which setColorScheme treats as no
    // preference.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value.toUInt();
}

} // namespace

DesktopAppearance::DesktopAppearance(bool askPortal, QObject* parent)
    : QObject(parent)
    , paletteDark_(paletteIsDark())
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
    if (askPortal) {
        askPortalOnce();
    }
}

bool DesktopAppearance::isDark() const
{
    // The portal's explicit choice overrides the palette; the palette decides only when the portal
    // gave a scheme other than 1 or 2, or never answered.
    if (portalPrefersDark_) {
        return *portalPrefersDark_;
    }
    return paletteDark_;
}

void DesktopAppearance::setColorScheme(uint scheme)
{
    // Taken before portalPrefersDark_ changes so announceIfChanged can compare; for example, with
    // a dark palette and scheme 1, isDark stays true and no signal is sent.
    const bool wasDark = isDark();
    if (scheme == 1) {
        portalPrefersDark_ = true;
    } else if (scheme == 2) {
        portalPrefersDark_ = false;
    } else {
        portalPrefersDark_.reset();
    }
    announceIfChanged(wasDark);
}

void DesktopAppearance::announceIfChanged(bool wasDark)
{
    if (isDark() != wasDark) {
        Q_EMIT changed();
    }
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // Passes every event on to the base filter, so watching palette changes never swallows an
    // event meant for the application.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        const bool wasDark = isDark();
        paletteDark_ = paletteIsDark();
        announceIfChanged(wasDark);
    }
    return QObject::eventFilter(watched, event);
}

void DesktopAppearance::askPortalOnce()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // This subscription keeps the value current after the initial Read, which only reports the
    // setting once.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    // Asked without waiting: a desktop without a portal must not hold up the start.
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QVariant> reply = *finished;
        if (!reply.isError()) {
            setColorScheme(unwrapScheme(reply.value()));
        }
        // deleteLater rather than delete, because the watcher is still inside its own finished
        // emission.
        finished->deleteLater();
    });
}

void DesktopAppearance::onPortalSettingChanged(
    const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == appearanceGroup && key == colorSchemeKey) {
        setColorScheme(unwrapScheme(value.variant()));
    }
}

} // namespace pennoxa
