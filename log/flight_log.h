// The flight log: turns the state after one simulated second into its row of text, supplies
// the fixed column header, and defines how a row joins the log (newest first). The run control
// calls FormatLogRow right after each step and puts the row at the top of the log field.
//
// Text forms:
// - Whole-number columns (altitude, pressure, temperature, litres, Vh, distance) are rounded
//   toward minus infinity and written with every digit of the exact whole value, at any
//   magnitude, never with an exponent and never through a fixed-size integer; -0 is "0".
// - Lift and vertical speed are written in general form with up to 15 significant digits
//   and the user's decimal separator. Where that form needs an exponent (magnitude below
//   1E-04 or from 1E+15 on) the mantissa is followed by "E", the exponent's sign and at least
//   two digits: "2,5E-05", "-1,23456789012345E+20". Negative zero is "0".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "flight_model.h"

namespace korvella {

// The header line above the log, 124 characters (UTF-8 here).
inline constexpr std::string_view kLogHeader =
    "Время,с   h,м      P,Па      Т,С     V,л        Тяга,г                           "
    "Vv,м/c                         Vh,м/c   S,м";

// What ends every row in the log.
inline constexpr std::string_view kLogLineEnd = "\r\n";

// The counter as six-digit text, by the prefix table (000001 ... 032767).
std::string CounterText(int tek);

// A value rounded toward minus infinity, as its exact whole-number digits.
std::string WholeNumberText(double value);

// An unrounded value in general form with up to 15 significant digits.
std::string GeneralNumberText(double value, std::string_view separator);

// Builds the row of the second just taken, writes the counter text and the row into the
// state (tekstr, result) and returns the row.
const std::string& FormatLogRow(FlightState& state, double Vh, std::string_view separator);

// A log as text: the header line when there is one, then the rows newest first, CR LF after
// every line, then `below`: what the log field held under these rows (older rows, or whatever
// the user typed there). `rowsOldestFirst` is in the order the seconds were flown.
std::string LogText(std::span<const std::string> rowsOldestFirst,
                    std::optional<std::string_view> header = std::nullopt,
                    std::string_view below = {});

}  // namespace korvella
