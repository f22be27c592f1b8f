// Bitwise comparison of two flight states, for "a refused step leaves the state exactly as it
// was": bitwise so that a -0 turned into 0, or a NaN payload, counts as a change.
#pragma once

#include "flight_model.h"

namespace korvella::support {

// Every numeric field bitwise, and the two texts.
bool SameBits(const FlightState& a, const FlightState& b);

}  // namespace korvella::support
