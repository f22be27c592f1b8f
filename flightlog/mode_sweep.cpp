// --sweep: the batch lines of one input swept from FROM to TO, or of two over their full grid,
// the others at the values given.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

int RunSweepMode(const SweepRequest& request) {
    CheckedOutput out;
    std::string text;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    const long long lines = *SweepLineCount(request);
    for (long long i = 0; i < lines; ++i) {
        AppendSweepLine(text, request, static_cast<std::uint64_t>(i));
        if (text.size() >= kChunk) {
            if (!out.Write(text)) break;
            text.clear();
        }
    }
    out.Write(text);
    return Finish(out, true);
}

std::string SweepAbout() {
    return "--sweep prints batch lines with INPUT at COUNT values from FROM to TO, both exactly, "
           "evenly\n"
           "between; a second --sweep makes the full grid, the first input changing slowest.\n";
}

int SweepCommand(const CommandLine& line) {
    int status = 0;
    const std::optional<SingleFlight> flight = ReadSingleFlight(line, status);
    if (!flight) return status;
    std::string problem;
    SweepRequest request{.flight = flight->request,
                         .sweeps = *ParseSweeps(line.all("--sweep"), problem)};
    if (!SweepLineCount(request)) {
        return Usage("--sweep's grid has more lines than " + std::to_string(kMaxLineCount));
    }
    return RunSweepMode(request);
}

}  // namespace korvella::flightlog
