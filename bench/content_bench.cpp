/*
 * Times saving and loading the shared drawing of bench::drawing (10,000 strokes of 100 points)
 * through the content file, and the encode and decode halves alone. bench::runBenchmarks gives the
 * run its own data folder. Every benchmark reports the same counters through setCounters: the
 * point count and the encoded size in megabytes.
 */
#include "BenchSupport.h"
#include "models/ContentFile.h"

#include <QFile>
#include <QFileInfo>

using namespace pennoxa;

namespace {

void setCounters(benchmark::State& run, qint64 bytes)
{
    // 10,000 strokes × 100 points = 1,000,000 points.
    run.counters["points"] = bench::strokeCount * bench::pointsPerStroke;
    // Decimal megabytes: a 25,000,000-byte file shows as 25.
    run.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SaveContent(benchmark::State& run)
{
    DrawingState& state = bench::drawing();
    for (auto _ : run) {
        state.saveContent();
    }
    setCounters(run, QFileInfo(DrawingState::contentFilePath()).size());
}
// Wall-clock time, as the call waits on the disk; at least 2 s of iterations.
BENCHMARK(BM_SaveContent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_LoadContent(benchmark::State& run)
{
    // Saves first so the file exists whether or not the save benchmark ran before.
    bench::drawing().saveContent();
    qint64 clockMs = 1'800'000'000'000;
    // A separate state with its own clock, so loading never changes the shared drawing.
    DrawingState state([&] { return clockMs; });
    for (auto _ : run) {
        state.loadContent();
    }
    // After repeated loads the state must hold exactly strokeCount strokes, or the result is not
    // trusted.
    if (state.strokes().size() != bench::strokeCount) {
        run.SkipWithError("the content file did not load");
    }
    setCounters(run, QFileInfo(DrawingState::contentFilePath()).size());
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The two halves without the disk, to tell where the time goes.
void BM_EncodeContent(benchmark::State& run)
{
    const DrawingState& state = bench::drawing();
    const DrawingContent content { state.strokes(), state.textElements(), state.blurRegions(), false };
    qint64 bytes = 0;
    for (auto _ : run) {
        // The size from the last iteration feeds the file_MB counter.
        bytes = ContentFile::encode(content).size();
    }
    setCounters(run, bytes);
}
BENCHMARK(BM_EncodeContent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DecodeContent(benchmark::State& run)
{
    const DrawingState& state = bench::drawing();
    const QByteArray text
        = ContentFile::encode({ state.strokes(), state.textElements(), state.blurRegions(), false });
    for (auto _ : run) {
        benchmark::DoNotOptimize(ContentFile::decode(text, 0));
    }
    setCounters(run, text.size());
}
BENCHMARK(BM_DecodeContent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
