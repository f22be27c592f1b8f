// What a log written under hostile input must still be: rows of nine well-formed columns,
// counted down to 000001, and exactly the rows the model itself gives for the same inputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/flight_model.h"

namespace korvella::robustness {

// Why `row` is not the well-formed row of second `counter`; empty when it is. `separator` is
// the decimal separator the unrounded columns must use.
std::string RowProblem(std::string_view row, int counter, std::string_view separator);

// Why `log` (CR LF after every row, newest first) is not a well-formed log of consecutive
// seconds ending at 000001; empty when it is. The rows may number zero.
std::string LogProblem(std::string_view log, std::string_view separator);

// The flight the window must show, stepped beside it by the model alone.
class ModelFlight {
  public:
    ModelFlight(const LaunchInputs& inputs, std::string separator);

    // The row of the next second, or nothing when the model refuses it; then refusal() says
    // why and the flight stays where it is.
    std::optional<std::string> Step();
    std::optional<DomainLimit> refusal() const { return refusal_; }
    int seconds() const { return static_cast<int>(rows_.size()); }
    // The log after every second stepped so far, newest row first.
    std::string Log() const;

  private:
    FlightState state_;
    std::string separator_;
    std::vector<std::string> rows_;  // oldest first
    std::optional<DomainLimit> refusal_;
};

}  // namespace korvella::robustness
