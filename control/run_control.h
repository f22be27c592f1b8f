// The window's behaviour: what Enter data, Start, Stop, a single step, an edit of the
// tick-duration field and a timer event do. It owns the flight, reads the fields and writes the log
// through a WindowPort, so it is the same code under the Qt window and under the tests' fake
// window. This is the window's own flight loop, one timer event at a time; flights without a
// window use FlyFlight.
//
//   Enter data -> clear the log -> ReadNumber for each field of kLaunchInputFields -> SetUp
//              -> FlightHistory starts a flight (the one before it kept as an earlier flight)
//              -> limit notice taken away -> Start and Step enabled
//   Start      -> limit notice at once if the flight already stands at a limit -> timer on
//   Stop       -> timer off
//   timer event -> TickPacer (seconds due, a burst at most) -> per second:
//       AdvanceOneSecond -> advanced: sample into FlightHistory -> FormatLogRow
//                                     -> row at the top of the log, header written
//                        -> refused:  limit kept in FlightHistory -> timer off
//                                     -> limit notice shown; the log stays as it was
//   Step (set up, not running) -> the same one second as a tick, by the same code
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
    // Exactly one simulated second while the flight is set up and not running, written as a tick
    // writes it; refused, with the limit's notice, where a tick would be. Returns false when
    // nothing was written (not ready, or the model refused).
    bool OnStep();

    RunState state() const { return state_; }
    Milliseconds period() const { return period_; }
    const FlightState& flight() const { return flight_; }
    // The limit that stopped the last refused tick, until the next set-up.
    std::optional<DomainLimit> lastRefusal() const { return history_.current().refusedBy; }
    // Every second of the current flight as values, and the flights before it.
    const FlightHistory& history() const { return history_; }
    // The window's number format, which its companions write their figures in too.
    const NumberFormat& format() const { return format_; }

  private:
    void SetRunning(bool running);
    // Tells the window whether a single step may be taken: only in kReady.
    void SetState(RunState state);
    // The one second shared by a tick and a step: advance, record and log it, or on a refusal
    // record the limit, stop any run and show the notice.
    bool AdvanceAndLog();

    WindowPort& window_;
    NumberFormat format_;
    FlightState flight_;
    RunState state_ = RunState::kNotSetUp;
    Milliseconds period_ = kOpeningPeriod;
    TickPacer pacer_;
    FlightHistory history_;
};

}  // namespace korvella
