// --tornado: each --vary input alone at the 5th and the 95th percentile of its distribution, the
// others at their values, and how far the chosen column moves, widest first.
#include <string>

#include "modes.h"

namespace korvella::flightlog {

int RunTornadoMode(const TornadoRequest& request, int column) {
    const TornadoFlights flights =
        FlyTornado(request, [](std::string_view message) { Complain(message); });
    std::string text;
    AppendTornadoTable(text, request, flights, column);
    CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

std::string TornadoAbout() {
    return "--tornado flies the given values, then each --vary input alone at the 5th and 95th\n"
           "percentile of its distribution, and prints for COLUMN the value at both and the "
           "width\n"
           "between them, widest first (column,input,low,high,at_low,at_high,width,at_given).\n";
}

int TornadoCommand(const CommandLine& line) {
    int status = 0;
    const std::optional<SingleFlight> flight = ReadSingleFlight(line, status);
    if (!flight) return status;
    const std::optional<int> column = TargetColumnIndex(*line.value("--tornado"));
    if (!column) return Usage(TornadoColumnProblem());
    std::string problem;
    std::vector<Spread> spreads = *ParseSpreads(line.all("--vary"), problem);
    if (spreads.empty()) return Usage("--tornado needs --vary INPUT=DIST");
    return RunTornadoMode({.flight = flight->request, .spreads = std::move(spreads)}, *column);
}

}  // namespace korvella::flightlog
