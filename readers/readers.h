// The readers of numbers from a user. The two behind the window's fields: ReadNumber reads the six
// launch inputs leniently and the same in every locale; ReadWholeNumber reads the tick-duration
// field strictly, in the user's number format, which the caller describes with a NumberFormat.
// Texts are UTF-8.
//
// ReadNumber's choices where the model leaves them open:
// - A number beyond the range of a double saturates to the largest finite double of its sign;
//   one too small to represent reads as zero of its sign. The result is always finite.
// - "&H..." and "&O..." forms are not numbers here: "&" cannot begin a decimal number, so such
//   texts read as 0, like any text without a leading number.
//
// And the strict readers for the programs' options: the whole text a number in the one C form
// std::from_chars reads ("1e6", "-2.5", "20"), nothing skipped and nothing saturated.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvella {

double ReadNumber(std::string_view text);

// The parts of a locale's number format that ReadWholeNumber accepts.
struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";
    std::string positiveSign = "+";
};

// The whole text, blanks around it allowed, as a number in the given format, rounded half to
// even; nothing when it is empty, not a number, or outside -32768..32767.
std::optional<std::int16_t> ReadWholeNumber(std::string_view text, const NumberFormat& format);

// The whole text as a finite double; nothing for anything else, "inf", "nan" and a number
// beyond the range of a double included.
std::optional<double> ReadStrictNumber(std::string_view text);

// Whether a text ReadStrictNumber refuses is a number written correctly whose size a double
// cannot hold: too large (beyond the largest double) or too small (nearer zero than the smallest
// one, so it would read as zero). kNo for every other text, numbers that read included.
enum class NumberRange { kNo, kTooLarge, kTooSmall };
NumberRange StrictNumberOutOfRange(std::string_view text);

// The whole text as a whole number from low to high; nothing otherwise.
template <std::integral Number>
std::optional<Number> ReadStrictWhole(std::string_view text, Number low, Number high) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace korvella
