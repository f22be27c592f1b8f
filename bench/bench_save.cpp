// The cost of saving the log from the real window while it holds 1,000 or 32,767 seconds of
// flight: the whole save (snapshot, the file's bytes, the atomic write and its sync to disk),
// and as held_ms how long of it holds the window's thread, between two ticks, when the user
// confirms a name. Runs under the offscreen platform unless a display is set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <optional>

#include "form1.h"
#include "form_fixture.h"

namespace {

void BM_SaveLog(benchmark::State& bench) {
    const bool csv = bench.range(1) != 0;
    korvella::Form1 form{korvella::NumberFormat{}};
    form.show();
    QApplication::processEvents();
    // No timer ticks: exactly the seconds asked for.
    if (korvella::support::FlyWithoutTimer(form, bench.range(0)).refused) {
        bench.SkipWithError("the flight reached a limit");
    }
    QApplication::processEvents();
    const QTemporaryDir folder;
    const QString path =
        folder.filePath(csv ? QStringLiteral("flight.csv") : QStringLiteral("flight.txt"));
    // The time the window's thread is held (the snapshot), apart from the whole save.
    double heldSeconds = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        QFuture<std::optional<QString>> saving = korvella::SaveLogTo(form, path);
        heldSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        saving.waitForFinished();
        if (saving.result()) bench.SkipWithError("the save failed");
    }
    bench.counters["held_ms"] =
        benchmark::Counter(heldSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveLog)
    ->ArgNames({"seconds", "csv"})
    ->Args({1000, 0})
    ->Args({32767, 0})
    ->Args({1000, 1})
    ->Args({32767, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
