// The checks behind every robustness test: the form of a row and of the whole log, and the
// model's own flight to compare the window's log with.
#include "tests/robustness/log_check.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "log/flight_log.h"

namespace korvella::robustness {

namespace {

// Columns are split on single spaces, and each run of spaces must be exactly this long, so five or
// seven spaces, a trailing space or a leading blank all fail in RowProblem.
constexpr std::string_view kColumnSeparator = "      ";
constexpr int kColumns = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

// Digits without a redundant leading zero: "0" or [1-9][0-9]*.
bool IsPlainWhole(std::string_view digits) {
    return AllDigits(digits) && (digits.size() == 1 || digits.front() != '0');
}

// -?(0|[1-9][0-9]*), and never "-0": a rounded value as its exact digits.
std::string WholeProblem(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (!IsPlainWhole(digits)) return "not a whole number";
    if (negative && digits == "0") return "negative zero";
    return {};
}

// General form: -?(0|[1-9][0-9]*)(SEP[0-9]*[1-9])?(E[+-][0-9]{2,})?, at most 15 significant
// digits, a one-digit mantissa before an exponent, never "-0".
std::string GeneralProblem(std::string_view text, std::string_view separator) {
    std::string_view rest = text;
    const bool negative = rest.starts_with('-');
    if (negative) rest.remove_prefix(1);

    std::string_view exponent;
    // The exponent is cut off first, so the separator search and the digit count see only the
    // mantissa. A lowercase e is not found here and later fails as a non-digit in the fraction.
    if (const auto e = rest.find('E'); e != std::string_view::npos) {
        exponent = rest.substr(e + 1);
        rest = rest.substr(0, e);
        // A size of at least 3 means a sign and two or more digits: "E-05" and "E-297" pass, while
        // "E-5" and "E05" fail.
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
        if (!AllDigits(fraction)) return "no digits after the decimal separator";
        if (fraction.back() == '0') return "trailing zero";
    }
    if (!IsPlainWhole(whole)) return "malformed whole part";
    // Before an exponent the whole part must be one digit from 1 to 9, so "63.9E-06" and "0.6E-04"
    // both fail here.
    if (!exponent.empty() && (whole.size() != 1 || whole == "0")) {
        return "mantissa not between 1 and 10";
    }
    // A bare "-0" is refused, but a negative fraction such as "-0.5" is not.
    if (negative && whole == "0" && fraction.empty()) return "negative zero";

    std::string digits = std::string(whole) + std::string(fraction);
    // Leading zeros are not significant, so "0.0001" gives "00001", which is trimmed to "1". The
    // min keeps erase in range when every digit is zero. Zeros at the end of the whole part do
    // count, so "1000000000000000" has 16.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 15) return "more than 15 significant digits";
    return {};
}

std::string CounterProblem(std::string_view text, int counter) {
    if (text.size() != 6 || !AllDigits(text)) return "not six digits";
    if (std::stoi(std::string(text)) != counter) {
        return "counter should be " + std::to_string(counter);
    }
    return {};
}

// The search ignores case and runs over the whole row before it is split, so "INF", "nan" or
// "1.#INF" in any column fails the row.
bool MentionsNonFinite(std::string_view row) {
    std::string lower(row);
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos;
}

}  // namespace

std::string RowProblem(std::string_view row, int counter, std::string_view separator) {
    const auto fail = [&row](std::string_view why) {
        return std::string(why) + " in row \"" + std::string(row.substr(0, 200)) + "\"";
    };
    if (MentionsNonFinite(row)) return fail("inf or nan");

    std::vector<std::string_view> columns;
    std::string_view rest = row;
    while (true) {
        const auto space = rest.find(' ');
        columns.push_back(rest.substr(0, space));
        if (space == std::string_view::npos) break;
        // Only the text up to the space is removed, so the check below sees the whole run of
        // spaces. The run must start with six spaces and not with seven.
        rest.remove_prefix(space);
        if (!rest.starts_with(kColumnSeparator) || rest.starts_with(std::string(7, ' '))) {
            return fail("a separator other than six spaces");
        }
        rest.remove_prefix(kColumnSeparator.size());
    }
    if (columns.size() != kColumns) {
        return fail(std::to_string(columns.size()) + " columns instead of 9");
    }
    for (int i = 0; i < kColumns; ++i) {
        const std::string_view column = columns[static_cast<std::size_t>(i)];
        std::string why;
        if (i == 0) {
            why = CounterProblem(column, counter);
        } else if (i == 5 || i == 6) {
            why = GeneralProblem(column, separator);
        } else {
            why = WholeProblem(column);
        }
        if (!why.empty()) {
            return fail("column " + std::to_string(i + 1) + " \"" +
                        std::string(column.substr(0, 40)) + "\": " + why);
        }
    }
    return {};
}

std::string LogProblem(std::string_view log, std::string_view separator) {
    if (log.empty()) return {};
    // Checking the final CR LF first means every find in the loop below succeeds, so end is never
    // npos.
    if (!log.ends_with(kLogLineEnd)) return "the log does not end with CR LF";
    std::vector<std::string_view> rows;
    std::size_t begin = 0;
    while (begin < log.size()) {
        const auto end = log.find(kLogLineEnd, begin);
        rows.push_back(log.substr(begin, end - begin));
        begin = end + kLogLineEnd.size();
    }
    // Rows are newest first, so the first row must carry the row count and each later row one
    // less. For example, three rows must read 000003, 000002, 000001.
    int counter = static_cast<int>(rows.size());
    for (const std::string_view row : rows) {
        // Rows are split only on CR LF, so a lone CR or LF joins two rows into one and is caught
        // here. An empty line gives an empty row, which RowProblem refuses as one column.
        if (row.find_first_of("\r\n") != std::string_view::npos) {
            return "a bare CR or LF in row " + std::to_string(counter);
        }
        if (std::string why = RowProblem(row, counter, separator); !why.empty()) return why;
        --counter;
    }
    return {};
}

ModelFlight::ModelFlight(const LaunchInputs& inputs, std::string separator)
    : separator_(std::move(separator)) {
    SetUp(state_, inputs);
}

std::optional<std::string> ModelFlight::Step() {
    const StepResult step = AdvanceOneSecond(state_);
    if (!step.advanced()) {
        refusal_ = step.limit();
        return std::nullopt;
    }
    return rows_.emplace_back(FormatLogRow(state_, step.Vh(), separator_));
}

std::string ModelFlight::Log() const {
    std::string log;
    // Iterating in reverse turns the oldest-first store into the newest-first log, with each row
    // followed by kLogLineEnd. With no steps the log is empty, which LogProblem accepts.
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
        log += *row;
        log += kLogLineEnd;
    }
    return log;
}

}  // namespace korvella::robustness
