// A whole flight without a window: set up from the launch inputs, then one step a second until
// the seconds asked for are flown or the model refuses the next one. The command-line tool, the
// tests and the benchmarks all fly this way; the window's run control keeps its own loop, since
// its seconds come one timer event at a time.
#pragma once

#include <optional>
#include <type_traits>

#include "flight_model.h"

namespace korvella {

// How a flight ended: the last second flown, and the limit that refused the next one if a
// limit, rather than the seconds asked for, ended it.
struct FlightEnd {
    int lastSecond = 0;
    std::optional<DomainLimit> refusedBy;
};

// Sets a flight up, hands the fresh state to onSetUp, then steps it up to `steps` times, handing
// the state and the horizontal speed of each second to onSecond. The state is theirs to read,
// and to let FormatLogRow write its row into. If onSecond returns a bool, false ends the flight
// after that second (a lost output wants no more). Templates, so that the callbacks inline and
// a second costs what AdvanceOneSecond costs.
template <typename OnSecond, typename OnSetUp>
FlightEnd FlyFlight(const LaunchInputs& inputs, int steps, OnSecond&& onSecond, OnSetUp&& onSetUp) {
    FlightState state;
    SetUp(state, inputs);
    onSetUp(static_cast<const FlightState&>(state));
    FlightEnd end;
    for (int second = 0; second < steps; ++second) {
        const StepResult step = AdvanceOneSecond(state);
        if (!step.advanced()) {
            end.refusedBy = step.limit();
            break;
        }
        if constexpr (std::is_same_v<std::invoke_result_t<OnSecond&, FlightState&, double>, bool>) {
            if (!onSecond(state, step.Vh())) break;
        } else {
            onSecond(state, step.Vh());
        }
    }
    end.lastSecond = state.tek;
    return end;
}

template <typename OnSecond>
FlightEnd FlyFlight(const LaunchInputs& inputs, int steps, OnSecond&& onSecond) {
    return FlyFlight(inputs, steps, onSecond, [](const FlightState&) {});
}

}  // namespace korvella
