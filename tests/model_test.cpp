// The flight model against values worked out independently, and its domain limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "flight_model.h"
#include "state_bits.h"

namespace korvella {
namespace {

using support::SameBits;

// SetUp with kDefaultInputs must give exactly these launch values. EXPECT_EQ compares doubles with
// ==, so any rounding difference in how SetUp computes them fails the test, not just a large
// error.
TEST(SetUp, DefaultInputsGiveTheLaunchState) {
    FlightState s;
    korvella::SetUp(s, kDefaultInputs);
    EXPECT_EQ(s.MH, 2.245);
    EXPECT_EQ(s.P2, 101325);
    EXPECT_EQ(s.T2, 288);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(s.s1, 0);
    EXPECT_EQ(s.tek, 0);
    EXPECT_EQ(s.po, 1.225);
    EXPECT_EQ(s.g, 9.8);
    EXPECT_EQ(s.V2, 0.025);
    EXPECT_TRUE(s.result.empty());
}

// All-zero inputs must not be refused as a domain limit. One second still advances, the derived
// quantities stay at zero, and tek still counts the second taken.
TEST(SetUp, ZeroVolumeGivesNoGasAndTheStepStillCompletes) {
    FlightState s;
    korvella::SetUp(s, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(s.MH, 0);
    const StepResult step = AdvanceOneSecond(s);
    ASSERT_TRUE(step.advanced());
    EXPECT_EQ(s.rad, 0.0f);
    EXPECT_EQ(s.S, 0);
    EXPECT_EQ(s.potgaz, 0);
    EXPECT_EQ(s.tek, 1);
}

// Values of the first two seconds of the default flight, computed separately in Python with
// IEEE doubles and a single-precision round trip for T1 and rad.
struct ExpectedSecond {
    // How many calls to AdvanceOneSecond run from a fresh SetUp before the fields are compared.
    int second;
    double FL, Vv, h, Vh, s1, T2, P2, po, S, potgaz, V2;
    // T1 and rad are floats, so their expectations are float literals and == compares them in
    // single precision. The table shows T1 at each second equal to the previous second's T2
    // rounded to float: 287.9977575 becomes 287.9977722f.
    float T1, rad;
};

// gtest finds this overload by argument lookup, so a failing case prints as "second N" instead of
// a byte dump of the struct.
void PrintTo(const ExpectedSecond& e, std::ostream* os) {
    *os << "second " << e.second;
}

class DefaultFlight : public testing::TestWithParam<ExpectedSecond> {};

// Each case starts a fresh flight and compares every field exactly. Vh comes from each step's
// StepResult, so vh ends holding only the last second's value.
TEST_P(DefaultFlight, MatchesIndependentValues) {
    const ExpectedSecond& e = GetParam();
    FlightState s;
    korvella::SetUp(s, kDefaultInputs);
    double vh = 0;
    for (int i = 0; i < e.second; ++i) {
        const StepResult step = AdvanceOneSecond(s);
        ASSERT_TRUE(step.advanced());
        vh = step.Vh();
    }
    EXPECT_EQ(s.tek, e.second);
    EXPECT_EQ(s.FL, e.FL);
    EXPECT_EQ(s.Vv, e.Vv);
    EXPECT_EQ(s.h, e.h);
    EXPECT_EQ(vh, e.Vh);
    EXPECT_EQ(s.s1, e.s1);
    EXPECT_EQ(s.T1, e.T1);
    EXPECT_EQ(s.T2, e.T2);
    EXPECT_EQ(s.P2, e.P2);
    EXPECT_EQ(s.po, e.po);
    EXPECT_EQ(s.rad, e.rad);
    EXPECT_EQ(s.S, e.S);
    EXPECT_EQ(s.potgaz, e.potgaz);
    EXPECT_EQ(s.V2, e.V2);
}

// The table agrees with h and s1 growing each second by that second's Vv and Vh. For h,
// 0.34500000000000086 + 0.3527896493313716 = 0.6977896493313724. For s1, 2.0005175 +
// 2.001046684473997 = 4.001564184473997.
INSTANTIATE_TEST_SUITE_P(
    FirstSeconds, DefaultFlight,
    testing::Values(ExpectedSecond{1, 1.3800000000000034, 0.34500000000000086, 0.34500000000000086,
                                   2.0005175, 2.0005175, 287.9977575, 101320.85403517017,
                                   1.2262337025738406, 0.41346606825563476, 5.70583174192776e-07,
                                   0.02500025772654822, 288.0f, 0.18139337003231049f},
                    ExpectedSecond{2, 1.4111585973254863, 0.3527896493313716, 0.6977896493313724,
                                   2.001046684473997, 4.001564184473997, 287.99546436727934,
                                   101316.61460191912, 1.2261921582584487, 0.41346892136627134,
                                   5.705871114854544e-07, 0.025000532889463266, 287.9977722167969f,
                                   0.18139399588108063f}),
    [](const testing::TestParamInfo<ExpectedSecond>& info) {
        return "Second" + std::to_string(info.param.second);
    });

// SetUp on a state already flown 50 seconds with other inputs must leave nothing behind. After one
// second it has to match a fresh state in every bit, so SetUp must reset every field a step reads
// or writes.
TEST(AdvanceOneSecond, SecondSetUpLeavesNoTraceOfTheEarlierFlight) {
    FlightState fresh;
    korvella::SetUp(fresh, kDefaultInputs);
    ASSERT_TRUE(AdvanceOneSecond(fresh).advanced());

    FlightState reused;
    korvella::SetUp(reused, {1, 0.5, 3, 4, 0.01, 7});
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(AdvanceOneSecond(reused).advanced());
    korvella::SetUp(reused, kDefaultInputs);
    ASSERT_TRUE(AdvanceOneSecond(reused).advanced());

    EXPECT_TRUE(SameBits(fresh, reused));
}

// The default flight is stepped to tek 32767, the counter's ceiling, and every step must advance.
// Its peak must fall between 100 and 1000, and the final h must be below -80000. The next call is
// then refused with kCounter.
TEST(AdvanceOneSecond, DefaultFlightSinksBelowLaunchAndRunsToTheCounterLimit) {
    FlightState s;
    korvella::SetUp(s, kDefaultInputs);
    double highest = 0;
    for (int i = 1; i <= 32767; ++i) {
        const StepResult step = AdvanceOneSecond(s);
        ASSERT_TRUE(step.advanced()) << "refused at second " << i;
        highest = std::max(highest, s.h);
    }
    EXPECT_EQ(s.tek, 32767);
    EXPECT_GT(highest, 100);
    EXPECT_LT(highest, 1000);
    EXPECT_LT(s.h, -80000);  // no ground: it went on sinking
    // A copy taken before the refused call lets SameBits show that the refusal changed nothing.
    const FlightState before = s;
    const StepResult next = AdvanceOneSecond(s);
    ASSERT_FALSE(next.advanced());
    EXPECT_EQ(next.limit(), DomainLimit::kCounter);
    EXPECT_TRUE(SameBits(before, s));
}

// One refusal scenario: prepare builds the state, advancedBefore steps must still succeed, and the
// step after them must be refused with limit.
struct LimitCase {
    const char* name;
    std::function<void(FlightState&)> prepare;  // sets the flight up
    int advancedBefore;                         // seconds that still go through
    DomainLimit limit;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class DomainLimits : public testing::TestWithParam<LimitCase> {};

// A refused step must report not advanced, give the expected DomainLimit, and leave every bit of
// the state untouched.
TEST_P(DomainLimits, RefusedStepLeavesTheStateAsItWas) {
    const LimitCase& c = GetParam();
    FlightState s;
    c.prepare(s);
    for (int i = 0; i < c.advancedBefore; ++i) {
        ASSERT_TRUE(AdvanceOneSecond(s).advanced()) << "second " << i + 1;
    }
    const FlightState before = s;
    const StepResult step = AdvanceOneSecond(s);
    ASSERT_FALSE(step.advanced());
    EXPECT_EQ(step.limit(), c.limit);
    EXPECT_TRUE(SameBits(before, s));
}

INSTANTIATE_TEST_SUITE_P(
    AllLimits, DomainLimits,
    testing::Values(
        LimitCase{"Counter",
                  [](FlightState& s) {
                      korvella::SetUp(s, kDefaultInputs);
                      // With tek one below 32767, one step reaches the ceiling and the following
                      // one is refused.
                      s.tek = 32766;
                  },
                  1, DomainLimit::kCounter},
        // A strong climb passes the altitude where the pressure formula's base reaches zero.
        LimitCase{"PressureBase",
                  [](FlightState& s) {
                      korvella::SetUp(s, {1, 0, 0, 0, 1000, 0});
                  },
                  0, DomainLimit::kPressureBase},
        // The two altitude limits coincide with the model's own constants; an odd sea-level
        // temperature separates them.
        LimitCase{"Temperature",
                  [](FlightState& s) {
                      korvella::SetUp(s, kDefaultInputs);
                      // Tnu is set after SetUp so that it overrides the value SetUp chose. The
                      // very first step must then be refused.
                      s.Tnu = -1;
                  },
                  0, DomainLimit::kTemperature},
        LimitCase{"NegativeVolumeInput",
                  [](FlightState& s) {
                      // A negative first input is refused before any second passes.
                      korvella::SetUp(s, {-1, 0, 20, 7, 0.25, 2});
                  },
                  0, DomainLimit::kNegativeVolume},
        // A huge gas loss empties the balloon within one second.
        LimitCase{"NegativeVolumeFromGasLoss",
                  [](FlightState& s) {
                      // The first second still goes through; the balloon is emptied by the time
                      // the second step is checked.
                      korvella::SetUp(s, {0.025, 1e6, 20, 7, 0.25, 2});
                  },
                  1, DomainLimit::kNegativeVolume},
        LimitCase{"InfiniteGasMass",
                  [](FlightState& s) {
                      // A value of 1e308 is refused at the first step as non-finite.
                      korvella::SetUp(s, {1e308, 0, 0, 0, 0, 0});
                  },
                  0, DomainLimit::kNonFinite},
        // Finite volume whose litres overflow.
        LimitCase{"VolumeInLitres",
                  [](FlightState& s) {
                      // 1e306 is smaller than the 1e308 of the previous case, but the first step
                      // is still refused as non-finite.
                      korvella::SetUp(s, {1e306, 0, 0, 0, 0, 0});
                  },
                  0, DomainLimit::kNonFinite},
        // The distance doubles past the largest double in the second second.
        LimitCase{"DistanceOverflow",
                  [](FlightState& s) {
                      LaunchInputs inputs = kDefaultInputs;
                      // 1.7e308 is finite, and the first second still advances. Doubling it gives
                      // 3.4e308, past the largest double of about 1.797e308.
                      inputs.horizontalSpeed = 1.7e308;
                      korvella::SetUp(s, inputs);
                  },
                  1, DomainLimit::kNonFinite}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvella
