// The rows of a flight from the model and the log alone, with no run control and no window:
// what every window, run-control and robustness test compares a log against.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight_model.h"

namespace korvella::support {

// The first row of a flight from the window's opening inputs.
std::string DefaultFirstRow(std::string_view separator = ".");

// A flight stepped second by second beside the code under test.
class ModelFlight {
  public:
    explicit ModelFlight(const LaunchInputs& inputs = kDefaultInputs, std::string separator = ".");

    // The row of the next second, or nothing when the model refuses it; then refusal() says
    // why and the flight stays where it is.
    std::optional<std::string> Step();
    std::optional<DomainLimit> refusal() const { return refusal_; }
    int seconds() const { return static_cast<int>(rows_.size()); }
    const std::vector<std::string>& rows() const { return rows_; }  // oldest first
    // The log after every second stepped so far, newest row first.
    std::string Log() const;

  private:
    FlightState state_;
    std::string separator_;
    std::vector<std::string> rows_;
    std::optional<DomainLimit> refusal_;
};

// The rows of the first `count` seconds (fewer where the model refuses one), oldest first.
std::vector<std::string> FlightRows(int count, const LaunchInputs& inputs = kDefaultInputs,
                                    std::string_view separator = ".");

}  // namespace korvella::support
