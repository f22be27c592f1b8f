// Built to run on every row of long fuzzed flights: nothing is allocated unless a row fails.
#include "row_grammar.h"

#include <array>
#include <charconv>
#include <cmath>

#include "flight_log.h"

namespace korvella::support {

namespace {

// Columns are split on exactly this run of six spaces.
constexpr std::string_view kColumnSeparator = "      ";
constexpr std::size_t kColumns = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

// "0" or [1-9][0-9]*.
bool IsPlainWhole(std::string_view digits) {
    // Leading zeros are refused: "0" and "120" pass, while "007" and "" fail.
    return AllDigits(digits) && (digits.size() == 1 || digits.front() != '0');
}

// An empty view means no problem. This check covers every column except the counter and the two
// general ones.
std::string_view WholeProblem(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (!IsPlainWhole(digits)) return "not a whole number";
    if (negative && digits == "0") return "negative zero";
    return {};
}

// -?(0|[1-9][0-9]*)(SEP[0-9]*[1-9])?(E[+-][0-9]{2,})?: at most 15 significant digits, never
// "-0", a one-digit mantissa from 1 to 9 before an exponent, and the exponent present exactly
// where the magnitude calls for it.
std::string_view GeneralProblem(std::string_view text, std::string_view separator) {
    std::string_view rest = text;
    const bool negative = rest.starts_with('-');
    if (negative) rest.remove_prefix(1);

    // The exponent is split off first, so the separator search below never looks into it.
    std::string_view exponent;
    if (const auto e = rest.find('E'); e != std::string_view::npos) {
        exponent = rest.substr(e + 1);
        rest = rest.substr(0, e);
        // The exponent needs a sign and at least two digits: "E+05" passes, while "E5" and "E+5"
        // fail.
        if (exponent.size() < 3 || (exponent[0] != '+' && exponent[0] != '-') ||
            !AllDigits(exponent.substr(1))) {
            return "malformed exponent";
        }
    }

    std::string_view whole = rest;
    std::string_view fraction;
    if (const auto point = rest.find(separator); point != std::string_view::npos) {
        whole = rest.substr(0, point);
        fraction = rest.substr(point + separator.size());
        // An empty fraction fails here too, so "1." is refused.
        if (!AllDigits(fraction)) return "no digits after the decimal separator";
        if (fraction.back() == '0') return "trailing zero";
    }
    if (!IsPlainWhole(whole)) return "malformed whole part";
    // "-0.5" is allowed, but "-0" is not.
    if (negative && whole == "0" && fraction.empty()) return "negative zero";

    // Leading zeros do not count: "0.000123" has 3 significant digits, counted across the whole
    // part and the fraction together.
    std::size_t significant = 0;
    bool seenNonZero = false;
    for (const std::string_view digits : {whole, fraction}) {
        for (const char c : digits) {
            seenNonZero = seenNonZero || c != '0';
            if (seenNonZero) ++significant;
        }
    }
    if (significant > 15) return "more than 15 significant digits";

    if (!exponent.empty()) {
        // The mantissa must be one digit from 1 to 9: "1.5E+20" passes, while "15E+19" and "0E+20"
        // fail.
        if (whole.size() != 1 || whole == "0") return "mantissa not between 1 and 10";
        int power = 0;
        const std::string_view digits = exponent.substr(1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), power);
        // An exponent too large for int fails here rather than wrapping.
        if (ec != std::errc{}) return "malformed exponent";
        if (exponent[0] == '-') power = -power;
        // Exponents from -4 to 14 must be written plain, so "1E+05" fails while "1E+15" and
        // "1E-05" pass.
        if (power >= -4 && power < 15) return "exponent where the plain form serves";
        return {};
    }
    // Sixteen or more whole digits means the magnitude is at least 1E+15, which needs an exponent.
    if (whole.size() > 15) return "no exponent from 1E+15 on";
    // Below 1E-04 the plain form would need four zeros after the separator.
    if (whole == "0" && !fraction.empty() && fraction.starts_with("0000")) {
        return "no exponent below 1E-04";
    }
    return {};
}

// The quoted row is cut to 200 bytes and escaped, so a failure message stays short and printable.
std::string Fail(std::string_view why, std::string_view row) {
    std::string out(why);
    out += " in row \"";
    out += Printable(row.substr(0, 200));
    out += '"';
    return out;
}

std::string ColumnFail(std::size_t index, std::string_view column, std::string_view why,
                       std::string_view row) {
    std::string out = "column ";
    // The column number is shown counting from 1. It is a single character, which works because
    // there are only nine columns.
    out += static_cast<char>('1' + index);
    out += " \"";
    out += Printable(column.substr(0, 40));
    out += "\": ";
    out += why;
    return Fail(out, row);
}

// Looks for "inf" or "nan" in any letter case anywhere in the row; adding 32 lowercases an ASCII
// capital.
bool MentionsNonFinite(std::string_view row) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i + 3 <= row.size(); ++i) {
        const char a = lower(row[i]), b = lower(row[i + 1]), c = lower(row[i + 2]);
        if ((a == 'i' && b == 'n' && c == 'f') || (a == 'n' && b == 'a' && c == 'n')) return true;
    }
    return false;
}

