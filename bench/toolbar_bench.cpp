#include "../tests/widgets/ToolbarFakes.h"
#include "BenchSupport.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace pennoxa;
using namespace pennoxa::testing;

namespace {

struct Toolbar {
    FakeAnnotations model;
    FakeSettings settings;
    FakeDesktop desktop;
    QWidget window;
    FloatingToolbar bar { model, settings, desktop, &window };

    Toolbar()
    {
        window.resize(1920, 1080);
        window.show();
        QCoreApplication::processEvents();
    }
};

// A notification that changes none of the ten shown values, as every pointer move while drawing.
void BM_NotificationWithoutChange(benchmark::State& state)
{
    Toolbar toolbar;
    for (auto _ : state) {
        toolbar.model.notify();
    }
}
BENCHMARK(BM_NotificationWithoutChange);

// A tool change: the strip keeps its buttons and updates them in place.
void BM_ToolChange(benchmark::State& state)
{
    Toolbar toolbar;
    bool flip = false;
    for (auto _ : state) {
        toolbar.model.setTool(flip ? DrawingTool::freehand : DrawingTool::eraser);
        flip = !flip;
    }
}
BENCHMARK(BM_ToolChange);

// Painting the whole panel with its buttons, and the shadow layer beneath it.
void BM_PaintPanel(benchmark::State& state)
{
    Toolbar toolbar;
    toolbar.model.locating = state.range(0) != 0;
    toolbar.model.notify();
    QCoreApplication::processEvents();
    // The panel with room for the widest glow around it.
    const QRect area
        = toolbar.bar.geometry().adjusted(-170, -170, 170, 170).intersected(toolbar.window.rect());
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        toolbar.window.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    }
}
BENCHMARK(BM_PaintPanel)->Arg(0)->Arg(1)->ArgName("locating");

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks<QApplication>(argc, argv);
}
