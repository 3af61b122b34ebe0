/*
 * Times how BridgeMessages::handleMessage copes with single frames from a peer, from a small valid
 * colour change through malformed and 64 KiB worst cases, and how BridgeHttp parses and routes a
 * WebSocket upgrade request head. Every frame benchmark goes through handle, which repeats one
 * call and reports throughput.
 */
#include "services/BridgeHttp.h"
#include "services/BridgeMessages.h"

#include <benchmark/benchmark.h>

using namespace pennoxa;

namespace {

constexpr qsizetype frameLimit = 64 * 1024;

// One frame as it arrives from a peer; the worst cases fill the whole frame limit.
void handle(benchmark::State& run, const QByteArray& frame)
{
    for (auto _ : run) {
        benchmark::DoNotOptimize(BridgeMessages::handleMessage(frame));
    }
    // Bytes processed are iterations times frame size, so results read as throughput rather than
    // time alone.
    run.SetBytesProcessed(run.iterations() * frame.size());
}

void BM_BridgeColorChange(benchmark::State& run)
{
    handle(run, R"({"type":"colorChange","color":4278239232})");
}
BENCHMARK(BM_BridgeColorChange);

void BM_BridgeMalformedSmall(benchmark::State& run)
{
    // Same shape as the colour change, but the colour is a string where a number is given above.
    handle(run, R"({"type":"colorChange","color":"red"})");
}
BENCHMARK(BM_BridgeMalformedSmall);

// A 64 KiB string whose object never closes: the parser reads it all before it fails.
void BM_BridgeUnterminated64K(benchmark::State& run)
{
    handle(run, R"({"type":"pageInfo","url":")" + QByteArray(frameLimit - 40, 'a') + R"(")");
}
BENCHMARK(BM_BridgeUnterminated64K);

void BM_BridgeNested64K(benchmark::State& run)
{
    // 32768 opening brackets then 32768 closing ones: nesting as deep as half the limit, in
    // exactly frameLimit bytes.
    handle(run, QByteArray(frameLimit / 2, '[') + QByteArray(frameLimit / 2, ']'));
}
BENCHMARK(BM_BridgeNested64K);

void BM_BridgeRequestHead(benchmark::State& run)
{
    const QByteArray head
        = "GET / HTTP/1.1\r\nHost: 127.0.0.1:9876\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
          "Origin: chrome-extension://abcdefghijklmnopabcdefghijklmnop\r\n\r\n";
    for (auto _ : run) {
        // Each iteration parses the head and routes its result; no bytes counter is set here.
        const auto parsed = BridgeHttp::parseHead(head, 8192);
        benchmark::DoNotOptimize(BridgeHttp::route(parsed.head));
    }
}
BENCHMARK(BM_BridgeRequestHead);

} // namespace

// The library's own main: no Qt application object is made for these benchmarks.
BENCHMARK_MAIN();
