// The row checks, compiled without the fuzzer's coverage instrumentation: they run on every row
// of every flight, and guiding the fuzzer through the checker's own branches would only slow it.
#include "fuzz/row_check.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"

namespace korvella::fuzz {

namespace {

constexpr std::string_view kColumnSeparator = "      ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Nine non-empty columns without spaces, or a failed check.
std::array<std::string_view, 9> SplitRow(std::string_view row) {
    std::array<std::string_view, 9> columns;
    std::size_t count = 0;
    std::string_view rest = row;
    for (;;) {
        FUZZ_CHECK(count < columns.size(), "more than nine columns: " + Escaped(row));
        const std::size_t space = rest.find(' ');
        columns[count++] = rest.substr(0, space);
        if (space == std::string_view::npos) break;
        // Exactly six: a seventh space would start the next column.
        FUZZ_CHECK(rest.substr(space, kColumnSeparator.size()) == kColumnSeparator &&
                       rest.size() > space + kColumnSeparator.size() &&
                       rest[space + kColumnSeparator.size()] != ' ',
                   "separator is not six spaces: " + Escaped(row));
        rest.remove_prefix(space + kColumnSeparator.size());
    }
    FUZZ_CHECK(count == columns.size(), "fewer than nine columns: " + Escaped(row));
    for (const std::string_view column : columns) {
        FUZZ_CHECK(!column.empty(), "empty column: " + Escaped(row));
    }
    return columns;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool HasNoInfOrNan(std::string_view text) {
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const char a = Lower(text[i]), b = Lower(text[i + 1]), c = Lower(text[i + 2]);
        if ((a == 'i' && b == 'n' && c == 'f') || (a == 'n' && b == 'a' && c == 'n')) return false;
    }
    return true;
}

// "0", or an optional "-" and digits without a leading zero.
bool IsWholeText(std::string_view text) {
    if (text == "0") return true;
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.empty() || text.front() == '0') return false;
    for (const char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

double ParseDouble(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    FUZZ_CHECK(ec == std::errc{} && end == text.data() + text.size(),
               "not a number: " + Escaped(text));
    return value;
}

void CheckWholeColumn(std::string_view column, double value, std::string_view row) {
    FUZZ_CHECK(IsWholeText(column),
               "not a whole number: " + Escaped(column) + " in " + Escaped(row));
    FUZZ_CHECK(ParseDouble(column) == std::floor(value),
               "whole column does not show its value: " + Escaped(row));
}

// The general form: [-] digits [sep digits] [E (+|-) two or more digits], at most 15
// significant digits, no trailing zero after the separator, no "-0". Returns the text with
// "." and "e" in place of the separator and "E", ready for from_chars.
std::string CheckGeneralText(std::string_view column, std::string_view separator,
                             std::string_view row) {
    // Built only for a failure message: the check runs on every row of long flights.
    const auto context = [&] { return Escaped(column) + " in " + Escaped(row); };
    std::string plain;
    std::string_view rest = column;
    if (rest.starts_with('-')) {
        plain += '-';
        rest.remove_prefix(1);
    }
    std::size_t intDigits = 0;
    while (intDigits < rest.size() && IsDigit(rest[intDigits])) ++intDigits;
    FUZZ_CHECK(intDigits > 0, "general number without digits: " + context());
    FUZZ_CHECK(intDigits == 1 || rest.front() != '0', "leading zero: " + context());
    const std::string_view intPart = rest.substr(0, intDigits);
    plain += intPart;
    rest.remove_prefix(intDigits);
    std::string_view fraction;
    if (!rest.empty() && rest.starts_with(separator)) {
        rest.remove_prefix(separator.size());
        std::size_t n = 0;
        while (n < rest.size() && IsDigit(rest[n])) ++n;
        fraction = rest.substr(0, n);
        FUZZ_CHECK(!fraction.empty() && fraction.back() != '0', "bad fraction: " + context());
        plain += '.';
        plain += fraction;
        rest.remove_prefix(n);
    }
    std::size_t significant = 0;
    bool seenNonZero = false;
    for (const std::string_view digits : {intPart, fraction}) {
        for (const char c : digits) {
            seenNonZero = seenNonZero || c != '0';
            if (seenNonZero) ++significant;
        }
    }
    FUZZ_CHECK(significant <= 15, "more than 15 significant digits: " + context());
    FUZZ_CHECK(seenNonZero || column == "0", "zero not written as 0: " + context());
    if (!rest.empty()) {
        FUZZ_CHECK(rest.size() >= 4 && rest[0] == 'E' && (rest[1] == '+' || rest[1] == '-'),
                   "bad exponent: " + context());
        plain += 'e';
        plain += rest[1];
        for (const char c : rest.substr(2)) {
            FUZZ_CHECK(IsDigit(c), "bad exponent digits: " + context());
            plain += c;
        }
    }
    return plain;
}

void CheckGeneralColumn(std::string_view column, double value, std::string_view separator,
                        std::string_view row) {
    const std::string plain = CheckGeneralText(column, separator, row);
    // The value rounded to 15 significant digits, read back, is what the column must hold.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    FUZZ_CHECK(ec == std::errc{}, "value cannot be written");
    // Near the largest double the 15-digit text itself lies beyond the range
    // (1.79769313486232E+308), so equal texts count before equal values.
    const std::string_view expected(buffer, static_cast<std::size_t>(end - buffer));
    FUZZ_CHECK(
        plain == expected || ParseDouble(plain) == ParseDouble(expected),
        "general column does not show its value: " + Escaped(column) + " in " + Escaped(row));
}

int CounterOf(std::string_view column, std::string_view row) {
    FUZZ_CHECK(column.size() == 6, "counter is not six digits: " + Escaped(row));
    int value = 0;
    const auto [end, ec] = std::from_chars(column.data(), column.data() + column.size(), value);
    FUZZ_CHECK(ec == std::errc{} && end == column.data() + column.size() && IsDigit(column[0]),
               "counter is not six digits: " + Escaped(row));
    return value;
}

}  // namespace

int CheckRowShape(std::string_view row, std::string_view separator) {
    FUZZ_CHECK(HasNoInfOrNan(row), "inf or nan in row: " + Escaped(row));
    FUZZ_CHECK(row.find_first_of("\r\n") == std::string_view::npos,
               "line end inside a row: " + Escaped(row));
    const auto columns = SplitRow(row);
    for (const std::size_t i : {1, 2, 3, 4, 7, 8}) {
        FUZZ_CHECK(IsWholeText(columns[i]), "not a whole number: " + Escaped(row));
    }
    CheckGeneralText(columns[5], separator, row);
    CheckGeneralText(columns[6], separator, row);
    return CounterOf(columns[0], row);
}

void CheckRow(std::string_view row, const FlightState& state, double vh,
              std::string_view separator) {
    const int counter = CheckRowShape(row, separator);
    const auto columns = SplitRow(row);
    FUZZ_CHECK(counter == state.tek, "counter is not tek: " + Escaped(row));
    FUZZ_CHECK(state.tekstr == columns[0], "tekstr is not the row's counter: " + Escaped(row));
    FUZZ_CHECK(state.result == row, "result is not the row: " + Escaped(row));
    CheckWholeColumn(columns[1], state.h, row);
    CheckWholeColumn(columns[2], state.P2, row);
    CheckWholeColumn(columns[3], state.T2 - 273, row);
    CheckWholeColumn(columns[4], state.V2 * 1000, row);
    CheckGeneralColumn(columns[5], state.FL, separator, row);
    CheckGeneralColumn(columns[6], state.Vv, separator, row);
    CheckWholeColumn(columns[7], vh, row);
    CheckWholeColumn(columns[8], state.s1, row);
}

}  // namespace korvella::fuzz
