// Bitwise comparison of two flight states, for "a refused step leaves the state exactly as it
// was", and of two samples of a flight, for "the same flight second by second": bitwise so that a
// -0 turned into 0, or a NaN payload, counts as a change.
#pragma once

#include "flight_model.h"
#include "flight_record.h"

namespace korvella::support {

// Every numeric field bitwise, and the two texts.
bool SameBits(const FlightState& a, const FlightState& b);

// The second, and every quantity of the quantities' table bitwise.
bool SameSampleBits(const FlightSample& a, const FlightSample& b);

}  // namespace korvella::support
