// Fuzz target: one line of --batch input, as standard input hands it over (any bytes, no line
// end). A line is a flight, nothing, or refused with a reason; a flight's STEPS is within the
// model's counter and its six values finite, since the window's reader saturates; and the same
// line with a CR after it, as a CR LF file gives it, reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "flight_batch.h"
#include "fuzz_check.h"
#include "launch_inputs.h"

using korvella::design::BatchLine;
using korvella::design::ParseBatchLine;
using korvella::fuzz::Printable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const BatchLine read = ParseBatchLine(line);
    switch (read.kind) {
        case BatchLine::Kind::kBad:
            FUZZ_CHECK(!read.problem.empty(), Printable(line));
            break;
        case BatchLine::Kind::kFlight: {
            FUZZ_CHECK(read.request.steps >= 0 && read.request.steps <= korvella::design::kMaxSteps,
                       Printable(line));
            for (const auto& input : korvella::kLaunchInputs) {
                FUZZ_CHECK(std::isfinite(read.request.inputs.*input.member), Printable(line));
            }
            break;
        }
        case BatchLine::Kind::kSkip:
            break;
    }
    if (line.empty() || line.back() != '\r') {
        const BatchLine withCr = ParseBatchLine(std::string(line) + "\r");
        FUZZ_CHECK(withCr.kind == read.kind && withCr.problem == read.problem, Printable(line));
    }
    return 0;
}
