// Canvas speed on a 1920 x 1080 overlay: a pointer move (model call and repaint of what it
// changed) with nothing and with a million committed points on screen, a full rebuild of the
// committed-stroke layer, undo and redo of one short stroke, and one laser tick with ten fading
// trails.
#include "BenchSupport.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "widgets/DrawingCanvas.h"
#include "widgets/StrokeRasterCache.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

using namespace pennoxa;

namespace {

constexpr QSize screen(1920, 1080);

struct Clock {
    qint64 now = 1'700'000'000'000;
    pennoxa::Clock clock()
    {
        return [this] { return now; };
    }
};

SettingsState::StoreProvider noStore()
{
    return [](QString& error) {
        error = QStringLiteral("benchmarks keep no preferences");
        return nullptr;
    };
}

// Committed freehand strokes of 1000 points each, criss-crossing the whole screen.
void drawCommittedPoints(MultiWorkspaceState& model, int totalPoints)
{
    model.setTool(DrawingTool::freehand);
    const int perStroke = 1000;
    for (int s = 0; s < totalPoints / perStroke; ++s) {
        const double y0 = 20 + (s * 37) % (screen.height() - 40);
        model.startStroke(QPointF(10, y0));
        for (int i = 1; i < perStroke; ++i) {
            const double x = 10 + i * (screen.width() - 20.0) / perStroke;
            model.addPointToStroke(QPointF(x, y0 + 15 * std::sin(i * 0.05 + s)));
        }
        model.endStroke();
    }
}

// Committed freehand strokes of 1000 points each, each a random walk of steps up to 2 px either
// way, as a hand-drawn scribble is: the turns are sharp, unlike the smooth waves above.
void drawRandomWalks(MultiWorkspaceState& model, int totalPoints)
{
    model.setTool(DrawingTool::freehand);
    std::uint32_t seed = 15;
    auto step = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24) * 4.0 - 2.0;
    };
    const int perStroke = 1000;
    for (int s = 0; s < totalPoints / perStroke; ++s) {
        QPointF at(100 + (s % 40) * 40, 100 + (s / 40) * 30);
        model.startStroke(at);
        for (int i = 1; i < perStroke; ++i) {
            at += QPointF(step(), step());
            model.addPointToStroke(at);
        }
        model.endStroke();
    }
}

void flushPaints()
{
    QCoreApplication::processEvents();
}

void send(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target.mapToGlobal(at),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

struct CanvasFixture {
    explicit CanvasFixture(int committedPoints)
    {
        settings.setCursorIndicatorEnabled(false);
        drawCommittedPoints(model, committedPoints);
        model.setTool(DrawingTool::freehand);
        canvas = std::make_unique<DrawingCanvas>(model, settings, clock.clock());
        canvas->resize(screen);
        canvas->show();
        flushPaints();
    }

    Clock clock;
    MultiWorkspaceState model { clock.clock() };
    SettingsState settings { noStore() };
    std::unique_ptr<DrawingCanvas> canvas;
};

void BM_PointerMove(benchmark::State& state)
{
    CanvasFixture f(static_cast<int>(state.range(0)));
    const int strokeMoves = static_cast<int>(state.range(1));
    QPointF at(400, 400);
    int moves = 0;
    send(*f.canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (auto _ : state) {
        // A zigzag, restarted every strokeMoves moves: 200 is hand-sized, 2000 the end-to-end stroke,
        // 20000 the long one.
        at += QPointF(3.0 * 200 / strokeMoves, (moves % 20 < 10) ? 2 : -2);
        send(*f.canvas, QEvent::MouseMove, at, Qt::LeftButton);
        flushPaints();
        if (++moves % strokeMoves == 0) {
            state.PauseTiming();
            // Committing adds one stroke to the cache on top; nothing is rebuilt.
            send(*f.canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
            flushPaints();
            at = QPointF(400, 400);
            send(*f.canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
            flushPaints();
            state.ResumeTiming();
        }
    }
    send(*f.canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
BENCHMARK(BM_PointerMove)
    ->Args({ 0, 200 })
    ->Args({ 1'000'000, 200 })
    ->Args({ 0, 2000 })
    ->Args({ 0, 20000 })
    ->Unit(benchmark::kMicrosecond);

// Arguments: committed points, and 1 for random walks rather than smooth waves.
void BM_CacheRebuild(benchmark::State& state)
{
    Clock clock;
    MultiWorkspaceState model { clock.clock() };
    if (state.range(1) != 0) {
        drawRandomWalks(model, static_cast<int>(state.range(0)));
    } else {
        drawCommittedPoints(model, static_cast<int>(state.range(0)));
    }
    const QList<StrokePtr> strokes = model.strokes();
    StrokeRasterCache cache;
    // Painted here rather than on a worker, to time the painting itself.
    cache.setBackgroundPoints(std::numeric_limits<qsizetype>::max());
    cache.resize(screen, 1.0);
    for (auto _ : state) {
        state.PauseTiming();
        cache.sync({});
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache.sync(strokes));
    }
    state.counters["rebuilds"] = cache.rebuildCount();
}
BENCHMARK(BM_CacheRebuild)->Args({ 1'000'000, 0 })->Args({ 1'000'000, 1 })->Unit(benchmark::kMillisecond);

// Undo of a short stroke in the middle of 300, then its redo, on a layer of the given width and
// height: only the stroke's area is painted again, so the cost does not grow with the screen.
void BM_UndoRedoShortStroke(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QList<StrokePtr> strokes;
    for (int i = 0; i < 300; ++i) {
        const double x = 200 + (i % 30) * 70;
        const double y = 80 + (i / 30) * 90;
        strokes.append(
            std::make_shared<const Stroke>(QList<DrawingPoint> { { { x, y }, 0 }, { { x + 15, y + 8 }, 8 },
                                               { { x + 30, y }, 16 }, { { x + 45, y + 8 }, 24 } },
                0xFFF44336, 12.0, StrokeCap::round, DrawingTool::freehand));
    }
    QList<StrokePtr> undone = strokes;
    undone.removeAt(150);
    StrokeRasterCache cache;
    cache.resize(size, 1.0);
    cache.sync(strokes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.sync(undone));
        benchmark::DoNotOptimize(cache.sync(strokes));
    }
    state.counters["rebuilds"] = cache.rebuildCount();
}
BENCHMARK(BM_UndoRedoShortStroke)->Args({ 2560, 1024 })->Args({ 3840, 2160 })->Unit(benchmark::kMicrosecond);

void BM_LaserTick(benchmark::State& state)
{
    CanvasFixture f(0);
    f.model.setTool(DrawingTool::laserPointer);
    const qint64 base = f.clock.now;
    const int trails = 10;
    const int points = static_cast<int>(state.range(0));
    // Every point still inside the 1.5 s fade, so the whole trail is drawn.
    for (int t = 0; t < trails; ++t) {
        for (int i = 0; i < points; ++i) {
            f.clock.now = base - 1400 + i * 1400 / points;
            const QPointF p(200 + i * 3.0, 80 + t * 95 + 30 * std::sin(i * 0.1));
            i == 0 ? f.model.startStroke(p) : f.model.addPointToStroke(p);
        }
        f.model.endStroke();
    }
    f.clock.now = base;
    flushPaints();
    for (auto _ : state) {
        f.model.drawingState().laserTick();
        flushPaints();
    }
    state.counters["trails"] = static_cast<double>(f.model.laserStrokes().size());
}
BENCHMARK(BM_LaserTick)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks<QApplication>(argc, argv);
}
