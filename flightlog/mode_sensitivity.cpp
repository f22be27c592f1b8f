// --sensitivity: the lines of Saltelli's design for the --vary inputs, N blocks of k + 2, for
// --batch --summary and then --indices; split across machines like any batch input.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

// Writes samples × SensitivityBlock lines, numbered from 0 in one sequence, flushing in 64 KiB
// chunks; a failed write stops the loop and Finish reports it.
int RunSensitivityMode(const SensitivityRequest& request, long long samples) {
    CheckedOutput out;
    std::string text;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    // Done in 64 bits: with 3 --vary inputs a block is 5 lines, so N = 1000 makes 5000 lines.
    const auto lines = static_cast<std::uint64_t>(samples) * SensitivityBlock(request);
    for (std::uint64_t i = 0; i < lines; ++i) {
        AppendSensitivityLine(text, request, i);
        if (text.size() >= kChunk) {
            if (!out.Write(text)) break;
            text.clear();
        }
    }
    out.Write(text);
    return Finish(out, true);
}

std::string SensitivityAbout() {
    return "--sensitivity prints Saltelli's design for the k --vary inputs: N blocks of k + 2 "
           "batch\n"
           "lines (A, B, then A with one input taken from B), for --batch --summary; --indices\n"
           "reads those summaries back and prints each summary column's first-order (S1) and "
           "total\n"
           "(ST) index for each input, with bootstrap intervals, as\n"
           "column,input,S1,S1_low,S1_high,ST,ST_low,ST_high (empty where a column does not "
           "vary).\n";
}

// Unlike --sample, the seed here is optional and defaults to 0.
int SensitivityCommand(const CommandLine& line) {
    int status = 0;
    const std::optional<SingleFlight> flight = ReadSingleFlight(line, status);
    if (!flight) return status;
    std::string problem;
    SensitivityRequest request{
        .flight = flight->request,
        .seed = Count(line, "--seed", std::uint64_t{0}, ~std::uint64_t{0}).value_or(0),
        .spreads = *ParseSpreads(line.all("--vary"), problem),
        .qmc = line.has("--qmc")};
    if (request.spreads.empty()) return Usage("--sensitivity needs --vary INPUT=DIST");
    // An empty problem means the spreads can make a design.
    problem = SensitivitySpreadProblem(request);
    if (!problem.empty()) return Usage(problem);
    const long long samples = *Count(line, "--sensitivity", 1LL, kMaxLineCount);
    // The block grows with k, so the largest N depends on the number of --vary inputs; this keeps
    // N × block within kMaxLineCount.
    if (samples > MaxSensitivitySamples(request.spreads.size())) {
        return Usage("--sensitivity N makes N times " + std::to_string(SensitivityBlock(request)) +
                     " lines, at most " + std::to_string(kMaxLineCount));
    }
    return RunSensitivityMode(request, samples);
}

}  // namespace korvella::flightlog
