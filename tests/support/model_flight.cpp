/*
 * Flies the model second by second and formats each second as a log row with a chosen decimal
 * separator. ModelFlight does this one step at a time, keeping the rows oldest first and keeping
 * the model's reason when it refuses a step. FlightRows does it all at once through FlyFlight.
 */
#include "model_flight.h"

#include <utility>

#include "flight_log.h"
#include "fly_flight.h"

namespace korvella::support {

// The separator falls only in the sixth and seventh columns, the general-format ones, so "," gives
// "1,38".
std::string DefaultFirstRow(std::string_view separator) {
    const std::string sep(separator);
    return "000001      0      101320      14      25      1" + sep + "38      0" + sep +
           "345000000000001      2      2";
}

ModelFlight::ModelFlight(const LaunchInputs& inputs, std::string separator)
    : separator_(std::move(separator)) {
    SetUp(state_, inputs);
}

std::optional<std::string> ModelFlight::Step() {
    const StepResult step = AdvanceOneSecond(state_);
    if (!step.advanced()) {
        refusal_ = step.limit();
        return std::nullopt;
    }
    // emplace_back returns the stored row, so the caller gets the same text that rows_ keeps.
    return rows_.emplace_back(FormatLogRow(state_, step.Vh(), separator_));
}

std::string ModelFlight::Log() const {
    return LogText(rows_);
}

std::vector<std::string> FlightRows(int count, const LaunchInputs& inputs,
                                    std::string_view separator) {
    std::vector<std::string> rows;
    FlyFlight(inputs, count, [&](FlightState& state, double vh) {
        rows.push_back(FormatLogRow(state, vh, separator));
    });
    return rows;
}

}  // namespace korvella::support
