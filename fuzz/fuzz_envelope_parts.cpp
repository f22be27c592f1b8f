// Fuzz target: the input of `flightlog --envelope --from-parts`, a user's file of parts, line by
// line as the join takes it. It refuses what keeps the parts from joining with a reason, and what
// it accepts joins into an envelope that writes itself out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "envelope_parts.h"
#include "fuzz_check.h"

using korvella::fuzz::Printable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    korvella::spread::PartJoin join;
    std::string problem;
    for (std::size_t at = 0; at <= input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        if (!join.Take(input.substr(at, end - at), problem)) {
            FUZZ_CHECK(!problem.empty(), Printable(input));
            return 0;
        }
        at = end + 1;
    }
    if (!join.Finish(problem)) {
        FUZZ_CHECK(!problem.empty(), Printable(input));
        return 0;
    }
    std::string text;
    join.Joined().WriteWithHeader(text);
    FUZZ_CHECK(text.starts_with("# envelope: "), Printable(input));
    return 0;
}
