// Desktop pictures on a 2560 x 1440 desktop: blurring it at sigma 15 (the full blur and the reduced
// one the canvas uses), a capture through the host channel until the blurred privacy rectangle is
// painted, and one pointer move of the magnifier lens.
#include "BenchSupport.h"
#include "platform/ChannelRegistry.h"
#include "platform/Worker.h"
#include "services/ScreenshotService.h"
#include "widgets/GaussianBlur.h"
#include "widgets/MagnifierLens.h"
#include "widgets/PrivacyMask.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <sys/resource.h>

using namespace pennoxa;

namespace {

constexpr QSize desktop(2560, 1440);
constexpr double sigma = 15.0;

// Something like a desktop: text-sized checks under a few large coloured panels.
QImage desktopPicture()
{
    QImage image(desktop, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < desktop.height(); y += 8) {
        for (int x = 0; x < desktop.width(); x += 8) {
            painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? Qt::white : Qt::black);
        }
    }
    painter.fillRect(100, 100, 800, 500, QColor(30, 120, 200));
    painter.fillRect(1400, 700, 900, 600, QColor(220, 180, 40));
    return image;
}

void BM_BlurFull(benchmark::State& state)
{
    const QImage picture = desktopPicture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gaussianBlurred(picture, sigma));
    }
}
BENCHMARK(BM_BlurFull)->Unit(benchmark::kMillisecond);

void BM_BlurReduced(benchmark::State& state)
{
    const QImage picture = desktopPicture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gaussianBlurredReduced(picture, sigma));
    }
}
BENCHMARK(BM_BlurReduced)->Unit(benchmark::kMillisecond);

// The first blur of a process, as the first privacy rectangle after start pays it (on a worker,
// at sigma 15 and at 5, the smallest the settings offer): run each alone in a fresh process
// (--benchmark_filter='BlurReducedFirstCall/15$'), once per process. "faults" are the process's
// minor page faults during the call, "cpu_ms" its processor time.
void BM_BlurReducedFirstCall(benchmark::State& state)
{
    const QImage picture = desktopPicture();
    const auto cpuMs = [](const rusage& usage) {
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    for (auto _ : state) {
        rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const qint64 ns = runOnWorker([&picture, deviceSigma = static_cast<double>(state.range(0))] {
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(gaussianBlurredReduced(picture, deviceSigma));
            return timer.nsecsElapsed();
        }).result();
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        state.counters["faults"] = static_cast<double>(after.ru_minflt - before.ru_minflt);
        state.counters["cpu_ms"] = cpuMs(after) - cpuMs(before);
    }
}
BENCHMARK(BM_BlurReducedFirstCall)
    ->Arg(15)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// From the request to the painted rectangle, with the host answering at once (the compositor's
// fixed settling time comes on top). "ui_slice_ms" is the longest piece of UI-thread work.
void BM_CaptureToBlurredRectangle(benchmark::State& state)
{
    const QImage picture = desktopPicture();
    ChannelRegistry registry;
    registry.setHandler(channels::capture, [&picture](const QString& method, const QVariant&) {
        if (method == QLatin1String("captureDesktop")) {
            QImage copy = picture.copy(); // as the host makes a new picture each time
            return ChannelReply::success(QVariant::fromValue(copy));
        }
        return ChannelReply::success(true);
    });
    ScreenshotService screenshots(registry);
    QObject context;
    QImage frame(600, 400, QImage::Format_ARGB32_Premultiplied);
    const QRectF region(1000, 600, 600, 400);
    double longestSlice = 0;
    for (auto _ : state) {
        BlurredBackground background;
        bool ready = false;
        background.setWorkerContext(&context, [&ready] { ready = true; });
        QElapsedTimer slice;
        screenshots.captureOverlaySnapshotImage([&](const QImage& image) {
            slice.start();
            background.setSource(image);
            background.blurred(sigma, desktop);
            longestSlice = std::max(longestSlice, slice.nsecsElapsed() / 1e6);
        });
        while (!ready) {
            slice.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestSlice = std::max(longestSlice, slice.nsecsElapsed() / 1e6);
            QThread::usleep(200);
        }
        slice.start();
        QPainter painter(&frame);
        painter.translate(-region.topLeft());
        paintPrivacyMask(painter, region, &background, sigma, desktop);
        painter.end();
        longestSlice = std::max(longestSlice, slice.nsecsElapsed() / 1e6);
    }
    state.counters["ui_slice_ms"] = longestSlice;
}
BENCHMARK(BM_CaptureToBlurredRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pointer move of the lens: the new position and the repaint of the lens itself.
void BM_LensMove(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("desktop.png"));
    desktopPicture().save(path);
    QWidget overlay;
    overlay.resize(desktop);
    auto* lens = new MagnifierLens(&overlay);
    lens->setScreenSize(desktop);
    lens->setImagePath(path);
    // The picture is read beside the UI: start the read, let it finish, take its answer.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QImage target(lens->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        ++step;
        lens->setCentre(QPointF(400 + step % 1500, 300 + (step * 7) % 800));
        lens->render(&target);
    }
    state.counters["picture_loaded"] = lens->picture().isNull() ? 0 : 1;
}
BENCHMARK(BM_LensMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks<QApplication>(argc, argv);
}
