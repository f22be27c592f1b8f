// How much sooner a quasi-random spread settles: the root-mean-square error, over 64 seeds, of
// the mean and of the 95th percentile of peak_altitude_m from N = 1,024 flights drawn as
// `flightlog --sample --qmc` draws them, against the same from plain `--sample` draws. The
// reference values are those of all the flights of both kinds together (131,072), whose own
// error is far below either's. Run by hand, never by ctest:
//   build/bin/qmc_convergence [SEEDS] [N] [STEPS]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "flight_design.h"
#include "sensitivity.h"

namespace {

using namespace korvella;
using namespace korvella::design;

// The peak altitudes of the sample's first n lines, flown on every core.
std::vector<double> Peaks(const SampleRequest& request, std::size_t n) {
    std::vector<double> peaks(n);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        std::string line;
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            line.clear();
            AppendSampleLine(line, request, i);
            line.pop_back();
            const BatchLine read = ParseBatchLine(line);
            const SummarizedFlight flight = FlySummary(read.request);
            peaks[i] =
                *kSummaryColumns[*SummaryColumnIndex("peak_altitude_m")].value(flight.summary);
        }
    };
    std::vector<std::jthread> threads;
    for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back(work);
    work();
    return peaks;
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// The nearest-rank 95th percentile, as --dispersion gives it.
double P95(std::vector<double> values) {
    const std::size_t rank = NearestRank(values.size(), 95);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank - 1),
                     values.end());
    return values[rank - 1];
}

}  // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 64;
    const auto n = static_cast<std::size_t>(argc > 2 ? std::atoll(argv[2]) : 1024);
    const int steps = argc > 3 ? std::atoi(argv[3]) : 5000;
    std::string problem;
    SampleRequest request{.flight = {.steps = steps, .inputs = kDefaultInputs},
                          .seed = 0,
                          .spreads = {},
                          .qmc = false};
    for (const char* text :
         {"probe_mass_g=normal:5%", "volume_m3=uniform:2%", "gas_loss_g_m2_s=normal:10%"}) {
        request.spreads.push_back(*ParseSpread(text, problem));
    }
    std::printf(
        "%d seeds, N = %zu, STEPS = %d, --vary probe_mass_g=normal:5%% "
        "volume_m3=uniform:2%% gas_loss_g_m2_s=normal:10%%\n",
        seeds, n, steps);
    // [kind][seed]: the estimates; every flight of both kinds for the reference.
    std::vector<double> means[2], p95s[2], all;
    for (int kind = 0; kind < 2; ++kind) {
        request.qmc = kind == 1;
        for (int seed = 0; seed < seeds; ++seed) {
            request.seed = static_cast<std::uint64_t>(seed) + 1;
            const std::vector<double> peaks = Peaks(request, n);
            means[kind].push_back(Mean(peaks));
            p95s[kind].push_back(P95(peaks));
            all.insert(all.end(), peaks.begin(), peaks.end());
        }
    }
    const double trueMean = Mean(all);
    const double trueP95 = P95(all);
    const auto rmse = [](const std::vector<double>& estimates, double truth) {
        double sum = 0;
        for (const double e : estimates) sum += (e - truth) * (e - truth);
        return std::sqrt(sum / static_cast<double>(estimates.size()));
    };
    const double mcMean = rmse(means[0], trueMean), qmcMean = rmse(means[1], trueMean);
    const double mcP95 = rmse(p95s[0], trueP95), qmcP95 = rmse(p95s[1], trueP95);
    std::printf("reference: mean %.4f m, p95 %.4f m (all %zu flights)\n", trueMean, trueP95,
                all.size());
    std::printf("RMSE of the mean: plain %.4f m, qmc %.4f m, ratio %.1f\n", mcMean, qmcMean,
                mcMean / qmcMean);
    std::printf("RMSE of the p95:  plain %.4f m, qmc %.4f m, ratio %.1f\n", mcP95, qmcP95,
                mcP95 / qmcP95);
    return 0;
}
