// Checks of one log row against the state it was built from, shared by the flight and the
// run-control targets. A row must be nine columns joined by exactly six spaces, every column in
// its text form (six-digit counter, whole numbers, general numbers), and every figure must read
// back as the value of the state it claims to show. A failed check aborts (fuzz_check.h).
#pragma once

#include <string_view>

#include "log/flight_log.h"
#include "model/flight_model.h"

namespace korvella::fuzz {

// The form of a row alone; returns its counter.
int CheckRowShape(std::string_view row, std::string_view separator);

// A row against the state after the step it shows and that step's Vh.
void CheckRow(std::string_view row, const FlightState& state, double vh,
              std::string_view separator);

}  // namespace korvella::fuzz
