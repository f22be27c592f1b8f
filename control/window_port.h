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

// The window's text fields, by what they hold: the log, the tick duration, one field for each
// launch input in the order of the launch inputs' table, and the header. The Qt window maps each
// to its classic control (the log is Text1, the tick duration Text2, the launch inputs Text3
// onwards, the header Text9). A new launch input needs no new name here: its field is
// LaunchField(its index).
enum class Field {
    kLog,
    kTickDuration,
    kFirstLaunchInput,  // the field of kLaunchInputs[i] is kFirstLaunchInput + i
    kHeader = kFirstLaunchInput + kLaunchInputs.size(),

    // Shorthands for the tests and benchmarks that type into one input's field, each found in
    // the table by the member of LaunchInputs the field fills.
    kVolume = kFirstLaunchInput + LaunchInputIndex(&LaunchInputs::volume),
    kGasLoss = kFirstLaunchInput + LaunchInputIndex(&LaunchInputs::gasLoss),
    kProbeMass = kFirstLaunchInput + LaunchInputIndex(&LaunchInputs::probeMass),
    kEnvelopeMass = kFirstLaunchInput + LaunchInputIndex(&LaunchInputs::envelopeMass),
    kSpeedPerGram = kFirstLaunchInput + LaunchInputIndex(&LaunchInputs::speedPerGram),
    kHorizontalSpeed = kFirstLaunchInput + LaunchInputIndex(&LaunchInputs::horizontalSpeed),
};

// The field of the launch input kLaunchInputs[input].
constexpr Field LaunchField(std::size_t input) {
    return static_cast<Field>(static_cast<std::size_t>(Field::kFirstLaunchInput) + input);
}

// The index in kLaunchInputs of the input a field holds; nullopt for the log, the tick duration
// and the header.
constexpr std::optional<std::size_t> LaunchInputIndexOf(Field field) {
    const auto at = static_cast<std::size_t>(field);
    const auto first = static_cast<std::size_t>(Field::kFirstLaunchInput);
    if (at < first || at >= first + kLaunchInputs.size()) return std::nullopt;
    return at - first;
}

// The launch input a field holds; nullptr for the log, the tick duration and the header.
constexpr const LaunchInput* LaunchInputOf(Field field) {
    const std::optional<std::size_t> input = LaunchInputIndexOf(field);
    return input ? &kLaunchInputs[*input] : nullptr;
}

// Each launch input's field and the member it fills, in the order of the launch inputs' table,
// for the code that reads or writes all of them.
struct LaunchInputField {
    Field field;
    double LaunchInputs::*member;
};
inline constexpr auto kLaunchInputFields = [] {
    std::array<LaunchInputField, kLaunchInputs.size()> fields{};
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        fields[i] = {LaunchField(i), kLaunchInputs[i].member};
    }
    return fields;
}();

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
