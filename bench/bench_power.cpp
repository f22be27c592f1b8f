// The model's correctly rounded power against the C library's pow, each ratio taken within one
// run: whole default flights flown with either (alternately, so that both see the same machine),
// and batches of the model's two calls over their domains. Also the share of calls the fast
// evaluation leaves to MPFR.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "flight_model.h"
#include "power.h"

namespace {

using Clock = std::chrono::steady_clock;

template <korvella::StepResult (*Advance)(korvella::FlightState&)>
int FlyWhole() {
    korvella::FlightState state;
    korvella::SetUp(state, korvella::kDefaultInputs);
    while (Advance(state).advanced()) {
    }
    benchmark::DoNotOptimize(state.V2);
    return state.tek;
}

// One whole default flight with each power per iteration; the counters are the two times per
// flight and their ratio (correctly rounded over the C library's).
void BM_FlightPowerRatio(benchmark::State& bench) {
    double ours = 0;
    double library = 0;
    std::uint64_t slow = 0;
    int powers = 0;
    for (auto _ : bench) {
        const auto t0 = Clock::now();
        const std::uint64_t slowBefore = korvella::PowSlowPathCount();
        powers += 2 * FlyWhole<korvella::AdvanceOneSecond>();
        slow += korvella::PowSlowPathCount() - slowBefore;
        const auto t1 = Clock::now();
        FlyWhole<korvella::AdvanceOneSecondWithLibraryPow>();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        library += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto n = static_cast<double>(bench.iterations());
    bench.counters["ours_ms"] = 1e3 * ours / n;
    bench.counters["library_ms"] = 1e3 * library / n;
    bench.counters["ratio"] = ours / library;
    bench.counters["slow_share"] = static_cast<double>(slow) / powers;
}
BENCHMARK(BM_FlightPowerRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The arguments of the model's calls: pressure bases from the sea to near the ceiling and below
// the launch point, and the cube root's volumes of a long flight's range.
struct Arguments {
    std::vector<double> x, y;
};

Arguments MakeArguments() {
    const double exponent = ((-9.8) * 0.0289644) / ((-8.31) * 0.0065);
    std::mt19937_64 random(7);
    Arguments a;
    for (int i = 0; i < 4096; ++i) {
        if (i % 2 == 0) {
            a.x.push_back(std::uniform_real_distribution<double>(0.05, 3.0)(random));
            a.y.push_back(exponent);
        } else {
            a.x.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-5, 1)(random)));
            a.y.push_back(1.0 / 3);
        }
    }
    return a;
}

// The batch of 4,096 calls with each power per iteration; counters as for the flight.
void BM_BatchPowerRatio(benchmark::State& bench) {
    const Arguments a = MakeArguments();
    double ours = 0;
    double library = 0;
    for (auto _ : bench) {
        double sum = 0;
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < a.x.size(); ++i) sum += korvella::Pow(a.x[i], a.y[i]);
        const auto t1 = Clock::now();
        for (std::size_t i = 0; i < a.x.size(); ++i) sum += std::pow(a.x[i], a.y[i]);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        ours += std::chrono::duration<double>(t1 - t0).count();
        library += std::chrono::duration<double>(t2 - t1).count();
    }
    const double calls = static_cast<double>(bench.iterations()) * static_cast<double>(a.x.size());
    bench.counters["ours_ns"] = 1e9 * ours / calls;
    bench.counters["library_ns"] = 1e9 * library / calls;
    bench.counters["ratio"] = ours / library;
}
BENCHMARK(BM_BatchPowerRatio)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
