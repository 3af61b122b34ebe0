/*
 * Takes two kinds of screen pictures. A user screenshot flows from captureUser to the installed
 * source's grab, then through an optional region drag, PNG encoding and finally an atomic file
 * write or the clipboard. An overlay-free picture first holds a reference-counted exclusion on the
 * host's capture channel and waits one event-loop turn. It then asks the host for the desktop as a
 * future, image or PNG bytes, falls back to a local grab, and releases the exclusion only after
 * the picture exists. File answers are encoded on a worker and tracked in a mutex-guarded pending
 * set, so that quitting can delete files whose answer never went out.
 */
#include "services/ScreenshotService.h"

#include "platform/ChannelRegistry.h"
#include "platform/Log.h"
#include "platform/PngFile.h"
#include "platform/TimingLog.h"
#include "platform/Worker.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QMutex>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace pennoxa {

namespace {

// Builds a failed outcome with no path and the given reason.
UserScreenshot failed(const QString& error)
{
    return { UserScreenshot::Outcome::failed, {}, error };
}

// Answers an empty array with *error set on failure. Callers treat an empty result as the failure
// signal, since a written PNG always has at least its signature.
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

struct ScreenshotService::OverlayFreeState {
    // Replaces grabScreens in the fallback when set.
    std::function<QImage()> grabber;
    // Overlapping captures share one exclusion, so the first to finish cannot bring the overlay
    // back into the second's picture.
    int exclusionHolders = 0;
    // Guards pendingFiles, which the quit clean-up and the write answers both reach.
    QMutex pendingMutex;
    // Paths handed to a file write whose answer has not yet been delivered.
    QSet<QString> pendingFiles;
};

ScreenshotService::ScreenshotService(const ChannelRegistry& channels, Clock clock)
    : channels_(channels)
    , clock_(std::move(clock))
    , overlayFree_(std::make_unique<OverlayFreeState>())
{
}

ScreenshotService::~ScreenshotService() = default;

// The user's screenshots

bool ScreenshotService::isAccessAllowed() const
{
    // False until setUserCaptureSource installs a source, and also whenever that source says it
    // cannot capture.
    return userSource_ != nullptr && userSource_->canCapture();
}

void ScreenshotService::requestAccess()
{
    logLine(QStringLiteral("Screen capture needs an X11 display; none answered."));
}

// downloadsPath may answer none. captureUser then reports a failure instead of grabbing.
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

// Clipboard targets pass an empty string rather than none, so only a missing folder for a save
// fails here. The folder check comes before the access check.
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
    // The optional is unwrapped into a plain copy for the lambda. It captures this, so the service
    // must outlive the grab.
    userSource_->grabScreen([this, region, target, folder = *folder, done](const ScreenPicture& grab) {
        deliverGrab(grab, region, target, folder, done);
    });
}

