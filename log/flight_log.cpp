// Row text is built with std::to_chars only, so the C library's locale (which the Qt
// application sets from the environment) never changes a digit; the decimal separator of the
// user's locale is applied explicitly to the two unrounded columns.
#include "flight_log.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korvella {

namespace {

constexpr std::string_view kColumnSeparator = "      ";

// Whole doubles reach about 1.8e308: 309 digits and a sign.
using NumberBuffer = std::array<char, 330>;

void AppendWholeNumber(std::string& out, double value) {
    const double whole = std::floor(value);
    if (whole == 0) {  // also turns -0 into "0"
        out += '0';
        return;
    }
    NumberBuffer buf;
    // Most values fit a 64-bit integer exactly, and integer text is much cheaper; the range is
    // checked first, so nothing can wrap.
    if (whole > -9.2e18 && whole < 9.2e18) {
        const auto [end, ec] =
            std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<long long>(whole));
        out.append(buf.data(), end);
        return;
    }
    // Precision 0 in fixed form prints the exact value of the (whole) double, every digit.
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), whole, std::chars_format::fixed, 0);
    out.append(buf.data(), ec == std::errc{} ? end : buf.data());
}

void AppendGeneralNumber(std::string& out, double value, std::string_view separator) {
    if (value == 0) {
        out += '0';
        return;
    }
    NumberBuffer buf;
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    if (ec != std::errc{}) return;
    for (const char* p = buf.data(); p != end; ++p) {
        if (*p == '.') {
            out += separator;
        } else if (*p == 'e') {
            out += 'E';
        } else {
            out += *p;
        }
    }
}

void AppendCounter(std::string& out, int tek) {
    std::string_view prefix;
    if (tek >= 0) prefix = "00000";
    if (tek > 9) prefix = "0000";
    if (tek > 99) prefix = "000";
    if (tek > 999) prefix = "00";
    if (tek > 9999) prefix = "0";
    out += prefix;
    std::array<char, 16> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), tek);
    out.append(buf.data(), end);
}

}  // namespace

std::string CounterText(int tek) {
    std::string out;
    AppendCounter(out, tek);
    return out;
}

std::string WholeNumberText(double value) {
    std::string out;
    AppendWholeNumber(out, value);
    return out;
}

std::string GeneralNumberText(double value, std::string_view separator) {
    std::string out;
    AppendGeneralNumber(out, value, separator);
    return out;
}

const std::string& FormatLogRow(FlightState& state, double Vh, std::string_view separator) {
    state.tekstr.clear();
    AppendCounter(state.tekstr, state.tek);

    std::string& row = state.result;
    row.clear();
    row += state.tekstr;
    row += kColumnSeparator;
    AppendWholeNumber(row, state.h);
    row += kColumnSeparator;
    AppendWholeNumber(row, state.P2);
    row += kColumnSeparator;
    AppendWholeNumber(row, state.T2 - 273);
    row += kColumnSeparator;
    AppendWholeNumber(row, state.V2 * 1000);
    row += kColumnSeparator;
    AppendGeneralNumber(row, state.FL, separator);
    row += kColumnSeparator;
    AppendGeneralNumber(row, state.Vv, separator);
    row += kColumnSeparator;
    AppendWholeNumber(row, Vh);
    row += kColumnSeparator;
    AppendWholeNumber(row, state.s1);
    return row;
}

std::string LogText(std::span<const std::string> rowsOldestFirst,
                    std::optional<std::string_view> header, std::string_view below) {
    std::size_t size = below.size();
    if (header) size += header->size() + kLogLineEnd.size();
    for (const std::string& row : rowsOldestFirst) size += row.size() + kLogLineEnd.size();
    std::string out;
    out.reserve(size);
    if (header) {
        out += *header;
        out += kLogLineEnd;
    }
    for (auto row = rowsOldestFirst.rbegin(); row != rowsOldestFirst.rend(); ++row) {
        out += *row;
        out += kLogLineEnd;
    }
    out += below;
    return out;
}

}  // namespace korvella
