// The one grammar of a log row, for every test and fuzz target that checks rows: nine columns
// joined by exactly six spaces; a six-digit counter; whole numbers as their exact digits; lift
// and vertical speed in general form with at most 15 significant digits, the user's decimal
// separator, and an exponent ("E", sign, two or more digits) after a one-digit mantissa exactly
// where the magnitude is below 1E-04 or from 1E+15 on. A checker answers with the reason a text
// breaks the grammar, or an empty string, so GoogleTest, Qt Test and the fuzzers report it each
// in their own way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flight_model.h"

namespace korvella::support {

// Why `row` is not a well-formed row (of second `counter`, when given); empty when it is.
std::string RowProblem(std::string_view row, std::string_view separator,
                       std::optional<int> counter = std::nullopt);

// The counter of a row that RowProblem accepts.
int RowCounter(std::string_view row);

// Why `row` is not the row of `state` after the step that returned `vh`: its form, and every
// column read back against the value it shows; empty when it is.
std::string RowValueProblem(std::string_view row, const FlightState& state, double vh,
                            std::string_view separator);

// Why `log` (CR LF after every row, newest first) is not a well-formed log of consecutive
// seconds ending at 000001; empty when it is. The rows may number zero.
std::string LogProblem(std::string_view log, std::string_view separator);

// Arbitrary bytes in a form fit for a failure message: ASCII as is, the rest as \xNN.
std::string Printable(std::string_view bytes);

}  // namespace korvella::support