void ScreenshotService::deliverGrab(
    const ScreenPicture& grab, bool region, Target target, const QString& folder, const Done& done)
{
    // A cancellation passes on whatever reason the desktop gave, possibly empty.
    if (grab.cancelled) {
        done({ UserScreenshot::Outcome::cancelled, {}, grab.error });
        return;
    }
    const QImage& screen = grab.image;
    if (screen.isNull()) {
        done(failed(grab.error.isEmpty() ? QStringLiteral("the screen could not be captured") : grab.error));
        return;
    }
    if (!region) {
        deliver(screen, false, target, folder, done);
        return;
    }
    // The frozen picture is captured by value, so it stays alive until the drag answers.
    userSource_->selectRegion(screen, [this, screen, target, folder, done](std::optional<QRect> rect) {
        // Clips the drag to the picture. For example, (1800,0,300,200) on a 1920-wide screen
        // becomes (1800,0,120,200). No rectangle, or one wholly outside, gives an empty area,
        // which counts as a cancellation.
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
    // Encoding comes first, so a picture that cannot be encoded fails for both targets.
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
    // The name comes from clock_, so an injected clock sets the file name.
    const QString path = QDir(folder).filePath(generateFileName(QDateTime::fromMSecsSinceEpoch(clock_())));
    if (!writeFileAtomically(path, png, &error)) {
        done(failed(error));
        return;
    }
    timingMark("screenshot written");
    // Only a whole-screen save also fills the clipboard. A saved region leaves it as it was.
    if (!region) {
        putOnClipboard(picture, png);
    }
    done({ UserScreenshot::Outcome::saved, path, {} });
}

QString ScreenshotService::generateFileName(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // The hour is 12-hour and unpadded: 0 gives 12 AM, 12 gives 12 PM and 14 gives 2 PM. The other
    // fields are zero-padded to two digits.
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
    // An empty Qt answer becomes none. HOME is preferred over USERPROFILE.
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
    // Fallback order: base/Downloads when that folder exists, otherwise base itself. For example,
    // HOME=/home/u without a Downloads folder gives /home/u.
    const QString base = !home.isEmpty() ? home : userProfile;
    if (base.isEmpty()) {
        return std::nullopt;
    }
    const QString downloads = QDir(base).filePath(QStringLiteral("Downloads"));
    return QFileInfo(downloads).isDir() ? downloads : base;
}

bool ScreenshotService::writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes beside the target and renames on commit, so path keeps its old content
    // until commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // A short write counts as a failure just like a failed commit. cancelWriting drops the
    // temporary copy.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

void ScreenshotService::putOnClipboard(const QImage& image, const QByteArray& png)
{
    // Offers both the raw PNG bytes and the image. setMimeData gives the clipboard ownership of
    // the new QMimeData.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool ScreenshotService::copyFileToClipboard(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Decodes only to check the file. The clipboard gets the file's own bytes next to the decoded
    // image.
    const QByteArray png = file.readAll();
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull()) {
        *error = path + QStringLiteral(" is not a readable PNG");
        return false;
    }
    putOnClipboard(image, png);
    return true;
}

// Pictures of the desktop without the overlay

namespace {

QImage grabScreens()
{
    // Without a primary screen there is nothing to grab, and the null image makes the fallback
    // answer none.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    // The virtual geometry spans every screen of the virtual desktop, and window 0 grabs from the
    // whole screen.
    const QRect area = screen->virtualGeometry();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QString errorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

void writePng(const QString& path, const QImage& image, const QByteArray& png)
{
    // With no bytes the image goes to writeTemporaryPng. With bytes they are written as they are,
    // and a failure throws with Qt's error text.
    if (png.isEmpty()) {
        writeTemporaryPng(path, image);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
}

} // namespace

void ScreenshotService::setFallbackGrabber(std::function<QImage()> grabber)
{
    // An empty function sends the fallback back to grabScreens.
    overlayFree().grabber = std::move(grabber);
}

QString ScreenshotService::temporaryName(const QString& prefix)
{
    // The prefixes used with this match isLeftoverPictureName, so files a killed run leaves behind
    // are swept on the next start.
    return prefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".png");
}

bool ScreenshotService::setExcludeFromCapture(bool excluded)
{
    const ChannelReply reply
        = channels_.invoke(channels::capture, QStringLiteral("setExcludeFromCapture"), excluded);
    // Only a successful reply holding the bool true counts. Any other reply is a refusal.
    return reply.isSuccess() && reply.value.typeId() == QMetaType::Bool && reply.value.toBool();
}

bool ScreenshotService::holdExclusion()
{
    OverlayFreeState& state = overlayFree();
    // Only the first holder asks the host. If the host refuses, the count stays 0 and the capture
    // goes on without exclusion. Example: two overlapping captures give counts 1 and 2, the first
    // release drops to 1 without a host call, and the second release reaches 0 and re-enables
    // capture.
    if (state.exclusionHolders > 0 || setExcludeFromCapture(true)) {
        ++state.exclusionHolders;
        return true;
    }
    return false;
}

void ScreenshotService::releaseExclusion()
{
    OverlayFreeState& state = overlayFree();
    // The positive check keeps an unmatched release from going below zero. The host's answer to
    // re-enabling is ignored.
    if (state.exclusionHolders > 0 && --state.exclusionHolders == 0) {
        setExcludeFromCapture(false);
    }
}

void ScreenshotService::captureDesktopBelowOverlay(SnapshotAnswer done)
{
    const ChannelReply reply = channels_.invoke(channels::capture, QStringLiteral("captureDesktop"));
    const auto snapshotOf = [](QImage image) {
        return image.isNull() ? std::nullopt : std::optional(Snapshot { std::move(image), {} });
    };
    // Any reply shape other than the three handled below answers none, which makes the caller try
    // the fallback.
    if (!reply.isSuccess()) {
        done(std::nullopt);
        return;
    }
    // The host reads the screen beside the UI and answers with the picture to come.
    if (reply.value.metaType() == QMetaType::fromType<QFuture<QImage>>()) {
        reply.value.value<QFuture<QImage>>().then(
            QCoreApplication::instance(), [done = std::move(done), snapshotOf](QFuture<QImage> picture) {
                timingMark("capture delivered");
                QImage image;
                try {
                    // A future with no result gives a null image, and so none. result rethrows an
                    // exception stored in the future, which is only logged here.
                    image = picture.resultCount() > 0 ? picture.result() : QImage();
                } catch (const std::exception& error) {
                    logFailure(QStringLiteral("ScreenshotService._captureOverlaySnapshotBytes failed: "),
                        errorText(error));
                }
                done(snapshotOf(std::move(image)));
            });
        return;
    }
    if (reply.value.typeId() == QMetaType::QImage) {
        done(snapshotOf(reply.value.value<QImage>()));
        return;
    }
    if (reply.value.typeId() == QMetaType::QByteArray) {
        QByteArray png = reply.value.toByteArray();
        // PNG bytes are passed on undecoded, and an empty array counts as no picture.
        done(png.isEmpty() ? std::nullopt : std::optional(Snapshot { {}, std::move(png) }));
        return;
    }
    done(std::nullopt);
}

std::optional<QByteArray> ScreenshotService::captureDesktopSnapshotFallbackBytes()
{
    // The X server always lets its clients read the screen, so there is no access to ask for.
    const OverlayFreeState& state = overlayFree();
    const QImage picture = state.grabber ? state.grabber() : grabScreens();
    if (picture.isNull()) {
        return std::nullopt;
    }
    // The grab goes through a temporary file and back. The "pennoxa_temp_bg_" name lets the
    // leftover sweep recognise a copy stranded by a crash.
    const QString path = QDir(QDir::tempPath()).filePath(temporaryName(QStringLiteral("pennoxa_temp_bg_")));
    writePng(path, picture, {});
    QFile file(path);
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        file.close();
    }
    // The file is removed whether or not it could be read back, and an unreadable file answers
    // none.
    QFile::remove(path);
    return bytes;
}

void ScreenshotService::captureOverlaySnapshot(SnapshotAnswer done)
{
    timingMark("desktop picture requested");
    // The exclusion is requested before the deferral, so the host can hide the overlay before
    // capturing.
    const bool excluded = holdExclusion();
    const QString failure = QStringLiteral("ScreenshotService._captureOverlaySnapshotBytes failed: ");
    // The host waits beside the UI until the compositor has taken the overlay off the screen; the
    // answer still comes later, as every answer here does.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, excluded, failure, done = std::move(done)] {
        // Shared so that the catch below can tell whether finish already answered before the
        // throw.
        auto answered = std::make_shared<bool>(false);
        const auto finish = [this, excluded, failure, done, answered](std::optional<Snapshot> snapshot) {
            *answered = true;
            try {
                if (!snapshot) {
                    // The local fallback runs whenever the host gave nothing, excluded or not. A
                    // throw from it ends in none.
                    if (auto png = captureDesktopSnapshotFallbackBytes()) {
                        snapshot = Snapshot { {}, std::move(*png) };
                    }
                }
            } catch (const std::exception& error) {
                logFailure(failure, errorText(error));
                snapshot.reset();
            }
            // Only now: the overlay must not come back before the picture is taken.
            if (excluded) {
                releaseExclusion();
            }
            done(std::move(snapshot));
        };
        try {
            // A throw that comes before finish ran still releases the exclusion and answers none
            // exactly once.
            captureDesktopBelowOverlay(finish);
        } catch (const std::exception& error) {
            logFailure(failure, errorText(error));
            if (!*answered) {
                if (excluded) {
                    releaseExclusion();
                }
                done(std::nullopt);
            }
        }
    });
}

