// The cost of one redraw of the plot window with the current flight 1,000 and 32,767 seconds
// long: the plot drawn afresh and the whole window rendered into an image of its size, as a
// screen update would. QCustomPlot thins dense data to about a few points per pixel column, so
// the long flight should cost little more than the short one.
// Runs under the offscreen platform unless a display is set.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include "form1.h"
#include "plot_window.h"

namespace {

void BM_Redraw(benchmark::State& bench) {
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    // A period of 0 keeps the window's timer silent: only the loop below adds seconds.
    form.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    form.runControl().OnEnterData();
    form.runControl().OnStart();
    for (long long i = 0; i < bench.range(0); ++i) {
        if (!form.runControl().OnTick()) {
            bench.SkipWithError("the flight reached a limit");
            return;
        }
        if (i % 64 == 63) QApplication::processEvents();
    }
    form.ShowPlot();
    auto* const window = form.findChild<korvella::PlotWindow*>();
    auto* const plot = window->findChild<QCustomPlot*>(QStringLiteral("Plot"));
    window->Refresh();
    QApplication::processEvents();
    if (plot->graph(0)->dataCount() != bench.range(0) + 1) {
        bench.SkipWithError("the plot does not hold the whole flight");
        return;
    }
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bench) {
        plot->replot(QCustomPlot::rpImmediateRefresh);
        window->render(&image);
    }
    bench.counters["points"] = static_cast<double>(plot->graph(0)->dataCount());
}
BENCHMARK(BM_Redraw)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
