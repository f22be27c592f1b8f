// The little of the window that the run control needs, so that the whole behaviour runs and is
// tested without a toolkit: read a field, clear the log or add a row at its top, write the
// header, enable Start and the single step, set the timer's enabled state and period, and say when
// a limit of the model stopped the flight. The Qt window implements it; tests implement it with
// plain strings.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "flight_model.h"
#include "launch_inputs.h"

namespace korvella {

// The window's text fields, by what they hold. The Qt window maps each to its classic control
// (the log is Text1, the tick duration Text2, the six launch inputs Text3 to Text8, the header
// Text9).
enum class Field {
    kLog,
    kTickDuration,
    kVolume,
    kGasLoss,
    kProbeMass,
    kEnvelopeMass,
    kSpeedPerGram,
    kHorizontalSpeed,
    kHeader,
};

// The field of each launch input, in the order of the launch inputs' table.
struct LaunchInputField {
    Field field;
    double LaunchInputs::*member;
};
inline constexpr std::array<LaunchInputField, kLaunchInputs.size()> kLaunchInputFields{{
    {Field::kVolume, &LaunchInputs::volume},
    {Field::kGasLoss, &LaunchInputs::gasLoss},
    {Field::kProbeMass, &LaunchInputs::probeMass},
    {Field::kEnvelopeMass, &LaunchInputs::envelopeMass},
    {Field::kSpeedPerGram, &LaunchInputs::speedPerGram},
    {Field::kHorizontalSpeed, &LaunchInputs::horizontalSpeed},
}};
static_assert([] {
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (kLaunchInputFields[i].member != kLaunchInputs[i].member) return false;
    }
    return true;
}());

// The launch input a field holds; nullptr for the log, the tick duration and the header.
constexpr const LaunchInput* LaunchInputOf(Field field) {
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        if (kLaunchInputFields[i].field == field) return &kLaunchInputs[i];
    }
    return nullptr;
}

using Milliseconds = std::chrono::milliseconds;

class WindowPort {
  public:
    virtual ~WindowPort() = default;

    // The current text of a field, UTF-8.
    virtual std::string FieldText(Field field) const = 0;
    // Empties the log field.
    virtual void ClearLog() = 0;
    // Puts a row, CR and LF before whatever the log field holds, without rewriting the rest.
    virtual void AddLogRowAtTop(std::string_view row) = 0;
    // Writes the header field.
    virtual void SetHeaderText(std::string_view text) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;
    // The timer ticks while it is enabled and its period is above zero.
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual void SetTimerPeriod(Milliseconds period) = 0;
    // Whether a single step of one second can be taken now: set up and not running.
    virtual void SetStepEnabled(bool enabled) = 0;
    // Tells the user that a limit of the model stopped the flight and that only a new set-up
    // goes on from there; nullopt takes the notice away.
    virtual void ShowLimitNotice(std::optional<DomainLimit> limit) = 0;
};

}  // namespace korvella
