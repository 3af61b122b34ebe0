#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace pennoxa::testing {

// A desktop portal that only knows the appearance setting.
class FakeAppearancePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

    // Announces a new colour scheme the way a desktop does when the user switches.
    void announce(uint value)
    {
        scheme = value;
        Q_EMIT SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
            QDBusVariant(value));
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        Q_UNUSED(group);
        Q_UNUSED(key);
        return QDBusVariant(scheme);
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// A session bus of the test's own, with one connection for the portal and one for the client.
class PrivateSessionBus {
public:
    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
    }

    // False when the daemon did not come up.
    bool start()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        if (!daemon_.waitForReadyRead(5000)) {
            return false;
        }
        const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
        portalBus.emplace(QDBusConnection::connectToBus(address, QStringLiteral("portal")));
        clientBus.emplace(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        return portalBus->isConnected() && clientBus->isConnected();
    }

    ~PrivateSessionBus()
    {
        portalBus.reset();
        clientBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        daemon_.kill();
        daemon_.waitForFinished();
    }

    bool publish(QObject* portal)
    {
        return portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop"))
            && portalBus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    }

    std::optional<QDBusConnection> portalBus;
    std::optional<QDBusConnection> clientBus;

private:
    QProcess daemon_;
};

} // namespace pennoxa::testing
