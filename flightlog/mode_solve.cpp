// --solve: the value of one launch input at which a summary column meets a wanted value, the
// flights it took and, where there is no exact answer, why, on standard error.
#include <cmath>
#include <string>

#include "flight_csv.h"
#include "modes.h"

namespace korvella::flightlog {

namespace {

std::string Number(double value) {
    std::string text;
    AppendExactNumber(text, value);
    return text;
}

// How the solve's messages name a column's value: +infinity is a landing that never came, or,
// for any other column, a value the summary leaves empty.
std::string ColumnValue(int column, double value) {
    if (!std::isinf(value)) return Number(value);
    const std::string_view absent = kSummaryColumns[static_cast<std::size_t>(column)].absent;
    return absent.empty() ? "beyond a double" : std::string(absent);
}

}  // namespace

int RunSolveMode(const FlightRequest& flight, const SolveOptions& options) {
    const SolveResult result = Solve({
        .flight = flight,
        .input = options.input,
        .column = options.column,
        .target = options.target,
        .within = options.within,
    });
    const std::string input(kLaunchInputs[static_cast<std::size_t>(options.input)].column);
    const std::string column(kSummaryColumns[static_cast<std::size_t>(options.column)].name);
    Complain(std::to_string(result.flights) +
             (result.flights == 1 ? " flight flown" : " flights flown"));
    if (result.kind == SolveResult::Kind::kNoBracket) {
        Complain(column + " stays from " + ColumnValue(options.column, result.lowest) + " to " +
                 ColumnValue(options.column, result.highest) + " for " + input + " from " +
                 Number(result.searchedFrom) + " to " + Number(result.searchedTo) +
                 ": no value searched gives " + Number(options.target));
        return 1;
    }
    std::string text = "solved,";
    text += kSummaryHeader;
    for (const SolvePoint& point : result.points) {
        text += result.kind == SolveResult::Kind::kExact ? "exact,"
                : point.value < options.target           ? "below,"
                                                         : "above,";
        FlightRequest solved = flight;
        InputOf(solved.inputs, options.input) = point.input;
        AppendSummaryRow(text, solved.inputs, point.flight);
    }
    if (result.kind == SolveResult::Kind::kJump) {
        const SolvePoint& low = result.points[0];
        const SolvePoint& high = result.points[1];
        Complain("no " + input + " gives " + column + " = " + Number(options.target) +
                 " exactly: between the neighbouring values " + Number(low.input) + " and " +
                 Number(high.input) + " it goes from " + ColumnValue(options.column, low.value) +
                 " to " + ColumnValue(options.column, high.value));
    }
    CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

}  // namespace korvella::flightlog
