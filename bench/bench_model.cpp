// One simulated second plus its log row, on a real flight state that moves every iteration.
#include <benchmark/benchmark.h>

#include "flight_log.h"
#include "flight_model.h"

namespace {

void BM_StepAndRow(benchmark::State& bench) {
    const std::string_view separator = ",";
    korvella::FlightState flight;
    korvella::SetUp(flight, korvella::kDefaultInputs);
    for (auto _ : bench) {
        korvella::StepResult step = korvella::AdvanceOneSecond(flight);
        if (!step.advanced()) {  // the counter's limit: start the same flight again
            bench.PauseTiming();
            korvella::SetUp(flight, korvella::kDefaultInputs);
            bench.ResumeTiming();
            step = korvella::AdvanceOneSecond(flight);
        }
        benchmark::DoNotOptimize(korvella::FormatLogRow(flight, step.Vh(), separator).data());
    }
}
BENCHMARK(BM_StepAndRow);

}  // namespace

BENCHMARK_MAIN();
