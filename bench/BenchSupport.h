#pragma once

#include "models/DrawingState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <type_traits>

namespace bench {

constexpr int strokeCount = 10'000;
constexpr int pointsPerStroke = 100;

// Pointer positions as X input delivers them: fixed point with 16 fractional bits.
inline double subpixel(double value)
{
    return std::round(value * 65536.0) / 65536.0;
}

// Fills a state with strokeCount freehand strokes of pointsPerStroke points, each a short random
// walk starting somewhere on a 3840 x 2160 desktop, sampled every 8 ms.
inline void drawManyStrokes(pennoxa::DrawingState& state, qint64& clockMs)
{
    std::mt19937 random(20240501);
    std::uniform_real_distribution<double> startX(0.0, 3840.0);
    std::uniform_real_distribution<double> startY(0.0, 2160.0);
    std::uniform_real_distribution<double> step(-4.0, 4.0);
    state.setTool(pennoxa::DrawingTool::freehand);
    for (int s = 0; s < strokeCount; ++s) {
        QPointF point(subpixel(startX(random)), subpixel(startY(random)));
        state.startStroke(point);
        for (int p = 1; p < pointsPerStroke; ++p) {
            clockMs += 8;
            point = QPointF(subpixel(point.x() + step(random)), subpixel(point.y() + step(random)));
            state.addPointToStroke(point);
        }
        state.endStroke();
        clockMs += 500;
    }
}

// The shared drawing of drawManyStrokes, made on first use.
inline pennoxa::DrawingState& drawing()
{
    static qint64 clockMs = 1'700'000'000'000;
    static pennoxa::DrawingState state([] { return clockMs; });
    static const bool drawn = (drawManyStrokes(state, clockMs), true);
    Q_UNUSED(drawn);
    return state;
}

// An application object for timers and standard paths (widgets get theirs on the offscreen
// platform unless another is asked for), and a data folder of its own so a run never touches the
// user's drawing.
template <typename Application = QCoreApplication> int runBenchmarks(int argc, char** argv)
{
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    if (std::is_base_of_v<QGuiApplication, Application> && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
