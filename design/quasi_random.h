// Uniform numbers in (0, 1) for the spreads' draws, either plain pseudo-random or from a Sobol
// sequence, and the quantiles of the --vary distributions that turn them into launch values.
// Each line's point depends on the seed and the line's index alone, so that any range of lines
// can be made on its own, on any machine, and the parts join into the same whole.
#pragma once

#include <boost/random/sobol.hpp>
#include <cstdint>
#include <span>
#include <vector>

#include "flight_design.h"

namespace korvella::design {

// The standard normal distribution's quantile at p in (0, 1), to about the last bit of a double
// (Wichura's algorithm AS 241).
double NormalQuantile(double p);

// The value a spread gives its input at the quantile u in (0, 1) of its distribution, around the
// given value; kept within the doubles as AppendSampleLine keeps its draws.
double SpreadQuantile(const Spread& spread, double given, double u);

// Points of the Sobol sequence in `dimensions` dimensions, randomised by a digital shift drawn
// from the seed: each point's coordinates are uniform in (0, 1), and the first 2^m points of
// the sequence still fill the cube as evenly as the unshifted ones do. Point i is computed
// directly from i, whichever points were asked for before.
class ShiftedSobol {
  public:
    ShiftedSobol(std::size_t dimensions, std::uint64_t seed);
    // Point `index`'s coordinates into `out` (of `dimensions` elements).
    void Point(std::uint64_t index, std::span<double> out) const;
    std::size_t dimensions() const { return shifts_.size(); }

  private:
    boost::random::sobol sequence_;
    std::vector<std::uint64_t> shifts_;
};

// The sequence for the dimensions and the seed, kept a thread, since making one costs more than
// a line; its points do not depend on which were made before.
const ShiftedSobol& SobolFor(std::size_t dimensions, std::uint64_t seed);

// Plain pseudo-random coordinates for line `index`: mt19937_64 seeded from the seed and the
// index alone, 53 bits a coordinate, each in (0, 1).
void PseudoRandomPoint(std::uint64_t seed, std::uint64_t index, std::span<double> out);

}  // namespace korvella::design
