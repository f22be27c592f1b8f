// Bitwise comparison of two flight records, for "a refused step leaves the state exactly as it
// was": bitwise so that a -0 turned into 0, or a NaN payload, counts as a change.
#pragma once

#include "model/flight_model.h"

namespace korvella::fuzz {

// The numeric fields bitwise, and the two texts.
bool SameRecord(const FlightState& a, const FlightState& b);

}  // namespace korvella::fuzz
