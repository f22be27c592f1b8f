// Fuzz target: ReadNumber on arbitrary bytes (any encoding, any length). Beyond "never crashes
// and always finite" it checks two laws of the lenient reader that any input must obey: a minus
// sign put in front negates the value, and the shortest text of the value reads back as the
// same double.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "readers.h"

using korvella::ReadNumber;
using korvella::fuzz::Printable;

namespace {

bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ReadNumber(text);
    FUZZ_CHECK(std::isfinite(value), Printable(text));

    // Blanks are skipped wherever they stand, so "-" before the first other character negates,
    // unless that character is a sign itself ("--5" has no leading number).
    std::size_t first = 0;
    while (first < text.size() && IsSkipped(text[first])) ++first;
    if (first == text.size() || (text[first] != '+' && text[first] != '-')) {
        const double negated = ReadNumber("-" + std::string(text));
        FUZZ_CHECK(negated == -value, Printable(text));
    }

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    FUZZ_CHECK(ec == std::errc{}, Printable(text));
    const std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
    FUZZ_CHECK(ReadNumber(shortest) == value, Printable(text) + " -> " + std::string(shortest));
    return 0;
}
