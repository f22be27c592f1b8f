// The headless flight loop: it flies exactly the seconds asked for, calls back once a second with
// what a hand-stepped flight has, and reports the limit and the last second when the model
// refuses one.
#include <gtest/gtest.h>

#include <vector>

#include "fly_flight.h"

namespace korvella {
namespace {

// The per-second callback must see state.tek equal to its own running call count, so the first
// call sees 1 and the tenth sees 10. Ten seconds asked gives exactly ten calls and no limit
// reported.
TEST(FlyFlight, FliesExactlyTheSecondsAsked) {
    int calls = 0;
    const FlightEnd end = FlyFlight(kDefaultInputs, 10, [&](FlightState& state, double) {
        ++calls;
        EXPECT_EQ(state.tek, calls);
    });
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(end.lastSecond, 10);
    EXPECT_EQ(end.refusedBy, std::nullopt);
}

// With zero seconds the set-up callback, passed as the fourth argument, still runs once and
// already sees the launch volume in V2. The per-second callback never runs, and the flight ends at
// second 0.
TEST(FlyFlight, NoSecondsStillSetsUp) {
    int setUps = 0;
    int calls = 0;
    const FlightEnd end = FlyFlight(
        kDefaultInputs, 0, [&](FlightState&, double) { ++calls; },
        [&](const FlightState& state) {
            ++setUps;
            EXPECT_EQ(state.V2, kDefaultInputs.volume);
        });
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(end.lastSecond, 0);
    EXPECT_EQ(end.refusedBy, std::nullopt);
}

// The reference is a flight stepped by hand with SetUp and AdvanceOneSecond. Each Vh it gives must
// equal the vh handed to the callback, and after 500 seconds the states must agree in h and s1.
TEST(FlyFlight, HandsOnWhatAHandSteppedFlightHas) {
    FlightState byHand;
    korvella::SetUp(byHand, kDefaultInputs);
    std::vector<double> want;
    for (int i = 0; i < 500; ++i) want.push_back(AdvanceOneSecond(byHand).Vh());

    std::vector<double> got;
    FlightState last;
    FlyFlight(kDefaultInputs, 500, [&](FlightState& state, double vh) {
        got.push_back(vh);
        last = state;
    });
    EXPECT_EQ(got, want);
    EXPECT_EQ(last.h, byHand.h);
    EXPECT_EQ(last.s1, byHand.s1);
}

// Asking five seconds past kLastSecond stops at kLastSecond, because the counter refuses the next
// second.
TEST(FlyFlight, TheCounterRefusesThe32768thSecond) {
    int calls = 0;
    const FlightEnd end =
        FlyFlight(kDefaultInputs, kLastSecond + 5, [&](FlightState&, double) { ++calls; });
    EXPECT_EQ(calls, kLastSecond);
    EXPECT_EQ(end.lastSecond, kLastSecond);
    EXPECT_EQ(end.refusedBy, DomainLimit::kCounter);
}

// A launch volume of 1e306 gets the very first second refused for the pressure base, so no second
// is reported.
TEST(FlyFlight, ARefusedFirstSecondEndsAtTheLaunch) {
    LaunchInputs huge = kDefaultInputs;
    huge.volume = 1e306;
    int calls = 0;
    const FlightEnd end = FlyFlight(huge, 5, [&](FlightState&, double) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(end.lastSecond, 0);
    EXPECT_EQ(end.refusedBy, DomainLimit::kPressureBase);
}

// The callback returns false on its seventh call. That second still counts as flown, so lastSecond
// is 7.
TEST(FlyFlight, ACallbackThatSaysNoEndsTheFlightAfterItsSecond) {
    int calls = 0;
    const FlightEnd end =
        FlyFlight(kDefaultInputs, 100, [&](FlightState&, double) { return ++calls < 7; });
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(end.lastSecond, 7);
    EXPECT_EQ(end.refusedBy, std::nullopt);
}

}  // namespace
}  // namespace korvella
