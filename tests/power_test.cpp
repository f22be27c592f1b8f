// The model's power against MPFR: random pairs over the model's domain, cases near the rounding
// boundaries, and the special cases as C's pow gives them. Each random test says how many of its
// calls the fast evaluation left to the slow path.
#include "power.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fly_flight.h"
#include "launch_inputs.h"

namespace korvella {
namespace {

// The exponent of the model's pressure formula, as the model computes it.
const double kPressureExponent = ((-9.8) * 0.0289644) / ((-8.31) * 0.0065);
constexpr double kThird = 1.0 / 3;

// x^y correctly rounded to a double, worked out here from MPFR at 53 bits in a double's exponent
// range (the recipe of MPFR's manual), independently of the code under test.
double Reference(double x, double y) {
    const mpfr_exp_t oldMin = mpfr_get_emin();
    const mpfr_exp_t oldMax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t mx, my, mr;
    mpfr_init2(mx, 53);
    mpfr_init2(my, 53);
    mpfr_init2(mr, 53);
    mpfr_set_d(mx, x, MPFR_RNDN);
    mpfr_set_d(my, y, MPFR_RNDN);
    const int inexact = mpfr_check_range(mr, mpfr_pow(mr, mx, my, MPFR_RNDN), MPFR_RNDN);
    mpfr_subnormalize(mr, inexact, MPFR_RNDN);
    const double result = mpfr_get_d(mr, MPFR_RNDN);
    mpfr_clear(mx);
    mpfr_clear(my);
    mpfr_clear(mr);
    mpfr_set_emin(oldMin);
    mpfr_set_emax(oldMax);
    return result;
}

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Random pairs of one of the model's two calls, each checked against MPFR; also every answer the
// fast evaluation gives must be MPFR's, and the share it leaves to the slow path is reported.
struct Domain {
    const char* name;
    double (*base)(std::mt19937_64&);
    double (*exponent)(std::mt19937_64&);
};

// Bases of the pressure formula: uniform in (0, 1.2], and log-uniform down to 1e-300 for the
// ceiling's small bases.
double PressureBase(std::mt19937_64& random) {
    if (random() % 4 == 0) {
        return std::pow(10.0, std::uniform_real_distribution<double>(-300, 0)(random));
    }
    const double u = std::uniform_real_distribution<double>(0, 1.2)(random);
    return u > 0 ? u : 1.2;
}
// The exponent itself, or one within a thousandth of it.
double PressureExponent(std::mt19937_64& random) {
    if (random() % 2 == 0) return kPressureExponent;
    return kPressureExponent * std::uniform_real_distribution<double>(0.999, 1.001)(random);
}
// Volumes (over 4 pi / 3) log-uniform from 1e-300 to 1e300.
double Volume(std::mt19937_64& random) {
    return std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(random));
}
double Third(std::mt19937_64&) {
    return kThird;
}

const Domain kPressure{"pressure", PressureBase, PressureExponent};
const Domain kCubeRoot{"cube root", Volume, Third};

void CheckRandomPairs(const Domain& domain, int count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    int refused = 0;
    int failures = 0;
    const std::uint64_t slowBefore = PowSlowPathCount();
    for (int i = 0; i < count && failures < 10; ++i) {
        const double x = domain.base(random);
        const double y = domain.exponent(random);
        const double expected = Reference(x, y);
        const double got = Pow(x, y);
        double fast = 0;
        if (!power_detail::FastPow(x, y, &fast)) {
            ++refused;
        } else if (!SameBits(fast, expected)) {
            ADD_FAILURE() << "fast path: " << domain.name << std::hexfloat << " x=" << x
                          << " y=" << y << " gave " << fast << ", MPFR " << expected;
            ++failures;
        }
        if (!SameBits(got, expected)) {
            ADD_FAILURE() << domain.name << std::hexfloat << " x=" << x << " y=" << y << " gave "
                          << got << ", MPFR " << expected;
            ++failures;
        }
    }
    EXPECT_EQ(PowSlowPathCount() - slowBefore, static_cast<std::uint64_t>(refused));
    std::printf("%s: %d random pairs against MPFR, %d left to the slow path (%.2g)\n", domain.name,
                count, refused, static_cast<double>(refused) / count);
    testing::Test::RecordProperty(std::string(domain.name) + " pairs", count);
    testing::Test::RecordProperty(std::string(domain.name) + " slow", refused);
}

TEST(PowRandom, PressurePairsAgreeWithMpfr) {
    CheckRandomPairs(kPressure, 40000, 1);
}
TEST(PowRandom, CubeRootsAgreeWithMpfr) {
    CheckRandomPairs(kCubeRoot, 40000, 2);
}

// Millions of pairs: run by its own ctest entry (power.million), not with the quick tests.
TEST(PowRandom, DISABLED_MillionsOfPairsAgreeWithMpfr) {
    CheckRandomPairs(kPressure, 1000000, 11);
    CheckRandomPairs(kCubeRoot, 1000000, 12);
}

// Exact cubes and powers of two: their cube roots are near a double, and the exponent 1.0/3,
// a little below a third, moves them off it by a fraction of an ulp that must be rounded right.
// Powers of two under the pressure's exponent as well.
TEST(PowBoundaries, CubesAndPowersOfTwoAgreeWithMpfr) {
    std::vector<std::pair<double, double>> cases;
    for (std::int64_t k = 1; k <= 20000; ++k) {
        cases.push_back({static_cast<double>(k * k * k), kThird});
    }
    for (std::int64_t k = 1; k <= 2000; ++k) {  // k^3 exact in a double for k below 2^17.6
        const double kd = static_cast<double>(k);
        cases.push_back({kd * kd * kd * 0x1p-600, kThird});
        cases.push_back({kd * kd * kd * 0x1p600, kThird});
    }
    for (int n = -1074; n <= 1023; ++n) {
        cases.push_back({std::ldexp(1.0, n), kThird});
        cases.push_back({std::ldexp(1.0, n), kPressureExponent});
        cases.push_back({std::ldexp(1.0, n), 3.0});
        cases.push_back({std::ldexp(1.0, n), -0.5});
    }
    for (const auto& [x, y] : cases) {
        const double expected = Reference(x, y);
        ASSERT_TRUE(SameBits(Pow(x, y), expected))
            << std::hexfloat << "x=" << x << " y=" << y << " MPFR " << expected;
    }
}

// Pairs close to a midpoint between two doubles: the ones the fast evaluation refuses are by its
// own bound within about 2^-12 of an ulp of one; they and their neighbours a few ulps away must
// come out as MPFR's, and the fast path must refuse exact midpoints (k^2 of 54 bits).
TEST(PowBoundaries, NearMidpointsAgreeWithMpfr) {
    std::mt19937_64 random(3);
    int found = 0;
    for (int i = 0; i < 2000000 && found < 300; ++i) {
        const bool cube = i % 2 == 0;
        const double x = cube ? Volume(random) : PressureBase(random);
        const double y = cube ? kThird : kPressureExponent;
        double fast = 0;
        if (power_detail::FastPow(x, y, &fast)) continue;
        ++found;
        for (int step = -4; step <= 4; ++step) {
            const double near =
                std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) + std::int64_t{step});
            const double expected = Reference(near, y);
            ASSERT_TRUE(SameBits(Pow(near, y), expected))
                << std::hexfloat << "x=" << near << " y=" << y << " MPFR " << expected;
        }
    }
    EXPECT_GT(found, 10);
    // Odd squares of 54 bits are exact midpoints: the fast path cannot settle them, and the
    // tie goes to the even neighbour.
    for (const double k : {94906267.0, 100000001.0, 134217725.0, 134217727.0}) {
        double fast = 0;
        EXPECT_FALSE(power_detail::FastPow(k, 2, &fast)) << k;
        EXPECT_TRUE(SameBits(Pow(k, 2), Reference(k, 2))) << k;
    }
}

