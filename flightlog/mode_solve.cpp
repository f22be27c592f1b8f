// --solve: the value of one launch input at which a summary column meets a wanted value, the
// flights it took and, where there is no exact answer, why, on standard error.
#include <array>
#include <string>
#include <vector>

#include "launch_inputs.h"
#include "modes.h"
#include "summary_columns.h"

namespace korvella::flightlog {

// Runs Solve and always reports its flight count on standard error. When no bracket is found it
// also says why and returns 1, printing nothing on standard output.
int RunSolveMode(const FlightRequest& flight, const SolveOptions& options) {
    const SolveRequest request{
        .flight = flight,
        .input = options.input,
        .column = options.column,
        .target = options.target,
        .within = options.within,
    };
    const SolveResult result = Solve(request);
    Complain(SolveFlightsMessage(result.flights));
    if (result.kind == SolveResult::Kind::kNoBracket) {
        Complain(SolveNoBracketMessage(request, result));
        return 1;
    }
    // Each output row is the summary row, preceded by one extra column saying how that point
    // relates to the target.
    std::string text = "solved,";
    text += kSummaryHeader;
    for (const SolvePoint& point : result.points) {
        // Outside an exact answer, a point's own value decides its label: with target 100, a value
        // of 98 is "below"; a value equal to the target counts as "above".
        text += result.kind == SolveResult::Kind::kExact ? "exact,"
                : point.value < options.target           ? "below,"
                                                         : "above,";
        // A copy with the solved input set, so the row shows the input found rather than the one
        // given.
        FlightRequest solved = flight;
        InputOf(solved.inputs, options.input) = point.input;
        AppendSummaryRow(text, solved.inputs, point.flight);
    }
    // The jump message goes to standard error after the rows are built and before they are
    // written.
    if (result.kind == SolveResult::Kind::kJump) {
        Complain(SolveJumpMessage(request, result));
    }
    CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

// Lists the launch inputs' column names and the targetable summary columns (kTargetColumns indexes
// kSummaryColumns), wrapped to kHelpWidth because the lists' length depends on the tables.
std::string SolveAbout() {
    std::array<std::string_view, kLaunchInputs.size()> inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i] = kLaunchInputs[i].column;
    std::array<std::string_view, kTargetColumns.size()> columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] = kSummaryColumns[kTargetColumns[i]].name;
    }
    std::string text = Wrapped("--solve finds the value of one launch input (" + JoinedOr(inputs) +
                                   ") at which a summary column (" + JoinedOr(columns) +
                                   ") equals VALUE, the other inputs as given.",
                               kHelpWidth);
    text +=
        "It searches LOW to HIGH, or outwards from the input's given value to {solve_reach} times "
        "its "
        "size on\n"
        "either side, then halves the range down to neighbouring doubles: {solve_flights} flights "
        "at most. A\n"
        "flight that never lands lands at +infinity. It prints the summary header after a column\n"
        "`solved`, then the flight found (`exact`), or, where the column jumps over VALUE, the "
        "two\n"
        "neighbouring inputs (`below`, `above`: their column's side of VALUE).\n";
    return text;
}

int SolveCommand(const CommandLine& line) {
    int status = 0;
    const std::optional<SingleFlight> flight = ReadSingleFlight(line, status);
    if (!flight) return status;
    SolveOptions options;
    // --within takes two values in order, LOW then HIGH, and both are read as strict numbers.
    if (line.has("--within")) {
        const std::vector<std::string_view> ends = line.all("--within");
        options.within.emplace(*ReadStrictNumber(ends[0]), *ReadStrictNumber(ends[1]));
    }
    // The --solve value names the launch input to vary; an unknown name is a usage error.
    const std::optional<int> input = InputIndex(*line.value("--solve"));
    if (!input) return Usage(SolveInputProblem());
    options.input = *input;
    const std::optional<std::string_view> target = line.value("--target");
    if (!target) return Usage("--solve needs --target COLUMN=VALUE");
    // Split at the first '=': "X=12.5" gives column "X" and value "12.5". Without '=' the column
    // is empty and refused like an unknown one.
    const std::size_t equals = target->find('=');
    const std::optional<int> column = equals == std::string_view::npos
                                          ? std::nullopt
                                          : TargetColumnIndex(target->substr(0, equals));
    if (!column) return Usage(SolveTargetProblem());
    options.column = *column;
    // Everything after the '=' must be a strict number, so "X=" is refused.
    const std::optional<double> value = ReadStrictNumber(target->substr(equals + 1));
    if (!value) return Usage(kTargetValueProblem);
    options.target = *value;
    return RunSolveMode(flight->request, options);
}

}  // namespace korvella::flightlog
