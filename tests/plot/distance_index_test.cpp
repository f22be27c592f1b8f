// Finding a flight's second by distance, as the plot's read-out does on the distance axis,
// without a window: a rising path, one that turns back, one with a gap, and a pointer beyond
// where the flight came.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "plot_distance_index.h"

namespace {

using korvella::DistanceIndex;
using korvella::FlightRun;

// A flight whose launch and seconds lie at these distances.
FlightRun FlightAt(int number, const std::vector<double>& distances) {
    FlightRun run;
    run.number = number;
    korvella::FlightState launch;
    launch.s1 = distances.front();
    run.record.Start(launch);
    for (std::size_t i = 1; i < distances.size(); ++i) {
        korvella::FlightSample second;
        second.time_s = static_cast<int>(i);
        second.distance_m = distances[i];
        run.record.Add(second);
    }
    return run;
}

struct Case {
    const char* name;
    std::vector<double> distances;
    double key;
    double tolerance;
    std::optional<int> second;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DistanceIndexTest : public testing::TestWithParam<Case> {};

TEST_P(DistanceIndexTest, FindsTheNearestSecondOrNone) {
    const Case& c = GetParam();
    const FlightRun run = FlightAt(1, c.distances);
    DistanceIndex index;
    EXPECT_EQ(index.Nearest(run, c.key, c.tolerance), c.second);
}

const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Paths, DistanceIndexTest,
    testing::Values(Case{"RisingBetweenTwoSeconds", {0, 2, 4, 6}, 4.9, 0, 2},
                    Case{"RisingNearerTheLater", {0, 2, 4, 6}, 5.1, 0, 3},
                    Case{"RisingAtTheLaunch", {0, 2, 4, 6}, 0, 0, 0},
                    Case{"RisingBeyondTheEnd", {0, 2, 4, 6}, 6.5, 0.1, std::nullopt},
                    Case{"RisingJustBeyondTheEndWithinTolerance", {0, 2, 4, 6}, 6.05, 0.1, 3},
                    Case{"BeforeTheLaunchPoint", {0, 2, 4, 6}, -1, 0.1, std::nullopt},
                    Case{"TurnsBack", {0, 5, 10, 3}, 2.9, 0, 3},
                    Case{"WithAGap", {0, 2, nan, 6}, 5.5, 0, 3},
                    Case{"NoDistanceAtAll", {nan, nan}, 0, 1, std::nullopt}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The index follows its flight as it grows and when another flight takes its place.
TEST(DistanceIndex, IsMadeAgainForAGrownOrAnotherFlight) {
    DistanceIndex index;
    FlightRun run = FlightAt(1, {0, 2, 4});
    EXPECT_EQ(index.Nearest(run, 8, 0.1), std::nullopt);
    korvella::FlightSample more;
    more.time_s = 3;
    more.distance_m = 8;
    run.record.Add(more);
    EXPECT_EQ(index.Nearest(run, 8, 0.1), 3);
    const FlightRun other = FlightAt(2, {0, -1, -2});
    EXPECT_EQ(index.Nearest(other, -2, 0), 2);
}

}  // namespace
