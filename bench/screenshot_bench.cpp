// The user's whole-screen shot on a 3360 x 1080 desktop of two monitors, from the picture in
// memory to the PNG file in a folder and on the clipboard: what the user waits for after the key.
#include "BenchSupport.h"
#include "platform/ChannelRegistry.h"
#include "services/ScreenshotService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

using namespace pennoxa;

namespace {

constexpr QSize desktop(3360, 1080);

// Something like a desktop: a photo-like gradient wallpaper, text-sized checks in two windows and
// a few strokes on top.
QImage desktopPicture()
{
    QImage image(desktop, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, desktop.width(), desktop.height());
    wallpaper.setColorAt(0, QColor(20, 60, 120));
    wallpaper.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), wallpaper);
    for (const QRect& window : { QRect(100, 80, 1500, 900), QRect(2000, 200, 1200, 700) }) {
        painter.fillRect(window, Qt::white);
        for (int y = window.top() + 20; y < window.bottom() - 20; y += 18) {
            for (int x = window.left() + 20; x < window.right() - 60; x += 9) {
                if ((x * 7 + y * 3) % 5 != 0) {
                    painter.fillRect(x, y, 6, 10, Qt::black);
                }
            }
        }
    }
    painter.setPen(QPen(Qt::red, 4));
    painter.drawLine(300, 500, 2800, 600);
    painter.drawEllipse(QPoint(1700, 540), 300, 200);
    return image;
}

class MemoryScreen final : public UserCaptureSource {
public:
    bool canCapture() const override { return true; }
    void grabScreen(std::function<void(const ScreenPicture&)> done) override
    {
        done({ picture_, {}, false });
    }
    void selectRegion(const QImage&, std::function<void(std::optional<QRect>)> done) override
    {
        done(std::nullopt);
    }

private:
    QImage picture_ = desktopPicture();
};

void BM_FullScreenShotToFolder(benchmark::State& state)
{
    MemoryScreen screen;
    ChannelRegistry registry;
    ScreenshotService service(registry);
    service.setUserCaptureSource(&screen);
    QTemporaryDir folder;
    qint64 bytes = 0;
    for (auto _ : state) {
        service.captureToDirectory(
            folder.path(), [&bytes](const UserScreenshot& shot) { bytes = QFileInfo(shot.path).size(); });
    }
    state.counters["png_kib"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_FullScreenShotToFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runBenchmarks<QApplication>(argc, argv);
}
