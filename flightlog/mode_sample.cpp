// --sample: N lines of batch input around the given launch, written in pieces as they are made.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

// Builds line skip + i for each i from 0 up to options.lines, writing them out in chunks of at
// least kChunk bytes so the text never grows much past that.
int RunSampleMode(const FlightRequest& flight, const SampleOptions& options) {
    const SampleRequest request{
        .flight = flight, .seed = options.seed, .spreads = options.spreads, .qmc = options.qmc};
    CheckedOutput out;
    std::string text;
    // 64 << 10 is 65536 bytes.
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (long long i = 0; i < options.lines; ++i) {
        AppendSampleLine(text, request, static_cast<std::uint64_t>(options.skip + i));
        if (text.size() >= kChunk) {
            // A failed write stops making lines; the final Write and Finish then settle the
            // status.
            if (!out.Write(text)) break;
            text.clear();
        }
    }
    // The tail shorter than a chunk, which may be empty.
    out.Write(text);
    return Finish(out, true);
}

std::string SampleAbout() {
    return "--sample prints N batch lines, STEPS and the {inputs} values, each --vary input drawn "
           "anew:\n"
           "normal:SD, normal:P% (SD as per cent of the given value), uniform:LOW:HIGH or "
           "uniform:P%\n"
           "(the given value plus or minus P per cent). Line i is the same for a seed on any "
           "machine;\n"
           "--skip K starts at line K (from 0) for a part made alone.\n";
}

int SampleCommand(const CommandLine& line) {
    int status = 0;
    const std::optional<SingleFlight> flight = ReadSingleFlight(line, status);
    if (!flight) return status;
    // A flight file's spread fills in what the command line leaves out.
    const std::optional<FlightSpread> fileSpread =
        flight->file ? flight->file->spread : std::nullopt;
    const std::optional<std::uint64_t> seed =
        Count(line, "--seed", std::uint64_t{0}, ~std::uint64_t{0});
    // A flight file's spread can stand in for --seed; without either there is no seed to draw
    // from.
    if (!seed && !fileSpread) return Usage("--sample needs --seed S");
    std::string problem;
    std::vector<Spread> spreads = *ParseSpreads(line.all("--vary"), problem);
    // The file's spreads are used only when no --vary is given; any --vary replaces all of them.
    if (spreads.empty() && flight->file) spreads = SampleSpreads(*flight->file);
    if (spreads.empty()) return Usage(kSampleVaryProblem);
    return RunSampleMode(flight->request,
                         {.lines = *Count(line, "--sample", 0LL, kMaxLineCount),
                          .skip = Count(line, "--skip", 0LL, kMaxLineCount).value_or(0),
                          .seed = seed ? *seed : fileSpread->seed,
                          .spreads = std::move(spreads),
                          .qmc = line.has("--qmc")});
}

}  // namespace korvella::flightlog