// The nine columns, or the reason there are not nine columns between six-space separators.
std::string SplitRow(std::string_view row, std::array<std::string_view, kColumns>& columns) {
    std::size_t count = 0;
    std::string_view rest = row;
    for (;;) {
        const auto space = rest.find(' ');
        // The count is checked before storing, so a tenth column fails instead of writing past the
        // array.
        if (count == kColumns) return Fail("more than 9 columns", row);
        columns[count++] = rest.substr(0, space);
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space);
        // Exactly six: a seventh space would start the next column.
        if (!rest.starts_with(kColumnSeparator) || rest.size() == kColumnSeparator.size() ||
            rest[kColumnSeparator.size()] == ' ') {
            return Fail("a separator other than six spaces", row);
        }
        rest.remove_prefix(kColumnSeparator.size());
    }
    if (count != kColumns) return Fail("fewer than 9 columns", row);
    return {};
}

// A text that does not parse reads back as 0.
double ReadBack(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The general column with "." and "e", ready for from_chars.
std::string Plain(std::string_view column, std::string_view separator) {
    std::string plain(column);
    if (const auto point = plain.find(separator); point != std::string::npos) {
        plain.replace(point, separator.size(), ".");
    }
    if (const auto e = plain.find('E'); e != std::string::npos) plain[e] = 'e';
    return plain;
}

}  // namespace

// Printable ASCII passes through unchanged except the backslash. Every other byte becomes \xNN,
// and so does the backslash, which keeps every escape unambiguous.
std::string Printable(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && u != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::string RowProblem(std::string_view row, std::string_view separator,
                       std::optional<int> counter) {
    // Non-finite text is checked before splitting, so it gets its own reason rather than a column
    // error.
    if (MentionsNonFinite(row)) return Fail("inf or nan", row);
    if (row.find_first_of("\r\n") != std::string_view::npos) return Fail("a line end", row);
    std::array<std::string_view, kColumns> columns;
    if (std::string why = SplitRow(row, columns); !why.empty()) return why;
    for (std::size_t i = 0; i < kColumns; ++i) {
        const std::string_view column = columns[i];
        std::string_view why;
        if (i == 0) {
            // The counter is exactly six digits with leading zeros, unlike the whole-number
            // columns, which refuse them.
            if (column.size() != 6 || !AllDigits(column)) why = "counter not six digits";
        } else if (i == 5 || i == 6) {
            why = GeneralProblem(column, separator);
        } else {
            why = WholeProblem(column);
        }
        if (!why.empty()) return ColumnFail(i, column, why, row);
    }
    // The counter's value is compared only when the caller gives one.
    if (counter && RowCounter(row) != *counter) {
        return Fail("counter should be " + std::to_string(*counter), row);
    }
    return {};
}

// Parses at most the first six characters; a row that does not start with digits gives 0.
int RowCounter(std::string_view row) {
    int value = 0;
    std::from_chars(row.data(), row.data() + std::min<std::size_t>(row.size(), 6), value);
    return value;
}

std::string RowValueProblem(std::string_view row, const FlightState& state, double vh,
                            std::string_view separator) {
    // The state's tek is the counter the row must carry.
    if (std::string why = RowProblem(row, separator, state.tek); !why.empty()) return why;
    if (state.tekstr != row.substr(0, 6)) return Fail("tekstr is not the row's counter", row);
    if (state.result != row) return Fail("result is not the row", row);
    std::array<std::string_view, kColumns> columns;
    SplitRow(row, columns);
    // These are the expected values by column. Index 0 is a placeholder, the temperature is in
    // Celsius (minus 273), and V2 is scaled by 1000.
    const std::array<double, kColumns> values{
        0, state.h, state.P2, state.T2 - 273, state.V2 * 1000, state.FL, state.Vv, vh, state.s1};
    for (std::size_t i = 1; i < kColumns; ++i) {
        const std::string_view column = columns[i];
        if (i == 5 || i == 6) {
            // The value rounded to 15 significant digits is what the column must hold. Near the
            // largest double that text itself reads back beyond the range, so equal texts count
            // before equal values.
            std::array<char, 64> buffer;
            const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                 values[i], std::chars_format::general, 15);
            const std::string_view expected(buffer.data(), end);
            const std::string plain = Plain(column, separator);
            // Any zero, including -0.0, must appear as exactly "0", which to_chars would print as
            // "-0" for negative zero. Other values pass when the texts match or the values they
            // read back as match.
            if (values[i] == 0 ? column != "0"
                               : plain != expected && ReadBack(plain) != ReadBack(expected)) {
                return ColumnFail(i, column, "does not show its value", row);
            }
        } else if (ReadBack(column) != std::floor(values[i])) {
            return ColumnFail(i, column, "does not show its value", row);
        }
    }
    return {};
}

// An empty log passes. Rows run newest first, so the top row's counter is the number of rows,
// counting down to 1 at the bottom. A 3-row log must read 3, 2, 1.
std::string LogProblem(std::string_view log, std::string_view separator) {
    if (log.empty()) return {};
    if (!log.ends_with(kLogLineEnd)) return "the log does not end with CR LF";
    int rows = 0;
    // Every row ends with CR LF, checked above, so each search finds one and the row count is
    // exact.
    for (std::size_t at = 0; at < log.size(); at = log.find(kLogLineEnd, at) + kLogLineEnd.size()) {
        ++rows;
    }
    int counter = rows;
    for (std::size_t begin = 0; begin < log.size(); --counter) {
        const auto end = log.find(kLogLineEnd, begin);
        const std::string_view row = log.substr(begin, end - begin);
        if (std::string why = RowProblem(row, separator, counter); !why.empty()) return why;
        begin = end + kLogLineEnd.size();
    }
    return {};
}

}  // namespace korvella::support
