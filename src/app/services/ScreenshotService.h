#pragma once

#include "platform/Clock.h"
#include "platform/ScreenCaptureFacility.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pennoxa {

class ChannelRegistry;

// Where the user's screenshots come from: the screens with the annotations on top, and a
// rectangle the user drags over a frozen picture of them. The overlay screen supplies it.
class UserCaptureSource {
public:
    virtual ~UserCaptureSource() = default;

    // False when this desktop cannot capture its screens at all.
    virtual bool canCapture() const = 0;
    // The screens as the user sees them, in device pixels; a null image and the reason on failure.
    // The answer comes once, on the UI loop, possibly before the call returns.
    virtual void grabScreen(std::function<void(const ScreenPicture&)> done) = 0;
    // done receives the dragged rectangle in the picture's pixels, or none when the user cancels.
    virtual void selectRegion(const QImage& frozen, std::function<void(std::optional<QRect>)> done) = 0;
};

// How one of the user's screenshots ended.
struct UserScreenshot {
    enum class Outcome { saved, copied, cancelled, failed };

    Outcome outcome = Outcome::failed;
    // The file written, when saved.
    QString path;
    // Why it failed, or why the desktop cancelled it, for the user's message and the log.
    QString error;
};

// Pictures of the screen: the user's screenshots, and the pictures of the desktop without the
// overlay that the annotation model needs. Every operation answers once, later, on the UI loop, so
// the start-up code keeps the service for as long as the loop runs.
class ScreenshotService final {
public:
    // The user's screenshots
    using Done = std::function<void(const UserScreenshot&)>;

    // channels reach the host's capture channel for the pictures without the overlay.
    explicit ScreenshotService(const ChannelRegistry& channels, Clock clock = systemClock());
    ~ScreenshotService();

    void setUserCaptureSource(UserCaptureSource* source) { userSource_ = source; }
    bool isAccessAllowed() const;
    // There is nothing to grant on X11; a missing capture stays missing.
    void requestAccess();
    // The whole screen into a folder also leaves the picture on the clipboard; a region does not.
    void captureScreen(const Done& done);
    void captureToDirectory(const QString& folder, const Done& done);
    void captureToClipboard(const Done& done);
    void captureRegion(const Done& done);
    void captureRegionToDirectory(const QString& folder, const Done& done);
    void captureRegionToClipboard(const Done& done);

    // "Pennoxa Screenshot 2024-03-07 at 2.05.09 PM.png" for 14:05:09 on 7 March 2024.
    static QString generateFileName(const QDateTime& localTime);
    // The folder for screenshots when none is chosen; none when no home is known either.
    static std::optional<QString> downloadsPath();
    static std::optional<QString> downloadsPath(
        const std::optional<QString>& reported, const QString& home, const QString& userProfile);
    // Replaces path atomically, so a failure leaves no partial file; false with the reason.
    static bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);
    // As image/png, readable by other programs for as long as this process runs.
    static void putOnClipboard(const QImage& image, const QByteArray& png);
    // A saved screenshot onto the clipboard; false with the reason when it is no readable PNG.
    static bool copyFileToClipboard(const QString& path, QString* error);

    // Pictures of the desktop without the overlay
    using ImageAnswer = std::function<void(QImage)>;
    using PathAnswer = std::function<void(std::optional<QString>)>;

    // The desktop under the overlay as an image in device pixels; a null image when none could be
    // taken. The caller owns the image.
    void captureOverlaySnapshotImage(ImageAnswer done);
    // The same as "pennoxa_overlay_<ms>.png" in folder; none when no picture could be taken.
    void captureOverlaySnapshotToFile(const QString& folder, PathAnswer done);
    // Files written for a capture whose answer has not been delivered yet: removed at quit.
    void discardPendingFiles();

    // Where the fallback capture comes from; null restores the X server's image of the screens.
    void setFallbackGrabber(std::function<QImage()> grabber);

private:
    enum class Target { folder, clipboard };
    void captureUser(bool region, Target target, std::optional<QString> folder, const Done& done);
    void deliver(const QImage& picture, bool region, Target target, const QString& folder, const Done& done);
    void deliverGrab(
        const ScreenPicture& grab, bool region, Target target, const QString& folder, const Done& done);

    const ChannelRegistry& channels_;
    Clock clock_;
    UserCaptureSource* userSource_ = nullptr;

    // The host answers with the picture itself; PNG bytes come from older hosts and the fallback.
    struct Snapshot {
        QImage image;
        QByteArray png;
    };

    bool setExcludeFromCapture(bool excluded);
    bool holdExclusion();
    void releaseExclusion();
    using SnapshotAnswer = std::function<void(std::optional<Snapshot>)>;

    void captureDesktopBelowOverlay(SnapshotAnswer done);
    std::optional<QByteArray> captureDesktopSnapshotFallbackBytes();
    void captureOverlaySnapshot(SnapshotAnswer done);
    static QImage decodePng(const QByteArray& bytes);
    static QString temporaryName(const QString& prefix);

    struct OverlayFreeState;
    OverlayFreeState& overlayFree() { return *overlayFree_; }
    std::unique_ptr<OverlayFreeState> overlayFree_;
};

} // namespace pennoxa
