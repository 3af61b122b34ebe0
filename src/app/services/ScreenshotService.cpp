#include "services/ScreenshotService.h"

#include "platform/Log.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>

namespace pennoxa {

namespace {

UserScreenshot failed(const QString& error)
{
    return { UserScreenshot::Outcome::failed, {}, error };
}

QByteArray encodePng(const QImage& image, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        *error = QStringLiteral("PNG encoding failed: ") + writer.errorString();
        return {};
    }
    return bytes;
}

} // namespace

ScreenshotService::ScreenshotService(Clock clock)
    : clock_(std::move(clock))
{
}

// The user's screenshots

bool ScreenshotService::isAccessAllowed() const
{
    return userSource_ != nullptr && userSource_->canCapture();
}

void ScreenshotService::requestAccess()
{
    logLine(QStringLiteral("Screen capture needs an X11 display; none answered."));
}

void ScreenshotService::captureScreen(const Done& done)
{
    captureUser(false, Target::folder, downloadsPath(), done);
}

void ScreenshotService::captureToDirectory(const QString& folder, const Done& done)
{
    captureUser(false, Target::folder, folder, done);
}

void ScreenshotService::captureToClipboard(const Done& done)
{
    captureUser(false, Target::clipboard, QString(), done);
}

void ScreenshotService::captureRegion(const Done& done)
{
    captureUser(true, Target::folder, downloadsPath(), done);
}

void ScreenshotService::captureRegionToDirectory(const QString& folder, const Done& done)
{
    captureUser(true, Target::folder, folder, done);
}

void ScreenshotService::captureRegionToClipboard(const Done& done)
{
    captureUser(true, Target::clipboard, QString(), done);
}

void ScreenshotService::captureUser(
    bool region, Target target, std::optional<QString> folder, const Done& done)
{
    if (!folder) {
        done(failed(QStringLiteral("no folder to save into (no downloads folder and no home)")));
        return;
    }
    if (!isAccessAllowed()) {
        done(failed(QStringLiteral("screen capture is not available")));
        return;
    }
    QString error;
    const QImage screen = userSource_->grabScreen(&error);
    if (screen.isNull()) {
        done(failed(error.isEmpty() ? QStringLiteral("the screen could not be captured") : error));
        return;
    }
    if (!region) {
        deliver(screen, false, target, *folder, done);
        return;
    }
    userSource_->selectRegion(
        screen, [this, screen, target, folder = *folder, done](std::optional<QRect> rect) {
            const QRect area = rect ? rect->intersected(screen.rect()) : QRect();
            if (area.isEmpty()) {
                done({ UserScreenshot::Outcome::cancelled, {}, {} });
                return;
            }
            deliver(screen.copy(area), true, target, folder, done);
        });
}

void ScreenshotService::deliver(
    const QImage& picture, bool region, Target target, const QString& folder, const Done& done)
{
    QString error;
    const QByteArray png = encodePng(picture, &error);
    if (png.isEmpty()) {
        done(failed(error));
        return;
    }
    if (target == Target::clipboard) {
        putOnClipboard(picture, png);
        done({ UserScreenshot::Outcome::copied, {}, {} });
        return;
    }
    const QString path = QDir(folder).filePath(generateFileName(QDateTime::fromMSecsSinceEpoch(clock_())));
    if (!writeFileAtomically(path, png, &error)) {
        done(failed(error));
        return;
    }
    if (!region) {
        putOnClipboard(picture, png);
    }
    done({ UserScreenshot::Outcome::saved, path, {} });
}

QString ScreenshotService::generateFileName(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("Pennoxa Screenshot %1-%2-%3 at %4.%5.%6 %7.png")
        .arg(date.year())
        .arg(two(date.month()), two(date.day()))
        .arg(hour12)
        .arg(two(time.minute()), two(time.second()),
            time.hour() >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
}

std::optional<QString> ScreenshotService::downloadsPath()
{
    const QString reported = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloadsPath(reported.isEmpty() ? std::nullopt : std::optional(reported),
        qEnvironmentVariable("HOME"), qEnvironmentVariable("USERPROFILE"));
}

std::optional<QString> ScreenshotService::downloadsPath(
    const std::optional<QString>& reported, const QString& home, const QString& userProfile)
{
    // Qt names a downloads folder even when it does not exist; writing there would only fail.
    if (reported && QFileInfo(*reported).isDir()) {
        return reported;
    }
    const QString base = !home.isEmpty() ? home : userProfile;
    if (base.isEmpty()) {
        return std::nullopt;
    }
    const QString downloads = QDir(base).filePath(QStringLiteral("Downloads"));
    return QFileInfo(downloads).isDir() ? downloads : base;
}

bool ScreenshotService::writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

void ScreenshotService::putOnClipboard(const QImage& image, const QByteArray& png)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace pennoxa
