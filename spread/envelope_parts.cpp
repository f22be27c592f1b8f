// A part's header line, written and read.
#include "envelope_parts.h"

#include <charconv>
#include <system_error>

namespace korvella::spread {

// Each number is preceded by its own text, so numbers[i] follows kPartHeaderTexts[i] and the
// closing " s" (the array's seventh text) comes last; ReadPartHeader reads this same order back.
std::string PartHeaderText(const PartHeader& part) {
    const std::array<long long, 6> numbers{part.flights,  part.of,    part.firstLine,
                                           part.lastLine, part.steps, part.every};
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += kPartHeaderTexts[i];
        AppendWhole(text, numbers[i]);
    }
    text += kPartHeaderTexts.back();
    if (part.toLanding) text += kToLandingText;
    text += '\n';
    return text;
}

// Reads the header as PartHeaderText writes it, minus the newline: any extra text, a trailing '\n'
// included, refuses the line.
std::optional<PartHeader> ReadPartHeader(std::string_view text) {
    std::array<long long, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!text.starts_with(kPartHeaderTexts[i])) return std::nullopt;
        text.remove_prefix(kPartHeaderTexts[i].size());
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), numbers[i]);
        // from_chars accepts a leading '-', so negative numbers are refused here; a number too
        // large for long long fails through ec.
        if (ec != std::errc{} || numbers[i] < 0) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    if (!text.starts_with(kPartHeaderTexts.back())) return std::nullopt;
    text.remove_prefix(kPartHeaderTexts.back().size());
    // After " s", only kToLandingText or nothing may follow.
    const bool toLanding = text == kToLandingText;
    if (!toLanding && !text.empty()) return std::nullopt;
    return PartHeader{numbers[0], numbers[1], numbers[2], numbers[3],
                      numbers[4], numbers[5], toLanding};
}

}  // namespace korvella::spread
