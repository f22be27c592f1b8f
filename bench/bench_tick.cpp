// The cost of one tick in the real window, with the log already holding 0 to 32,767 rows,
// against the naive way of adding a row: reading the whole log text and writing it back.
// Runs under the offscreen platform unless a display is set; nothing is painted in the loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "flight_log.h"
#include "flight_model.h"
#include "fly_flight.h"
#include "form1.h"
#include "form_fixture.h"
#include "run_control.h"

namespace {

// Rows of a real flight, to fill the log with text of the right shape.
const std::vector<std::string>& FlightRows() {
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> out;
        korvella::FlyFlight(korvella::kDefaultInputs, korvella::kLastSecond,
                            [&out](korvella::FlightState& s, double vh) {
                                out.push_back(korvella::FormatLogRow(s, vh, "."));
                            });
        return out;
    }();
    return rows;
}

struct Window {
    Window() {
        form.show();
        QApplication::processEvents();
    }
    void Prefill(long long rows) {
        for (long long i = 0; i < rows; ++i) {
            form.AddLogRowAtTop(FlightRows()[static_cast<std::size_t>(i)]);
            // The log lays out as it goes, as it does between live ticks.
            if (i % 64 == 63) QApplication::processEvents();
        }
        QApplication::processEvents();
    }
    korvella::Form1 form{korvella::NumberFormat{}};
};

void BM_Tick(benchmark::State& bench) {
    Window window;
    // A run control of our own over the real window, so a tick is exactly one second.
    korvella::RunControl control(window.form, korvella::NumberFormat{});
    control.OnEnterData();
    window.Prefill(bench.range(0));
    control.OnStart();
    for (auto _ : bench) {
        if (!control.OnTick()) bench.SkipWithError("the flight reached a limit");
    }
}
// A fixed count, so each size is filled once: filling the log dwarfs the ticks measured.
BENCHMARK(BM_Tick)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000);

void BM_WholeTextRewrite(benchmark::State& bench) {
    Window window;
    QPlainTextEdit* const log = korvella::support::LogOf(window.form);
    const QString row = QString::fromStdString(FlightRows().front());
    window.Prefill(bench.range(0));
    // Each iteration adds a row, so the log grows by a handful of rows over the run: nothing
    // next to its length.
    for (auto _ : bench) {
        log->setPlainText(row + QStringLiteral("\r\n") + log->toPlainText());
    }
}
BENCHMARK(BM_WholeTextRewrite)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(10);

}  // namespace
