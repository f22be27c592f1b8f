// The flight summary on whole flights, against figures worked out by the independent Python
// model in tools/reference, and on short made-up altitude sequences that pin down the rules
// for the peak and the landing where they are easy to get wrong.
#include "flight_summary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flight_record.h"
#include "fly_flight.h"

namespace korvella {
namespace {

struct WholeFlight {
    std::string name;
    LaunchInputs inputs;
    int steps = 0;  // seconds asked for; above kLastSecond reaches the counter's limit
    int seconds = 0;
    std::string stop;
    double peak_altitude_m = 0;
    int peak_time_s = 0;
    std::optional<int> landing_time_s;
    std::optional<double> landing_distance_m;
    double final_altitude_m = 0;
    double final_distance_m = 0;
    double final_volume_l = 0;
};

void PrintTo(const WholeFlight& flight, std::ostream* os) {
    *os << flight.name;
}

class WholeFlightSummary : public ::testing::TestWithParam<WholeFlight> {};

TEST_P(WholeFlightSummary, MatchesTheReferenceModel) {
    const WholeFlight& want = GetParam();
    FlightSample launch;
    std::optional<SummaryBuilder> builder;
    std::vector<FlightSample> seconds;
    const FlightEnd end = FlyFlight(
        want.inputs, want.steps,
        [&](const FlightState& state, double vh) {
            seconds.push_back(SampleAfterStep(state, vh));
            builder->Add(seconds.back());
        },
        [&](const FlightState& state) {
            launch = LaunchSample(state);
            builder.emplace(launch);
        });
    const std::optional<DomainLimit> refusedBy = end.refusedBy;

    // The window summarises a record it keeps, the tool one second at a time: same figures.
    for (const FlightSummary& got : {builder->summary(), Summarize(launch, seconds)}) {
        EXPECT_EQ(got.seconds, want.seconds);
        EXPECT_EQ(got.peak_altitude_m, want.peak_altitude_m);
        EXPECT_EQ(got.peak_time_s, want.peak_time_s);
        EXPECT_EQ(got.landing_time_s, want.landing_time_s);
        EXPECT_EQ(got.landing_distance_m, want.landing_distance_m);
        EXPECT_EQ(got.final_altitude_m, want.final_altitude_m);
        EXPECT_EQ(got.final_distance_m, want.final_distance_m);
        EXPECT_EQ(got.final_volume_l, want.final_volume_l);
    }
    EXPECT_EQ(StopName(refusedBy), want.stop);
}

constexpr LaunchInputs kSinking{0.025, 0, 1000, 0, 1, 2};

INSTANTIATE_TEST_SUITE_P(
    Flights, WholeFlightSummary,
    ::testing::Values(
        // The window's default: climbs to 362 m, floats there, comes back down past launch
        // height two thousand seconds after the peak and goes on sinking.
        WholeFlight{"climbs_floats_comes_down", kDefaultInputs, 32767, 32767, "steps",
                    362.09570881824425, 2066, 4155, 9814.766230100804, -88928.41287590333,
                    -1216619.5381927695, 0.028877776950149207},
        // Too heavy to rise: the launch point is the peak and the first second is the landing.
        WholeFlight{"sinks_from_the_first_second", kSinking, 600, 600, "steps", 0, 0, 1, 0.54257,
                    -582952.9129849937, -261566.03943811942, 0.00031660556686509547},
        // Past its peak and sinking, but still above launch height when the seconds run out.
        WholeFlight{"never_comes_back_down", kDefaultInputs, 3000, 3000, "steps",
                    362.09570881824425, 2066, std::nullopt, std::nullopt, 289.35335949527826,
                    7222.8459991633945, 24.001104451206743},
        // Refused by the model: each limit's name, the summary ending at the last second flown.
        WholeFlight{"refused_at_the_top_of_the_atmosphere",
                    {0.025, 0.00138, 1, 1, 0.25, 2},
                    32767,
                    7087,
                    "pressure",
                    44307.41648287617,
                    7087,
                    std::nullopt,
                    std::nullopt,
                    44307.41648287617,
                    252657.76029769567,
                    3.31256353844998e+23},
        WholeFlight{"refused_when_the_volume_turns_negative",
                    {0.025, 0.3, 1, 1, 0.25, 2},
                    32767,
                    610,
                    "volume",
                    777.4961985934331,
                    297,
                    std::nullopt,
                    std::nullopt,
                    529.9459038025533,
                    1784.1657094147547,
                    -4.5226848601130945e-07},
        WholeFlight{"refused_out_of_the_range_of_a_double",
                    {0.025, 0, 1e30, 0, 1e10, 2},
                    32767,
                    6,
                    "range",
                    0,
                    0,
                    1,
                    -1.5e+37,
                    -6e+40,
                    -3.1500000000000004e+38,
                    4.530435571256978e-153},
        WholeFlight{"refused_by_the_counter", kDefaultInputs, 32768, 32767, "counter",
                    362.09570881824425, 2066, 4155, 9814.766230100804, -88928.41287590333,
                    -1216619.5381927695, 0.028877776950149207},
        // Nothing flown: the launch values, and no landing.
        WholeFlight{"zero_seconds", kDefaultInputs, 0, 0, "steps", 0, 0, std::nullopt, std::nullopt,
                    0, 0, 25}),
    [](const auto& info) { return info.param.name; });

// Altitude and distance by second; the summary's peak and landing rules on their own.
struct Track {
    std::string name;
    std::vector<double> altitudes;  // seconds 1, 2, ...; the launch point is at 0 m
    double peak = 0;
    int peakTime = 0;
    std::optional<int> landingTime;
};

void PrintTo(const Track& track, std::ostream* os) {
    *os << track.name;
}

class PeakAndLanding : public ::testing::TestWithParam<Track> {};

TEST_P(PeakAndLanding, FollowTheirDefinitions) {
    const Track& track = GetParam();
    FlightSample launch;
    launch.volume_l = 25;
    SummaryBuilder builder(launch);
    for (std::size_t i = 0; i < track.altitudes.size(); ++i) {
        FlightSample second;
        second.time_s = static_cast<int>(i) + 1;
        second.altitude_m = track.altitudes[i];
        second.distance_m = 10.0 * second.time_s;  // tells the landing's second by its distance
        builder.Add(second);
    }
    const FlightSummary& got = builder.summary();
    EXPECT_EQ(got.peak_altitude_m, track.peak);
    EXPECT_EQ(got.peak_time_s, track.peakTime);
    EXPECT_EQ(got.landing_time_s, track.landingTime);
    if (track.landingTime) {
        EXPECT_EQ(got.landing_distance_m, 10.0 * *track.landingTime);
    } else {
        EXPECT_FALSE(got.landing_distance_m.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, PeakAndLanding,
    ::testing::Values(
        Track{"level_at_launch_height_lands_at_once", {0, 0, 0}, 0, 0, 1},
        Track{"exactly_zero_counts_as_landed", {5, 0, -1}, 5, 1, 2},
        Track{"a_later_equal_height_keeps_the_first_peak", {5, 3, 5, -1}, 5, 1, 4},
        Track{"a_higher_second_peak_voids_the_earlier_landing", {5, -1, 8, 2, -3}, 8, 3, 5},
        Track{"a_higher_peak_with_no_landing_after_it", {5, -1, 8, 2}, 8, 3, std::nullopt},
        Track{"the_first_landing_after_the_peak_is_kept", {4, -1, -2, 3, -5}, 4, 1, 2},
        Track{"never_above_launch_height", {-1, -2}, 0, 0, 1},
        Track{"still_climbing", {1, 2, 3}, 3, 3, std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvella
