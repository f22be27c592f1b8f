/*
 * Starts a flight: the current one, if any, joins the earlier ones, and the oldest beyond
 * kEarlierKept is dropped.
 */
#include "flight_history.h"

#include <utility>

namespace korvella {

void FlightHistory::StartFlight(const LaunchInputs& inputs, const FlightState& afterSetUp) {
    // Taken before current_ is moved out below; the first flight gets 1.
    const int number = current_.number + 1;
    if (hasFlight()) {
        earlier_.push_back(std::move(current_));
        if (earlier_.size() > kEarlierKept) earlier_.pop_front();
    }
    current_ = FlightRun{.number = number, .inputs = inputs, .record = {}, .refusedBy = {}};
    current_.record.Start(afterSetUp);
    ++revision_;
}

}  // namespace korvella
