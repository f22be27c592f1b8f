// Reading a flight file near the size bound, `flightlog --flight`'s and the window's read: one of
// about 96,000 keys at the top (each passed over, each checked once), and one of a 1 MB note.
// Both should take time in proportion to their size: a few milliseconds, not seconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flight_file.h"

namespace {

using namespace korvella;

// A flight whose object holds `keys` unknown keys before the six inputs, within the bound.
std::string ManyKeys() {
    std::string bytes = "{\"format\": \"korvella-flight\", \"version\": 1";
    const std::string tail = FlightFileBytes(DefaultFlightFile()).substr(1);
    for (int i = 0; bytes.size() + tail.size() + 16 < kMaxFlightFileBytes; ++i) {
        bytes += ",\"k" + std::to_string(i) + "\":0";
    }
    // The default flight's own "format" and "version" are dropped for those above.
    const std::string inputs = tail.substr(tail.find("\"inputs\""));
    return bytes + ",\n  " + inputs;
}

std::string LongNote() {
    FlightFile flight = DefaultFlightFile();
    flight.note = std::string(kMaxFlightFileBytes - 400, 'x');
    return FlightFileBytes(flight);
}

void ReadFile(benchmark::State& state, const std::string& bytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "bench_flight_file.korvella";
    std::ofstream(path, std::ios::binary) << bytes;
    for (auto _ : state) {
        const FlightFileRead read = LoadFlightFile(path);
        if (!read.flight) {
            state.SkipWithError(read.problem.c_str());
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove(path);
}

void BM_ReadFlightFileOfManyKeys(benchmark::State& state) {
    static const std::string bytes = ManyKeys();
    ReadFile(state, bytes);
}
BENCHMARK(BM_ReadFlightFileOfManyKeys)->Unit(benchmark::kMillisecond);

void BM_ReadFlightFileOfALongNote(benchmark::State& state) {
    static const std::string bytes = LongNote();
    ReadFile(state, bytes);
}
BENCHMARK(BM_ReadFlightFileOfALongNote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
