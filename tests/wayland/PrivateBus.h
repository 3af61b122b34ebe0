/*
 * Starts a private dbus-daemon from a session configuration written into a temporary folder, reads
 * the bus address the daemon prints, and hands out named client connections to that bus. isUp
 * tells a test whether the address was ever read. The destructor disconnects every named
 * connection before it kills the daemon.
 */
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>

// A bus daemon of the test's own, which activates no services: a missing portal stays missing.
class PrivateBus {
public:
    PrivateBus()
    {
        // The configuration makes the daemon listen on a socket inside the temporary folder and
        // allows every send, every eavesdrop and every name ownership, so a test object may claim
        // any well-known name.
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(dir_.path())
                       .toUtf8());
        file.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                QStringLiteral("--config-file=") + config });
        // If the daemon fails to start or prints nothing within 10 s, address_ stays empty and
        // isUp returns false.
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateBus()
    {
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return !address_.isEmpty(); }
    // A new client connection of its own, with its own unique name.
    QDBusConnection connect(const QString& name)
    {
        // Names are recorded so the destructor can disconnect each of them before the daemon goes
        // away.
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};
