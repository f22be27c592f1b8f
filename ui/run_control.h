// The window's behaviour: what Enter data, Start, Stop, an edit of the tick-duration field and a
// timer event do. It owns the flight, reads the fields and writes the log through a WindowPort,
// so it is the same code under the Qt window and under the tests' fake window. This is the
// window's own flight loop, one timer event at a time; flights without a window use FlyFlight.
//
//   Enter data -> clear the log -> ReadNumber for each field of kLaunchInputFields -> SetUp
//              -> FlightHistory starts a flight (the one before it kept as an earlier flight)
//              -> limit notice taken away -> Start enabled
//   Start      -> limit notice at once if the flight already stands at a limit -> timer on
//   Stop       -> timer off
//   timer event -> TickPacer (seconds due, a burst at most) -> per second:
//       AdvanceOneSecond -> advanced: sample into FlightHistory -> FormatLogRow
//                                     -> row at the top of the log, header written
//                        -> refused:  limit kept in FlightHistory -> timer off
//                                     -> limit notice shown; the log stays as it was
//   tick-duration edit -> ReadWholeNumber -> new timer period (a bad text keeps the old one)
#pragma once

#include <chrono>
#include <optional>

#include "flight_history.h"
#include "flight_log.h"
#include "flight_model.h"
#include "readers.h"
#include "tick_pacer.h"
#include "window_port.h"

namespace korvella {

enum class RunState { kNotSetUp, kReady, kRunning };

class RunControl {
  public:
    // The period the timer has when the window opens, whatever the tick-duration field shows.
    static constexpr Milliseconds kOpeningPeriod{100};

    // `format` is the user's number format (the tick-duration field is read in it); its decimal
    // separator is also the one written in the log's unrounded columns.
    RunControl(WindowPort& window, NumberFormat format);

    // Puts the window's controls into their opening state.
    void OnOpen();

    void OnEnterData();
    void OnStart();
    void OnStop();
    void OnTickDurationChanged();
    // One timer event at `now`: advances every second that has fallen due (at least one, at most
    // a burst), each with its own row. Returns how many rows were written.
    int OnTimer(TickPacer::Clock::time_point now);
    // Exactly one simulated second. Returns false when the model refused it: the ticks then stop
    // and the log stays as it was.
    bool OnTick();

    RunState state() const { return state_; }
    Milliseconds period() const { return period_; }
    const FlightState& flight() const { return flight_; }
    // The limit that stopped the last refused tick, until the next set-up.
    std::optional<DomainLimit> lastRefusal() const { return history_.current().refusedBy; }
    // Every second of the current flight as values, and the flights before it.
    const FlightHistory& history() const { return history_; }

  private:
    void SetRunning(bool running);

    WindowPort& window_;
    NumberFormat format_;
    FlightState flight_;
    RunState state_ = RunState::kNotSetUp;
    Milliseconds period_ = kOpeningPeriod;
    TickPacer pacer_;
    FlightHistory history_;
};

}  // namespace korvella