// The special cases, each as C's pow gives it (C17 F.10.4.4).
struct SpecialCase {
    const char* name;
    double x, y, expected;  // NaN expected: any NaN
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMin = std::numeric_limits<double>::denorm_min();

class PowSpecial : public testing::TestWithParam<SpecialCase> {};

TEST_P(PowSpecial, AsCsPow) {
    const SpecialCase& c = GetParam();
    const double got = Pow(c.x, c.y);
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(got)) << got;
    } else {
        EXPECT_TRUE(SameBits(got, c.expected)) << std::hexfloat << got << " for " << c.expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowSpecial,
    testing::Values(
        SpecialCase{"AnyToZero", 3.5, 0.0, 1}, SpecialCase{"NaNToZero", kNaN, -0.0, 1},
        SpecialCase{"OneToNaN", 1, kNaN, 1}, SpecialCase{"OneToInfinity", 1, -kInf, 1},
        SpecialCase{"NaNBase", kNaN, 2, kNaN}, SpecialCase{"NaNExponent", 2, kNaN, kNaN},
        SpecialCase{"ZeroToThird", 0.0, kThird, 0.0},
        SpecialCase{"NegativeZeroToThird", -0.0, kThird, 0.0},
        SpecialCase{"NegativeZeroToOdd", -0.0, 3, -0.0},
        SpecialCase{"ZeroToPressure", 0.0, kPressureExponent, 0.0},
        SpecialCase{"ZeroToNegative", 0.0, -kThird, kInf},
        SpecialCase{"NegativeZeroToNegativeOdd", -0.0, -3, -kInf},
        SpecialCase{"ZeroToMinusInfinity", 0.0, -kInf, kInf},
        SpecialCase{"MinusOneToInfinity", -1, kInf, 1},
        SpecialCase{"SmallToInfinity", 0.5, kInf, 0.0},
        SpecialCase{"LargeToInfinity", 1.5, kInf, kInf},
        SpecialCase{"SmallToMinusInfinity", -0.5, -kInf, kInf},
        SpecialCase{"LargeToMinusInfinity", 1.5, -kInf, 0.0},
        SpecialCase{"InfinityToThird", kInf, kThird, kInf},
        SpecialCase{"InfinityToNegative", kInf, -2, 0.0},
        SpecialCase{"MinusInfinityToOdd", -kInf, 3, -kInf},
        SpecialCase{"MinusInfinityToNegativeOdd", -kInf, -3, -0.0},
        SpecialCase{"MinusInfinityToThird", -kInf, kThird, kInf},
        SpecialCase{"NegativeToThird", -8, kThird, kNaN},
        SpecialCase{"NegativeToPressure", -0.5, kPressureExponent, kNaN},
        SpecialCase{"NegativeToOdd", -2, 3, -8}, SpecialCase{"NegativeToEven", -2, 4, 16},
        SpecialCase{"MinusOneToHuge", -1, 0x1p60, 1}, SpecialCase{"Overflow", 1e300, 2, kInf},
        SpecialCase{"NegativeOverflow", -1e300, 3, -kInf},
        SpecialCase{"HugeBaseToPressure", 1e70, kPressureExponent, kInf},
        SpecialCase{"Underflow", 1e-300, 2, 0.0},
        SpecialCase{"SmallBaseToPressure", 1e-70, kPressureExponent, 0.0},
        SpecialCase{"ExactSubnormal", 2, -1074, kMin},
        SpecialCase{"HugeExponentAboveOne", 1.0000000000000002, 0x1p901, kInf},
        SpecialCase{"HugeExponentBelowOne", 0.9999999999999999, 0x1p901, 0.0},
        SpecialCase{"TinyExponent", 1.5, 0x1p-1000, 1}, SpecialCase{"Square", 3, 2, 9},
        SpecialCase{"SquareRoot", 4, 0.5, 2}, SpecialCase{"Cube", 1.5, 3, 3.375}),
    [](const testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

// Results that fall among the subnormals or near overflow go through MPFR's subnormal rounding:
// they must match it bit for bit, as the random pairs do elsewhere.
TEST(PowSpecialRanges, SubnormalAndNearOverflowResultsAgreeWithMpfr) {
    std::mt19937_64 random(4);
    for (int i = 0; i < 4000; ++i) {
        const double y = std::uniform_real_distribution<double>(2, 8)(random);
        // ln x chosen so that y ln x lies in [-746, -700] or [700, 710].
        const double w = i % 2 == 0 ? std::uniform_real_distribution<double>(-746, -700)(random)
                                    : std::uniform_real_distribution<double>(700, 710)(random);
        const double x = std::exp(w / y);
        const double expected = Reference(x, y);
        ASSERT_TRUE(SameBits(Pow(x, y), expected))
            << std::hexfloat << "x=" << x << " y=" << y << " MPFR " << expected;
    }
}

// What the error analysis in power.cpp assumes of its log table.
TEST(PowTables, LogTableMeetsTheAnalysis) {
    const power_detail::LogTableFacts facts = power_detail::CheckLogTable();
    EXPECT_LE(facts.largestReduced, std::exp2(-8.7));
    EXPECT_GE(facts.smallestLogAwayFromOne, 0x1p-10);
    EXPECT_TRUE(facts.tableLogsExceedReduced);
    EXPECT_TRUE(facts.splitsExact);
}

// The single-precision shortcut: RoundToSingle of the correctly rounded double, for random pairs
// of both calls, and for cube roots of cubes of float midpoints, whose cube roots lie within a
// double's width or so of a midpoint between floats (where the shortcut must refuse or be
// right, and the double rounding decides).
TEST(PowToSingle, IsTheCorrectlyRoundedDoubleRoundedToSingle) {
    std::mt19937_64 random(5);
    int refused = 0;
    std::vector<std::pair<double, double>> cases;
    for (int i = 0; i < 20000; ++i) {
        cases.push_back({Volume(random), kThird});
        cases.push_back({PressureBase(random), PressureExponent(random)});
    }
    for (int i = 0; i < 20000; ++i) {
        const float f =
            static_cast<float>(std::uniform_real_distribution<double>(1e-3, 10)(random));
        const double midpoint =
            (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2 * f))) / 2;
        cases.push_back({midpoint * midpoint * midpoint, kThird});
    }
    for (const double special : {0.0, -0.0, 1.0, 8.0, 1e-300, 1e300, kInf, kNaN, kMin}) {
        cases.push_back({special, kThird});
    }
    for (const auto& [x, y] : cases) {
        const float expected = RoundToSingle(Reference(x, y));
        const float got = PowToSingle(x, y);
        float fast = 0;
        if (x > 0 && std::isfinite(x) && x != 1 && !power_detail::FastPowToSingle(x, y, &fast)) {
            ++refused;
        }
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(got)) << x;
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
                << std::hexfloat << "x=" << x << " y=" << y << " got " << got << ", MPFR "
                << expected;
        }
    }
    std::printf("single precision: %zu pairs, %d left to the double's evaluation\n", cases.size(),
                refused);
    EXPECT_GT(refused, 0);  // the midpoints' cubes reach the boundary
}

