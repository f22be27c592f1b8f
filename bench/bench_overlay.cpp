// Opening a flight file and setting its flight up, and reading a whole flight's CSV (32,767
// rows) to lay over the plot: the time of each, and the memory the CSV's overlay takes beyond
// what the process had (peak resident growth over the first read, in MB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "flight_csv.h"
#include "flight_file.h"
#include "fly_flight.h"
#include "plot_overlay.h"

namespace {

using namespace korvella;

std::filesystem::path TempPath(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// Resident memory now, from /proc: the peak would keep the CSV's own making.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * 4096 / (1024 * 1024);
}

void BM_OpenFlightFile(benchmark::State& state) {
    const std::filesystem::path path = TempPath("bench_overlay.korvella");
    {
        std::ofstream out(path, std::ios::binary);
        out << FlightFileBytes(DefaultFlightFile());
    }
    for (auto _ : state) {
        const FlightFileRead read = LoadFlightFile(path);
        FlightState flight;
        SetUp(flight, InputsOf(*read.flight));
        benchmark::DoNotOptimize(flight);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenFlightFile)->Unit(benchmark::kMicrosecond);

void BM_OverlayWholeFlightCsv(benchmark::State& state) {
    // A flight that flies every second there is: a large volume climbs out of the model's reach
    // only late, so the CSV is written from the longest flight the inputs give, its seconds
    // repeated up to 32,767 rows when it ends sooner.
    FlightRecord record;
    FlyFlight(
        InputsOf(DefaultFlightFile()), kLastSecond,
        [&](const FlightState& s, double vh) { record.Add(SampleAfterStep(s, vh)); },
        [&](const FlightState& s) { record.Start(s); });
    std::string csv(kCsvHeader);
    for (int second = 1; second <= kLastSecond; ++second) {
        FlightSample sample =
            record.seconds()[static_cast<std::size_t>(second - 1) % record.seconds().size()];
        sample.time_s = second;
        AppendCsvRow(csv, sample);
    }
    const std::filesystem::path path = TempPath("bench_overlay.csv");
    {
        std::ofstream out(path, std::ios::binary);
        out << csv;
    }
    const double fileMegabytes = static_cast<double>(csv.size()) / (1024 * 1024);
    csv = std::string();
    record = FlightRecord();
    const double before = ResidentMegabytes();
    bool first = true;
    double held = 0;
    for (auto _ : state) {
        const OverlayRead read = ReadOverlayFile(path, std::nullopt);
        if (!read.overlay) state.SkipWithError(read.reason.English().c_str());
        if (first) {
            held = ResidentMegabytes() - before;
            first = false;
        }
        benchmark::DoNotOptimize(read);
    }
    // While reading, the file's bytes are held too: the most the overlay adds is both.
    state.counters["file_MB"] = fileMegabytes;
    state.counters["overlay_held_MB"] = held;
    state.counters["most_added_MB"] = held + fileMegabytes;
    std::filesystem::remove(path);
}
BENCHMARK(BM_OverlayWholeFlightCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
