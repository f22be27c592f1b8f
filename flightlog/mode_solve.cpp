// --solve: the value of one launch input at which a summary column meets a wanted value, the
// flights it took and, where there is no exact answer, why, on standard error.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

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
        Complain(SolveJumpMessage(request, result));
    }
    CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

}  // namespace korvella::flightlog
