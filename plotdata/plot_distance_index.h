// Finding a flight's second by distance, for the plot's read-out on the distance axis: each drawn
// flight is read at the pointer's own distance, at the second of that flight nearest to it, and
// not at all where the flight never came. Toolkit-free, so that it is tested without a window.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "flight_history.h"

namespace korvella {

class DistanceIndex {
  public:
    // The second of `run` (0 for the launch point) whose distance lies nearest to `key`, or
    // nullopt when `key` lies further than `tolerance` beyond every distance the flight covered.
    // The index is made again only when the flight differs from the last call's or grew.
    std::optional<int> Nearest(const FlightRun& run, double key, double tolerance);

  private:
    void Make(const FlightRun& run);

    int number_ = -1;
    std::size_t seconds_ = 0;
    // While the distance never falls, a binary search over the record itself finds the second;
    // otherwise the seconds sorted by distance do.
    bool rising_ = true;
    bool any_ = false;
    double min_ = 0;
    double max_ = 0;
    std::vector<std::pair<double, int>> sorted_;
};

}  // namespace korvella
