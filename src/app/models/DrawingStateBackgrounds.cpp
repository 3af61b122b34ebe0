// The desktop pictures of DrawingState: the frozen background under privacy rectangles and the
// magnifier's composite of desktop and annotations.
#include "models/DrawingState.h"
#include "platform/DesktopCaptureSource.h"
#include "platform/Log.h"
#include "platform/PngFile.h"
#include "platform/Worker.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>

#include <stdexcept>

namespace pennoxa {

namespace {

const QString magnifierFailure = QStringLiteral("Failed to capture magnifier background: ");
const QString privacyFailure = QStringLiteral("Failed to capture privacy-mask background: ");

// Reads the capture, draws the annotations onto it and writes the result over the same file.
void compositeFile(const QString& path, const AnnotationCompositor& compositor, const AnnotationScene& scene)
{
    QImageReader reader(path);
    QImage desktop = reader.read();
    if (desktop.isNull()) {
        throw std::runtime_error(reader.errorString().toStdString());
    }
    const QImage composite = compositor(desktop, scene);
    desktop = QImage();
    writeTemporaryPng(path, composite);
}

} // namespace

void DrawingState::setAnnotationCompositor(
    AnnotationCompositor compositor, std::function<QSizeF()> logicalDesktopSize)
{
    compositor_ = std::move(compositor);
    logicalDesktopSize_ = std::move(logicalDesktopSize);
}

AnnotationScene DrawingState::annotationScene() const
{
    return { strokes_, textElements_, blurRegions_, flags_.areDrawingsVisible(),
        logicalDesktopSize_ ? logicalDesktopSize_() : QSizeF() };
}

void DrawingState::captureMagnifierBackground()
{
    if (!captureSource_) {
        return;
    }
    const quint64 capture = ++magnifierCaptures_;
    magnifierCapture_ = capture;
    QPointer<DrawingState> self(this);
    try {
        captureSource_->captureDesktopToFile(QDir::tempPath(), [self, capture](std::optional<QString> path) {
            if (self) {
                self->finishMagnifierBackground(capture, path);
            } else if (path) {
                QFile::remove(*path);
            }
        });
    } catch (const std::exception& error) {
        magnifierCapture_ = 0;
        logFailure(magnifierFailure, QString::fromUtf8(error.what()));
    }
}

void DrawingState::finishMagnifierBackground(quint64 capture, const std::optional<QString>& path)
{
    if (!path) {
        if (capture == magnifierCapture_) {
            magnifierCapture_ = 0;
        }
        return;
    }
    // Another tool was chosen, or a newer capture is on its way: this file is nobody's.
    if (capture != magnifierCapture_ || disposed_) {
        QFile::remove(*path);
        return;
    }
    const auto adopt = [this, capture, file = *path] {
        if (capture != magnifierCapture_ || disposed_) {
            QFile::remove(file);
            return;
        }
        magnifierCapture_ = 0;
        if (magnifierBackgroundImagePath_ && *magnifierBackgroundImagePath_ != file) {
            QFile::remove(*magnifierBackgroundImagePath_);
        }
        magnifierBackgroundImagePath_ = file;
        notify();
    };
    if (!compositor_) {
        adopt();
        return;
    }
    runOnWorker([file = *path, compositor = compositor_, scene = annotationScene()] {
        compositeFile(file, compositor, scene);
        return true;
    }).then(this, [adopt](bool) {
          adopt();
      }).onFailed(this, [this, capture, file = *path](const std::exception& error) {
        // The path stays as it was; the half-made file is of no use to anyone.
        if (capture == magnifierCapture_) {
            magnifierCapture_ = 0;
        }
        QFile::remove(file);
        logFailure(magnifierFailure, QString::fromUtf8(error.what()));
    });
}

void DrawingState::clearMagnifierBackground(bool announce)
{
    magnifierCapture_ = 0;
    if (!magnifierBackgroundImagePath_) {
        return;
    }
    QFile::remove(*magnifierBackgroundImagePath_); // a file already gone is fine
    magnifierBackgroundImagePath_.reset();
    if (announce) {
        notify();
    }
}

void DrawingState::capturePrivacyMaskBackground(std::function<void()> finished)
{
    const auto finish = [finished = std::move(finished)] {
        if (finished) {
            finished();
        }
    };
    if (!captureSource_) {
        finish();
        return;
    }
    QPointer<DrawingState> self(this);
    try {
        captureSource_->captureDesktopImage([self, finish](const QImage& image) {
            if (self && !self->disposed_ && !image.isNull()) {
                self->setFrozenBackground(image);
            }
            finish();
        });
    } catch (const std::exception& error) {
        logFailure(privacyFailure, QString::fromUtf8(error.what()));
        finish();
    }
}

void DrawingState::setFrozenBackground(const QImage& image)
{
    // The previous image stays alive for as long as a frame on screen still holds it (QImage is
    // shared), so replacing our reference is the release after the next frame.
    frozenBackground_ = image;
    notify();
}

} // namespace pennoxa
