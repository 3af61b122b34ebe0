#include "services/DesktopOpener.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace pennoxa::desktop_opener {

namespace {

void openFolderOf(const QString& path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!QDesktopServices::openUrl(folder)) {
        logFailure(QStringLiteral("Error opening file location: "),
            QStringLiteral("no program opens ") + folder.toString());
    }
}

} // namespace

void openInViewer(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        logFailure(
            QStringLiteral("Error opening screenshot preview: "), path + QStringLiteral(" does not exist"));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        logFailure(
            QStringLiteral("Error opening screenshot preview: "), QStringLiteral("no program opens ") + path);
    }
}

void revealInFolder(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // Encoded: a file name with spaces is not a URI as it stands.
    call << QStringList { QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) } << QString();
    // Asynchronous: a file manager that is slow to start must not freeze the overlay.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* self) {
            self->deleteLater();
            const QDBusPendingReply<> reply = *self;
            if (reply.isError()) {
                // No file manager speaks the interface; its folder is the next best thing.
                openFolderOf(path);
            }
        });
}

} // namespace pennoxa::desktop_opener
