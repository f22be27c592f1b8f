// The two readers behind the window's fields. ReadNumber reads the six launch inputs leniently
// and the same in every locale; ReadWholeNumber reads the tick-duration field strictly, in the
// user's number format, which the caller describes with a NumberFormat. Texts are UTF-8.
//
// ReadNumber's choices where the model leaves them open:
// - A number beyond the range of a double saturates to the largest finite double of its sign;
//   one too small to represent reads as zero of its sign. The result is always finite.
// - "&H..." and "&O..." forms are not numbers here: "&" cannot begin a decimal number, so such
//   texts read as 0, like any text without a leading number.
#pragma once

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

}  // namespace korvella
