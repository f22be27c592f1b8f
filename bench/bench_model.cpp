// One simulated second plus its log row, on a real flight state that moves every iteration, and
// the same seconds flown whole through the headless flight loop, with rows and without.
#include <benchmark/benchmark.h>

#include <vector>

#include "flight_log.h"
#include "flight_model.h"
#include "flight_record.h"
#include "fly_flight.h"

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

// A whole flight through the headless loop, a row a second, as flightlog's text log flies it:
// per second it should cost what BM_StepAndRow does.
void BM_FlyFlightWithRows(benchmark::State& bench) {
    const std::string_view separator = ",";
    for (auto _ : bench) {
        const korvella::FlightEnd end = korvella::FlyFlight(
            korvella::kDefaultInputs, korvella::kLastSecond,
            [&](korvella::FlightState& state, double vh) {
                benchmark::DoNotOptimize(korvella::FormatLogRow(state, vh, separator).data());
            });
        benchmark::DoNotOptimize(end.lastSecond);
    }
    bench.SetItemsProcessed(bench.iterations() * korvella::kLastSecond);
}
BENCHMARK(BM_FlyFlightWithRows)->Unit(benchmark::kMillisecond);

// The whole flight through the headless loop with nothing done a second but keeping its sample:
// the floor under korvella.fly, which bench_python.py holds the module against.
void BM_FlyFlightLoop(benchmark::State& bench) {
    std::vector<korvella::FlightSample> samples;
    samples.reserve(korvella::kLastSecond);
    for (auto _ : bench) {
        samples.clear();
        const korvella::FlightEnd end =
            korvella::FlyFlight(korvella::kDefaultInputs, korvella::kLastSecond,
                                [&](const korvella::FlightState& state, double vh) {
                                    samples.push_back(korvella::SampleAfterStep(state, vh));
                                });
        benchmark::DoNotOptimize(samples.data());
        benchmark::DoNotOptimize(end.lastSecond);
    }
    bench.SetItemsProcessed(bench.iterations() * korvella::kLastSecond);
}
BENCHMARK(BM_FlyFlightLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
