// The flight as comma-separated values, oldest second first, for plots and spreadsheets: every
// value at full precision in the shortest text that reads back exactly, '.' as decimal point
// whatever the locale. The command-line tool and the window's "save as CSV" both write it from
// the same samples, so their files are byte-identical for the same flight.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "flight_record.h"

namespace korvella {

inline constexpr std::string_view kCsvHeader =
    "time_s,altitude_m,pressure_Pa,temperature_C,volume_l,lift_g,vertical_speed_m_s,"
    "horizontal_speed_m_s,distance_m\n";

// Shortest text that reads back as exactly the same double, '.' as decimal point.
void AppendExactNumber(std::string& out, double value);

// One second's line, LF-terminated.
void AppendCsvRow(std::string& out, const FlightSample& second);

// The header and every second's line.
std::string CsvText(std::span<const FlightSample> seconds);

}  // namespace korvella
