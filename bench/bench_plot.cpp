// The cost of one redraw of the plot window with the current flight 1,000 and 32,767 seconds
// long: the plot drawn afresh and the whole window rendered into an image of its size, as a
// screen update would. Each line is thinned to what its pixel columns show, so the long flight
// should cost little more than the short one. And the cost of one zoom step (+)
// over a whole flight with five earlier whole flights drawn, redraw included, against the
// redraw at 1,000 points.
// Runs under the offscreen platform unless a display is set.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <utility>

#include "form1.h"
#include "form_fixture.h"
#include "plot_window.h"

namespace {

// Flies `flights` flights of `seconds` seconds each through the run control, the timer silent.
bool Fly(korvella::Form1& form, int flights, long long seconds) {
    for (int flight = 0; flight < flights; ++flight) {
        // Each earlier flight a little different, so that the curves do not lie on one another.
        korvella::support::LineFieldOf(form, korvella::Field::kProbeMass)
            ->setText(QString::number(20 + flight));
        if (korvella::support::FlyWithoutTimer(form, seconds).refused) return false;
    }
    return true;
}

// The plot window opened on altitude over time, whatever the last session chose, and drawn.
std::pair<korvella::PlotWindow*, QCustomPlot*> AltitudeOverTime(korvella::Form1& form) {
    form.ShowPlot();
    auto* const window = form.findChild<korvella::PlotWindow*>();
    auto* const plot = window->findChild<QCustomPlot*>(QStringLiteral("Plot"));
    window->SetQuantity(0);
    window->SetAxis(korvella::PlotAxis::kTime);
    window->Refresh();
    QApplication::processEvents();
    return {window, plot};
}

void BM_ZoomStep(benchmark::State& bench) {
    // The plot window's remembered quantity and axis are not the user's here.
    QStandardPaths::setTestModeEnabled(true);
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    // Whole flights: the model goes on below launch height up to the counter's limit.
    if (!Fly(form, 6, 32767)) {
        bench.SkipWithError("a flight reached a limit");
        return;
    }
    const auto [window, plot] = AltitudeOverTime(form);
    if (plot->plottableCount() != 6) {
        bench.SkipWithError("the plot does not show six flights");
        return;
    }
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : bench) {
        // In and out by turns, so that every step covers about the whole flight.
        window->ZoomBy(step++ % 2 == 0 ? 0.8 : 1.25);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        window->render(&image);
    }
    bench.counters["points"] = 6.0 * 32768;
}
// Five runs each, reported as their median: on a shared machine a single run of either can be
// off by half.
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Redraw(benchmark::State& bench) {
    QStandardPaths::setTestModeEnabled(true);
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    // The timer silent: only the run control's ticks add seconds.
    if (korvella::support::FlyWithoutTimer(form, bench.range(0)).refused) {
        bench.SkipWithError("the flight reached a limit");
        return;
    }
    const auto [window, plot] = AltitudeOverTime(form);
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
BENCHMARK(BM_Redraw)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
