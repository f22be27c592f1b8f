// --sample: N lines of batch input around the given launch, written in pieces as they are made.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

int RunSampleMode(const FlightRequest& flight, const SampleOptions& options) {
    const SampleRequest request{.flight = flight, .seed = options.seed, .spreads = options.spreads};
    CheckedOutput out;
    std::string text;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (long long i = 0; i < options.lines; ++i) {
        AppendSampleLine(text, request, static_cast<std::uint64_t>(options.skip + i));
        if (text.size() >= kChunk) {
            if (!out.Write(text)) break;
            text.clear();
        }
    }
    out.Write(text);
    return Finish(out, true);
}

}  // namespace korvella::flightlog
