#include "run_control.h"

#include <utility>

namespace korvella {

RunControl::RunControl(WindowPort& window, NumberFormat format)
    : window_(window), format_(std::move(format)) {}

void RunControl::OnOpen() {
    window_.SetStartEnabled(false);
    window_.SetTimerEnabled(false);
    window_.SetTimerPeriod(period_);
    window_.SetStepEnabled(false);
}

void RunControl::OnEnterData() {
    window_.ClearLog();
    LaunchInputs inputs;
    for (const LaunchInputField& input : kLaunchInputFields) {
        inputs.*input.member = ReadNumber(window_.FieldText(input.field));
    }
    SetUp(flight_, inputs);
    history_.StartFlight(inputs, flight_);
    window_.ShowLimitNotice(std::nullopt);
    window_.SetStartEnabled(true);
    if (state_ == RunState::kNotSetUp) SetState(RunState::kReady);
}

void RunControl::OnStart() {
    // Before the first set-up the button is disabled; a stray call changes nothing.
    if (state_ != RunState::kReady) return;
    // At a limit the first tick will be refused and stop the run again, maybe a second later or,
    // at a period of 0, never: say so at once.
    if (const auto limit = history_.current().refusedBy) window_.ShowLimitNotice(limit);
    SetRunning(true);
}

void RunControl::OnStop() {
    if (state_ != RunState::kRunning) return;
    SetRunning(false);
}

void RunControl::OnTickDurationChanged() {
    const auto value = ReadWholeNumber(window_.FieldText(Field::kTickDuration), format_);
    // A half-typed, foreign or negative text keeps the period the timer has.
    if (!value || *value < 0) return;
    period_ = Milliseconds{*value};
    pacer_.Rearm();
    window_.SetTimerPeriod(period_);
}

int RunControl::OnTimer(TickPacer::Clock::time_point now) {
    if (state_ != RunState::kRunning) return 0;
    const int due = pacer_.Due(now, period_);
    int written = 0;
    while (written < due && OnTick()) ++written;
    return written;
}

bool RunControl::OnTick() {
    if (state_ != RunState::kRunning) return false;
    return AdvanceAndLog();
}

bool RunControl::OnStep() {
    // While running the ticks advance the flight; before a set-up there is none to advance.
    if (state_ != RunState::kReady) return false;
    return AdvanceAndLog();
}

bool RunControl::AdvanceAndLog() {
    const StepResult step = AdvanceOneSecond(flight_);
    if (!step.advanced()) {
        history_.SetRefused(step.limit());
        if (state_ == RunState::kRunning) SetRunning(false);
        window_.ShowLimitNotice(step.limit());
        return false;
    }
    history_.AddSecond(SampleAfterStep(flight_, step.Vh()));
    window_.AddLogRowAtTop(FormatLogRow(flight_, step.Vh(), format_.decimalSeparator));
    window_.SetHeaderText(kLogHeader);
    return true;
}

void RunControl::SetRunning(bool running) {
    SetState(running ? RunState::kRunning : RunState::kReady);
    if (running) pacer_.Rearm();
    window_.SetTimerEnabled(running);
}

void RunControl::SetState(RunState state) {
    state_ = state;
    window_.SetStepEnabled(state == RunState::kReady);
}

}  // namespace korvella
