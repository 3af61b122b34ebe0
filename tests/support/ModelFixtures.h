#pragma once

#include "models/DrawingState.h"
#include "platform/DesktopCaptureSource.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// Time that only moves when a test moves it.
struct FakeClock {
    qint64 now = 1'700'000'000'000;
    pennoxa::Clock clock()
    {
        return [this] { return now; };
    }
};

// Points the application data folder at a fresh temporary folder while alive.
class TemporaryDataHome {
public:
    TemporaryDataHome()
        : previous_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder_.path().toUtf8());
    }
    ~TemporaryDataHome() { qputenv("XDG_DATA_HOME", previous_); }
    TemporaryDataHome(const TemporaryDataHome&) = delete;
    TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

// Draws one stroke with the current tool through the pointer operations the canvas uses.
inline void drawStroke(pennoxa::DrawingState& state, std::initializer_list<QPointF> points)
{
    auto it = points.begin();
    state.startStroke(*it);
    for (++it; it != points.end(); ++it) {
        state.addPointToStroke(*it);
    }
    state.endStroke();
}

// Runs what was posted to the event loop: queued events and deferred captures.
inline void runPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A desktop that answers with a prepared picture and counts how often it was asked.
class FakeCaptureSource : public pennoxa::DesktopCaptureSource {
public:
    QImage image = makeImage(Qt::blue);
    bool fail = false;
    int imageRequests = 0;
    std::function<void()> duringCapture;

    static QImage makeImage(Qt::GlobalColor color)
    {
        QImage picture(8, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(color);
        return picture;
    }

    void captureDesktopImage(ImageAnswer done) override
    {
        ++imageRequests;
        if (duringCapture) {
            duringCapture();
        }
        if (fail) {
            throw std::runtime_error("no X server");
        }
        done(image);
    }

    // Files: written as PNG of image into the folder at once, or held back while holdFiles is set
    // (answerHeldFile then delivers the oldest).
    int fileRequests = 0;
    bool holdFiles = false;
    std::vector<std::pair<QString, FileAnswer>> heldFiles;

    void captureDesktopToFile(const QString& folder, FileAnswer done) override
    {
        ++fileRequests;
        if (fail) {
            throw std::runtime_error("no X server");
        }
        if (image.isNull()) {
            done(std::nullopt);
            return;
        }
        const QString path = folder + QStringLiteral("/pennoxa_overlay_") + QString::number(fileRequests)
            + QStringLiteral(".png");
        image.save(path, "PNG");
        if (holdFiles) {
            heldFiles.emplace_back(path, std::move(done));
        } else {
            done(path);
        }
    }

    void answerHeldFile()
    {
        auto [path, done] = std::move(heldFiles.front());
        heldFiles.erase(heldFiles.begin());
        done(path);
    }
};
