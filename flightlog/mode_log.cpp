// The single flight: the window's log (header, then the newest row first, CR LF after every
// line, the user's decimal separator), or with --csv the same flight oldest first with every
// value in full, or with --summary one line of what the flight came to.
#include <QLocale>
#include <string>
#include <vector>

#include "flight_csv.h"
#include "flight_log.h"
#include "fly_flight.h"
#include "modes.h"
#include "number_format.h"

namespace korvella::flightlog {

namespace {

// Flies the request, formatting one row per step with the system locale's decimal separator, then
// lets LogText build the text from those rows and kLogHeader.
std::string TextLog(const FlightRequest& request) {
    const std::string separator = NumberFormatOf(QLocale::system()).decimalSeparator;
    std::vector<std::string> rows;
    // Sized for one row per step, so the callback's appends need not regrow the vector.
    rows.reserve(static_cast<std::size_t>(request.steps));
    const FlightEnd end = FlyFlight(
        request.inputs, request.steps,
        [&](FlightState& state, double vh) { rows.push_back(FormatLogRow(state, vh, separator)); });
    // Any limit that ended the flight goes to standard error before the text is written.
    ComplainOfStop(end);
    return LogText(rows, kLogHeader);
}

}  // namespace

// Every form reports an early stop on standard error, and each passes ok as true to Finish, so
// only a failed write can make the status 1.
int RunLog(const FlightRequest& request, LogForm form) {
    CheckedOutput out;
    std::string text;
    if (form == LogForm::kSummary) {
        const SummarizedFlight flight = FlySummary(request);
        ComplainOfStop(flight.end);
        text = kSummaryHeader;
        // The row starts with the inputs as read, then what FlySummary found for the flight.
        AppendSummaryRow(text, request.inputs, flight);
    } else if (form == LogForm::kCsv) {
        text = kCsvHeader;
        // FlyCsv appends the flight's rows to the text after the header.
        ComplainOfStop(FlyCsv(request, text, {}));
    } else {
        text = TextLog(request);
    }
    out.Write(text);
    return Finish(out, true);
}

std::string LogAbout() {
    return "The {inputs} values are read like the window's fields: blanks are skipped and reading "
           "stops\n"
           "at the first character that cannot continue a number, '.' being the decimal point.\n"
           "Without --csv the output is the window's log: the header, then the newest row first,\n"
           "with the decimal separator of the user's locale. --csv prints the flight oldest first\n"
           "with '.' as decimal point and every value in full precision. --summary prints a "
           "header\n"
           "and one line: the {inputs} values as read, seconds flown, why the flight stopped, the "
           "peak\n"
           "altitude and its second, the first second back at launch height after the peak and "
           "the\n"
           "distance there (empty if none), and the final altitude, distance and volume.\n";
}

int LogCommand(const CommandLine& line) {
    int status = 0;
    // A missing flight means ReadSingleFlight has already reported the problem and set the status
    // to return.
    const std::optional<SingleFlight> flight = ReadSingleFlight(line, status);
    if (!flight) return status;
    // --csv is checked first, so when both --csv and --summary are given the output is CSV.
    return RunLog(flight->request, line.has("--csv")       ? LogForm::kCsv
                                   : line.has("--summary") ? LogForm::kSummary
                                                           : LogForm::kText);
}

}  // namespace korvella::flightlog
