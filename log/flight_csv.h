// The flight as comma-separated values, oldest second first, for plots and spreadsheets: every
// value at full precision in the shortest text that reads back exactly, '.' as decimal point
// whatever the locale. The command-line tool and the window's "save as CSV" both write it from
// the same samples, so their files are byte-identical for the same flight.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include "fixed_text.h"
#include "flight_record.h"

namespace korvella {

// The header names the columns from the quantities' table, in its order.
inline constexpr auto kWriteCsvHeader = [](auto put) {
    put(kTimeColumn);
    for (const FlightQuantity& quantity : kFlightQuantities) {
        put(",");
        put(quantity.column);
    }
    put("\n");
};
inline constexpr auto kCsvHeaderText = FixedText<FixedTextLength(kWriteCsvHeader)>(kWriteCsvHeader);
inline constexpr std::string_view kCsvHeader = ViewOf(kCsvHeaderText);

// Shortest text that reads back as exactly the same double, '.' as decimal point.
void AppendExactNumber(std::string& out, double value);

// A field of a CSV (or tab-separated) line: as it is, or quoted, with its quotes doubled, when it
// holds the separator, a quote or a line break, as RFC 4180 wants.
void AppendQuotedField(std::string& out, std::string_view field, char separator = ',');

// A whole number in decimal, whatever the locale.
template <std::integral Whole>
void AppendWhole(std::string& out, Whole value) {
    std::array<char, 24> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

// One second's line, LF-terminated.
void AppendCsvRow(std::string& out, const FlightSample& second);

// The header and every second's line.
std::string CsvText(std::span<const FlightSample> seconds);

}  // namespace korvella