QImage ScreenshotService::decodePng(const QByteArray& bytes)
{
    // Throws instead of returning a null image, and the callers log the message.
    QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull()) {
        throw std::runtime_error("the picture is not a readable PNG");
    }
    return image;
}

void ScreenshotService::captureOverlaySnapshotImage(ImageAnswer done)
{
    captureOverlaySnapshot([done = std::move(done)](std::optional<Snapshot> snapshot) {
        const QString failure = QStringLiteral("ScreenshotService.captureOverlaySnapshotImage failed: ");
        if (!snapshot) {
            logFailure(failure, QStringLiteral("no picture of the desktop"));
            done({});
            return;
        }
        // An image from the host is used directly. Only PNG bytes are decoded, and a decode
        // failure answers a null image.
        if (!snapshot->image.isNull()) {
            done(std::move(snapshot->image));
            return;
        }
        QImage image;
        try {
            image = decodePng(snapshot->png);
        } catch (const std::exception& error) {
            logFailure(failure, errorText(error));
        }
        done(std::move(image));
    });
}

void ScreenshotService::captureOverlaySnapshotToFile(const QString& folder, PathAnswer done)
{
    captureOverlaySnapshot([this, folder, done = std::move(done)](std::optional<Snapshot> snapshot) {
        const QString failure = QStringLiteral("ScreenshotService.captureOverlaySnapshotToFile failed: ");
        if (!snapshot) {
            // A capture with the overlay on it would show the overlay inside its own picture.
            logFailure(failure, QStringLiteral("no picture of the desktop"));
            done(std::nullopt);
            return;
        }
        // The path is registered before the worker starts, so a discard at quit can find it during
        // the write.
        const QString path = QDir(folder).filePath(temporaryName(QStringLiteral("pennoxa_overlay_")));
        {
            QMutexLocker lock(&overlayFree().pendingMutex);
            overlayFree().pendingFiles.insert(path);
        }
        // Answers whether the path was still pending. It is false once discardPendingFiles cleared
        // it.
        const auto settle = [this, path] {
            QMutexLocker lock(&overlayFree().pendingMutex);
            return overlayFree().pendingFiles.remove(path);
        };
        // Encoding a full desktop takes longer than a frame; it runs beside the UI.
        runOnWorker([path, snapshot = std::move(*snapshot)] {
            writePng(path, snapshot.image, snapshot.png);
            return path;
        })
            .then(QCoreApplication::instance(),
                [done, settle](const QString& written) {
                    // A discarded path means the file is deleted, and done is never called for it.
                    if (!settle()) {
                        QFile::remove(written); // discarded at quit meanwhile
                        return;
                    }
                    done(written);
                })
            .onFailed(
                QCoreApplication::instance(), [done, settle, failure, path](const std::exception& error) {
                    // A failed write removes any partial file and answers none.
                    settle();
                    QFile::remove(path);
                    logFailure(failure, errorText(error));
                    done(std::nullopt);
                });
    });
}

void ScreenshotService::discardPendingFiles()
{
    // A write still running finishes first, so nothing appears after this returns.
    QThreadPool::globalInstance()->waitForDone();
    // Deletes every path still pending and empties the set. Answers that arrive later find settle
    // false and delete their own file.
    QMutexLocker lock(&overlayFree().pendingMutex);
    for (const QString& path : std::as_const(overlayFree().pendingFiles)) {
        QFile::remove(path);
    }
    overlayFree().pendingFiles.clear();
}

} // namespace pennoxa
