#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace pennoxa {

// Pictures of the screen: the user's screenshots, and the pictures of the desktop without the
// overlay that the annotation model needs. Every operation answers once, later, on the UI loop.
class ScreenshotService {
public:
    ScreenshotService() = delete;

    // Pictures of the desktop without the overlay
    using ImageAnswer = std::function<void(QImage)>;
    using PathAnswer = std::function<void(std::optional<QString>)>;

    // The desktop under the overlay as an image in device pixels; a null image when none could be
    // taken. The caller owns the image.
    static void captureOverlaySnapshotImage(ImageAnswer done);
    // The same as "pennoxa_overlay_<ms>.png" in folder; none when no picture could be taken.
    static void captureOverlaySnapshotToFile(const QString& folder, PathAnswer done);
    // Files written for a capture whose answer has not been delivered yet: removed at quit.
    static void discardPendingFiles();

    // How long the compositor is given to show the desktop without the overlay (tests use 0).
    static void setCompositorSettleMs(int milliseconds);
    // Where the fallback capture comes from; null restores the X server's image of the screens.
    static void setFallbackGrabber(std::function<QImage()> grabber);

private:
    // The host answers with the picture itself; PNG bytes come from older hosts and the fallback.
    struct Snapshot {
        QImage image;
        QByteArray png;
    };

    static bool setExcludeFromCapture(bool excluded);
    static bool holdExclusion();
    static void releaseExclusion();
    static std::optional<Snapshot> captureDesktopBelowOverlay();
    static std::optional<QByteArray> captureDesktopSnapshotFallbackBytes();
    static void captureOverlaySnapshot(std::function<void(std::optional<Snapshot>)> done);
    static QImage decodePng(const QByteArray& bytes);
    static QString temporaryName(const QString& prefix);
};

} // namespace pennoxa
