// What the modes share to report on standard error and to end with their exit status.
#include <cstdio>
#include <string>

#include "modes.h"

namespace korvella::flightlog {

void Complain(std::string_view message) {
    std::fprintf(stderr, "flightlog: %.*s\n", static_cast<int>(message.size()), message.data());
}

void ComplainOfStop(const FlightEnd& end) {
    if (end.refusedBy) Complain(StopMessage(end));
}

int Finish(CheckedOutput& out, bool ok) {
    return out.Finish() && ok ? 0 : 1;
}

}  // namespace korvella::flightlog
