#include "BenchSupport.h"

#include <random>

using namespace pennoxa;

namespace {

// An eraser move where nothing is drawn: every stroke is looked at and none is hit.
void BM_EraseAt_OffTheDrawing(benchmark::State& run)
{
    DrawingState& state = bench::drawing();
    for (auto _ : run) {
        state.eraseAt({ -500.0, -500.0 });
    }
    run.counters["strokes"] = static_cast<double>(state.strokes().size());
}
BENCHMARK(BM_EraseAt_OffTheDrawing)->Unit(benchmark::kMicrosecond);

// Eraser moves anywhere on the desktop. A move that removes a stroke is undone outside the
// measurement, so every call sees all the strokes.
void BM_EraseAt_AnywhereOnTheDesktop(benchmark::State& run)
{
    DrawingState& state = bench::drawing();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 3840.0);
    std::uniform_real_distribution<double> y(0.0, 2160.0);
    qint64 hits = 0;
    qint64 calls = 0;
    for (auto _ : run) {
        const qsizetype before = state.strokes().size();
        state.eraseAt({ x(random), y(random) });
        ++calls;
        if (state.strokes().size() != before) {
            run.PauseTiming();
            ++hits;
            state.undo();
            run.ResumeTiming();
        }
    }
    run.counters["hit_ratio"] = calls ? static_cast<double>(hits) / static_cast<double>(calls) : 0.0;
}
BENCHMARK(BM_EraseAt_AnywhereOnTheDesktop)->Unit(benchmark::kMicrosecond);

// The bound check cannot help here: 10,000 rings around one point, each passing within its
// bounds and none within reach, so every segment of every stroke is measured.
struct Rings {
    qint64 clockMs = 1'700'000'000'000;
    DrawingState state { [this] { return clockMs; } };
    Rings()
    {
        state.setTool(DrawingTool::freehand);
        for (int s = 0; s < bench::strokeCount; ++s) {
            const double radius = 40.0 + (s % 1000);
            for (int p = 0; p < bench::pointsPerStroke; ++p) {
                const double angle = 2.0 * M_PI * p / (bench::pointsPerStroke - 1);
                const QPointF point(1920.0 + radius * std::cos(angle), 1080.0 + radius * std::sin(angle));
                p == 0 ? state.startStroke(point) : state.addPointToStroke(point);
            }
            state.endStroke();
        }
    }
};

void BM_EraseAt_InsideEveryStrokesBounds(benchmark::State& run)
{
    static Rings rings;
    for (auto _ : run) {
        rings.state.eraseAt({ 1920.0, 1080.0 });
    }
    if (rings.state.strokes().size() != bench::strokeCount) {
        run.SkipWithError("the centre should hit nothing");
    }
}
BENCHMARK(BM_EraseAt_InsideEveryStrokesBounds)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
