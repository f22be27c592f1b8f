// Fuzz target: ReadWholeNumber on arbitrary bytes in one of the number formats a user's locale
// gives (the first byte picks it, the rest is the text). A value it returns must be a 16-bit
// whole number that, written back in the same format (plainly, grouped, and with a fraction
// that rounds back to it), reads as itself.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "readers.h"

using korvella::NumberFormat;
using korvella::ReadWholeNumber;
using korvella::fuzz::Printable;

namespace {

constexpr std::string_view kNoBreakSpace = "\u00a0";
constexpr std::string_view kMinusSign = "\u2212";

NumberFormat FormatFromByte(std::uint8_t choice) {
    NumberFormat format;
    format.decimalSeparator = (choice & 1) ? "," : ".";
    format.groupSeparator = (choice & 2) ? std::string(kNoBreakSpace) : ",";
    format.negativeSign = (choice & 4) ? std::string(kMinusSign) : "-";
    return format;
}

// The value in the format: sign, digits, and the group separator every three digits.
std::string Written(int value, const NumberFormat& format, bool grouped) {
    std::array<char, 16> digits;
    const unsigned magnitude = value < 0 ? static_cast<unsigned>(-value) : unsigned(value);
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::string_view plain(digits.data(), static_cast<std::size_t>(end - digits.data()));
    std::string out = value < 0 ? format.negativeSign : "";
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (grouped && i > 0 && (plain.size() - i) % 3 == 0) out += format.groupSeparator;
        out += plain[i];
    }
    return out;
}

void ExpectReadsAs(const std::string& text, int value, const NumberFormat& format,
                   std::string_view input) {
    const std::optional<std::int16_t> again = ReadWholeNumber(text, format);
    FUZZ_CHECK(again.has_value() && *again == value,
               "input " + Printable(input) + ": written back as " + Printable(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const NumberFormat format = FormatFromByte(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<std::int16_t> value = ReadWholeNumber(text, format);
    if (!value) return 0;
    const int v = *value;
    FUZZ_CHECK(v >= -32768 && v <= 32767, Printable(text));

    ExpectReadsAs(Written(v, format, false), v, format, text);
    ExpectReadsAs(" " + Written(v, format, false) + " ", v, format, text);
    // A group separator equal to the decimal one cannot group: such a text is a fraction.
    if (format.groupSeparator != format.decimalSeparator) {
        ExpectReadsAs(Written(v, format, true), v, format, text);
    }
    // .4 rounds back toward the value on either side of zero; .5 does so only to an even one.
    ExpectReadsAs(Written(v, format, false) + format.decimalSeparator + "4", v, format, text);
    if (v % 2 == 0) {
        ExpectReadsAs(Written(v, format, false) + format.decimalSeparator + "5", v, format, text);
    }
    return 0;
}
