// Flights laid over the plot from files: a flight file flown anew, a CSV of a simulated flight
// (flightlog --csv, the window's CSV save, the plot's own long-form CSV) or a measured flight, any
// CSV with a time_s column and some of the quantities' columns under flightlog's names, its fields
// between commas, or between semicolons with a decimal comma allowed, as Russian spreadsheets
// write them. Pure and toolkit-free, so that the reading is tested without a window.
//
//   path -> ReadOverlayFile: a regular file, size checked before reading -> ParseOverlayCsv or
//   LoadFlightFile + FlyFlight -> PlotOverlay (a FlightRun with its label) or the reason
//   (overlay_reasons.h), naming the line
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight_history.h"
#include "flight_summary.h"
#include "overlay_reasons.h"

namespace korvella {

// A CSV above this is refused before a byte of it is read: a whole long-form plot CSV of six
// flights of 32,767 seconds is about 40 MB.
inline constexpr std::size_t kMaxOverlayCsvBytes = 64u * 1024 * 1024;
// A line of the CSV may be at most this long; flightlog's are under 250 bytes.
inline constexpr std::size_t kMaxOverlayLineBytes = 4096;

struct PlotOverlay {
    std::string label;     // the file's title, or its name
    FlightRun run;         // number 0; for a measured flight missing values are NaN
    bool measured = true;  // false for a flight file, whose inputs are known
    // For a CSV, whether the file has each second (0 first): the line runs across seconds it
    // leaves out, so that a sparse track draws as a line, and breaks only at empty cells.
    std::vector<bool> given;
};

struct OverlayRead {
    std::optional<PlotOverlay> overlay;
    Reason reason;  // why not, when overlay is empty: a kind of kOverlayFaults, %1 the name
};

// A CSV's bytes; `name` is how the reasons call the file. The header's line decides the
// separator: ';' when it holds one outside quotes, where a number may have a decimal comma
// ("1,5" as well as "1.5"), ',' otherwise. Every row has as many fields as the header; a line of
// blanks and separators alone is passed over. The long-form plot CSV ("flight,label,time_s,...")
// gives its last flight. Every row's time_s must be a whole second in 0..32767, increasing; a
// second the file leaves out, and an empty cell, are gaps. Columns other than time_s and the
// quantities' are ignored. Linear in the bytes, whatever the C library's locale.
OverlayRead ParseOverlayCsv(std::string_view bytes, std::string_view name);

// A file by its extension: `.korvella` is flown for `seconds` seconds (all of them, until the
// model refuses a step, when empty); anything else is read as a CSV, from a regular file only (a
// pipe or a device is refused unread) and refused unread above kMaxOverlayCsvBytes.
OverlayRead ReadOverlayFile(const std::filesystem::path& path, std::optional<int> seconds);

// What a flight from a file comes to. A flight file's is its record's, as the session's flights'
// are; a measured flight's is taken over the rows the file has, never over the seconds it leaves
// out: the peak is the highest altitude among them (NaN when none has one), the landing the first
// row after it at or below 0 m, the final values the last row's (NaN where its cell is empty),
// and `seconds` the last row's second.
FlightSummary SummarizeOverlay(const PlotOverlay& overlay);

}  // namespace korvella