// The cube root's own shortcut over its whole range and past its ends: cubes of floats (whose
// cube roots are floats, the exponent 1.0/3 moving them a hair), cubes of midpoints between
// floats, and random doubles, against MPFR. It may refuse, never be wrong, and refuses the
// midpoints' cubes at least sometimes; the ends and special values go to the power.
TEST(PowToSingle, CubeRootShortcutIsRightOrRefuses) {
    std::mt19937_64 random(11);
    std::vector<double> xs = {0.0,
                              -0.0,
                              -8.0,
                              kMin,
                              kMin / 8,
                              0x1p-300,
                              0x1p300,
                              0x1p-301,
                              0x1p301,
                              1.0,
                              8.0,
                              kInf,
                              kNaN,
                              0x1.fffffffffffffp299,
                              0x1.0000000000001p-300};
    for (int i = 0; i < 20000; ++i) {
        const int exponent = std::uniform_int_distribution<int>(-100, 99)(random);
        const float f = std::ldexp(
            static_cast<float>(std::uniform_real_distribution<double>(1, 2)(random)), exponent);
        const double fd = f;
        const double whole = std::ldexp(std::round(std::ldexp(fd, 16 - exponent)), exponent - 16);
        const double midpoint = (fd + static_cast<double>(std::nextafter(f, 4 * f))) / 2;
        xs.push_back(whole * whole * whole);
        xs.push_back(midpoint * midpoint * midpoint);
        xs.push_back(std::ldexp(std::uniform_real_distribution<double>(1, 2)(random),
                                std::uniform_int_distribution<int>(-310, 310)(random)));
    }
    int refused = 0;
    for (const double x : xs) {
        float got = 0;
        if (!power_detail::CubeRootToSingle(x, &got)) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(x >= 0x1p-300 && x <= 0x1p300) << std::hexfloat << x;
        const float expected = RoundToSingle(Reference(x, kThird));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
            << std::hexfloat << "x=" << x << " got " << got << ", MPFR " << expected;
    }
    std::printf("cube root shortcut: %zu values, %d refused\n", xs.size(), refused);
    EXPECT_GT(refused, 0);
}

// A whole default flight: how many of its powers (two a second) took the slow path.
TEST(PowFlight, DefaultFlightSlowPathShare) {
    const std::uint64_t before = PowSlowPathCount();
    const FlightEnd end = FlyFlight(kDefaultInputs, kLastSecond, [](const FlightState&, double) {});
    const std::uint64_t slow = PowSlowPathCount() - before;
    const int calls = 2 * end.lastSecond;  // the cube root's only when its shortcut refused
    std::printf("default flight: %d powers, %llu by the slow path (%.2g)\n", calls,
                static_cast<unsigned long long>(slow), static_cast<double>(slow) / calls);
    RecordProperty("flight powers", calls);
    RecordProperty("flight slow", static_cast<int>(slow));
    EXPECT_EQ(end.lastSecond, kLastSecond);
    EXPECT_LT(slow * 100, static_cast<std::uint64_t>(calls));  // a sound bound leaves under 1 %
}

}  // namespace
}  // namespace korvella
