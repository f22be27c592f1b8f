// What a printed report of one flight holds, decided without a toolkit: every second of the
// flight for its plot, the summary row exactly as `flightlog --summary` writes it, and the first
// and last rows of the window's log. The window and `korvella --report` put these into words and
// pages; the numbers are the summary's own text, so a report never shows a figure the summary
// does not.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "flight_batch.h"
#include "flight_record.h"
#include "summary_columns.h"

namespace korvella::design {

// The log rows a report shows at each end of the flight: enough to read how it began and how it
// ended, few enough for a page.
inline constexpr std::size_t kReportLogRows = 10;

struct ReportFlight {
    FlightRecord record;  // the launch and every second flown
    SummarizedFlight flight;
    // The six inputs as read, then kSummaryColumns: the fields of flightlog --summary's line,
    // '.' as decimal point, empty where the flight has no value.
    std::array<std::string, kSummaryFields> fields;
    // Oldest first. `lastRows` holds the rows after `firstRows` only, so that a short flight's
    // rows are shown once.
    std::vector<std::string> firstRows;
    std::vector<std::string> lastRows;
    int rowsFlown = 0;
};

// Flies `request` and keeps what a report shows; the log's rows written with `separator`, at
// most `rowsKept` at each end.
ReportFlight FlyForReport(const FlightRequest& request, std::string_view separator,
                          std::size_t rowsKept = kReportLogRows);

// The fields of one summary line (AppendSummaryRow's, without its line end).
std::array<std::string, kSummaryFields> SummaryFields(const LaunchInputs& inputs,
                                                      const SummarizedFlight& flight);

}  // namespace korvella::design
