// Both readers normalise the text into the plain ASCII form that std::from_chars reads, so no
// C-library locale is ever consulted.
#include "readers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace korvella {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a number whose from_chars reading left the range of a double was too large (rather
// than too small), from its decimal order of magnitude. `mantissa` is digits with an optional
// '.', `exponent` the decimal exponent (already saturated).
bool IsOverflow(std::string_view mantissa, long long exponent) {
    long long intDigits = 0;     // significant digits before the point
    long long leadingZeros = 0;  // zeros after the point before the first non-zero digit
    bool seenPoint = false;
    bool seenNonZero = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if (!seenPoint) {
            if (c != '0' || seenNonZero) {
                seenNonZero = true;
                ++intDigits;
            }
        } else if (!seenNonZero) {
            if (c == '0') {
                ++leadingZeros;
            } else {
                seenNonZero = true;
            }
        }
    }
    const long long magnitude = intDigits > 0 ? intDigits : -leadingZeros;
    return magnitude + exponent > 0;
}

// Parses sign-less ASCII "digits[.digits][e[+-]digits]" with from_chars, saturating when the
// value lies beyond a double.
double ParsePlain(std::string_view mantissa, std::string_view exponentDigits, bool exponentNegative,
                  bool negative) {
    std::string text(mantissa);
    long long exponent = 0;
    if (!exponentDigits.empty()) {
        for (const char c : exponentDigits) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        }
        if (exponentNegative) exponent = -exponent;
        text += 'e';
        text += std::to_string(exponent);
    }
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        value = IsOverflow(mantissa, exponent) ? std::numeric_limits<double>::max() : 0.0;
    } else if (ec != std::errc{}) {
        value = 0;
    }
    return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view text) {
    // Blanks, tabs and line feeds are skipped wherever they stand.
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') compact += c;
    }

    // The longest prefix of the form [+-] digits [. digits] [(E|e) [+-] digits].
    std::size_t i = 0;
    const std::size_t n = compact.size();
    bool negative = false;
    if (i < n && (compact[i] == '+' || compact[i] == '-')) {
        negative = compact[i] == '-';
        ++i;
    }
    const std::size_t mantissaBegin = i;
    std::size_t digits = 0;
    while (i < n && IsDigit(compact[i])) {
        ++i;
        ++digits;
    }
    if (i < n && compact[i] == '.') {
        ++i;
        while (i < n && IsDigit(compact[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;  // no leading number: "", "abc", ".", "-"
    const std::string_view mantissa(compact.data() + mantissaBegin, i - mantissaBegin);

    std::string_view exponentDigits;
    bool exponentNegative = false;
    if (i < n && (compact[i] == 'e' || compact[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNeg = false;
        if (j < n && (compact[j] == '+' || compact[j] == '-')) {
            expNeg = compact[j] == '-';
            ++j;
        }
        const std::size_t expBegin = j;
        while (j < n && IsDigit(compact[j])) ++j;
        if (j > expBegin) {  // an exponent without digits is not part of the number
            exponentDigits = std::string_view(compact.data() + expBegin, j - expBegin);
            exponentNegative = expNeg;
        }
    }
    return ParsePlain(mantissa, exponentDigits, exponentNegative, negative);
}

namespace {

// Only the space counts as a blank around a whole number: a pasted line end or tab makes the
// text something other than a number.
bool IsBlank(char c) {
    return c == ' ';
}

bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
    if (prefix.empty() || !text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes a leading sign, the locale's own or ASCII, off the text; true when it was a minus.
bool ConsumeSign(std::string_view& text, const NumberFormat& format) {
    if (ConsumePrefix(text, format.negativeSign) || ConsumePrefix(text, "-")) return true;
    ConsumePrefix(text, format.positiveSign) || ConsumePrefix(text, "+");
    return false;
}

std::size_t CountDigits(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

}  // namespace

std::optional<std::int16_t> ReadWholeNumber(std::string_view text, const NumberFormat& format) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

    const bool negative = ConsumeSign(text, format);

    // Integer part: digits, optionally in groups of three after the locale's group separator.
    std::string mantissa;
    std::size_t run = CountDigits(text);
    mantissa.append(text.substr(0, run));
    text.remove_prefix(run);
    if (run > 0 && run <= 3 && !format.groupSeparator.empty() &&
        format.groupSeparator != format.decimalSeparator) {
        while (text.starts_with(format.groupSeparator)) {
            std::string_view rest = text.substr(format.groupSeparator.size());
            if (CountDigits(rest) != 3) return std::nullopt;
            mantissa.append(rest.substr(0, 3));
            text = rest.substr(3);
        }
    }
    std::size_t fractionDigits = 0;
    if (ConsumePrefix(text, format.decimalSeparator)) {
        fractionDigits = CountDigits(text);
        mantissa += '.';
        mantissa.append(text.substr(0, fractionDigits));
        text.remove_prefix(fractionDigits);
    }
    if (run == 0 && fractionDigits == 0) return std::nullopt;

    std::string_view exponentDigits;
    bool exponentNegative = false;
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        exponentNegative = ConsumeSign(text, format);
        const std::size_t count = CountDigits(text);
        if (count == 0) return std::nullopt;
        exponentDigits = text.substr(0, count);
        text.remove_prefix(count);
    }
    if (!text.empty()) return std::nullopt;

    const double value = ParsePlain(mantissa, exponentDigits, exponentNegative, negative);
    // Round half to even without depending on the floating-point environment.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2) != 0)) rounded = lower + 1;
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

std::optional<double> ReadStrictNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

NumberRange StrictNumberOutOfRange(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc::result_out_of_range || end != text.data() + text.size()) {
        return NumberRange::kNo;
    }
    // from_chars has read it whole as a decimal: its size is told by the power of ten of its
    // first digit that is not zero, plus the exponent. Out of range, that power is beyond 300 on
    // one side or the other, so a saturated exponent still tells which.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    long long firstDigitPower = 0;
    long long integerDigits = 0;
    bool seenPoint = false;
    bool found = false;
    long long digitsBefore = 0;  // digits before the first non-zero one, point aside
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.') {
            seenPoint = true;
            continue;
        }
        if (!seenPoint) ++integerDigits;
        if (!found && text[at] != '0') found = true;
        if (!found) ++digitsBefore;
    }
    if (!found) return NumberRange::kNo;  // zero is never out of range
    firstDigitPower = integerDigits - 1 - digitsBefore;
    long long exponent = 0;
    if (at < text.size()) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        for (; at < text.size(); ++at) {
            exponent = std::min<long long>(exponent * 10 + (text[at] - '0'), 1'000'000'000);
        }
        if (negative) exponent = -exponent;
    }
    return firstDigitPower + exponent < 0 ? NumberRange::kTooSmall : NumberRange::kTooLarge;
}

}  // namespace korvella
