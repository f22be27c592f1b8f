// The spread window's texts and bins without the window: a spread's DIST reads back through
// --vary as the very spread, the sample command is the one flightlog takes, and the histogram's
// bins hold every value once, extreme values included.
#include "spread_terms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "flight_design.h"

namespace korvella::spread {
namespace {

using design::Spread;

struct DistCase {
    const char* name;
    Spread spread;
    const char* text;
};

const DistCase kDistCases[] = {
    {"normal_percent", {Spread::Kind::kNormal, 1, true, 10, 0}, "normal:10%"},
    {"normal_unit", {Spread::Kind::kNormal, 0, false, 0.002, 0}, "normal:0.002"},
    {"normal_tiny", {Spread::Kind::kNormal, 4, false, 1e-300, 0}, "normal:1e-300"},
    {"uniform_percent", {Spread::Kind::kUniform, 2, true, 12.5, 0}, "uniform:12.5%"},
    {"uniform_between", {Spread::Kind::kUniform, 3, false, -0.1, 1e300}, "uniform:-0.1:1e+300"},
    {"third_is_exact",
     {Spread::Kind::kUniform, 5, false, 1.0 / 3, 2.0 / 3},
     "uniform:0.3333333333333333:0.6666666666666666"},
};

class DistText : public testing::TestWithParam<DistCase> {};

TEST_P(DistText, IsVarysTextAndReadsBackAsTheSameSpread) {
    const DistCase& c = GetParam();
    const std::string text = spread::DistText(c.spread);
    EXPECT_EQ(text, c.text);
    std::string problem;
    const std::string column(kLaunchInputs[static_cast<std::size_t>(c.spread.input)].column);
    const std::optional<Spread> read = design::ParseSpread(column + "=" + text, problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->kind, c.spread.kind);
    EXPECT_EQ(read->input, c.spread.input);
    EXPECT_EQ(read->percent, c.spread.percent);
    EXPECT_EQ(read->a, c.spread.a);
    EXPECT_EQ(read->b, c.spread.b);
}

INSTANTIATE_TEST_SUITE_P(Cases, DistText, testing::ValuesIn(kDistCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleCommand, NamesTheSampleTheRequestFlies) {
    SpreadRequest request;
    request.flights = 1000;
    request.sample.seed = 18446744073709551615ULL;
    request.sample.flight = {32767, kDefaultInputs};
    request.sample.flight.inputs.volume = 0.1;
    request.sample.spreads = {{Spread::Kind::kNormal, 0, true, 10, 0},
                              {Spread::Kind::kUniform, 1, true, 20, 0}};
    EXPECT_EQ(SampleCommand(request),
              "flightlog --sample 1000 --seed 18446744073709551615 --vary volume_m3=normal:10% "
              "--vary gas_loss_g_m2_s=uniform:20% 32767 0.1 0.00138 20 7 0.25 2");
}

struct BinCase {
    const char* name;
    std::vector<double> values;
    std::size_t bins;
    double low;
    double width;
};

const BinCase kBinCases[] = {
    // √100 = 10 bins of 9.9 from 0 to 99; 99 itself in the last.
    {"hundred_integers",
     [] {
         std::vector<double> v(100);
         std::iota(v.begin(), v.end(), 0.0);
         return v;
     }(),
     10, 0, 9.9},
    {"one_value", {250}, 1, 250, 2.5},
    {"all_zero", {0, 0, 0, 0}, 2, 0, 1e-9},
    {"at_most_sixty", std::vector<double>(10000, 1.0), 60, 1, 0.01},
    // The whole range of a double: the width is finite, and so is every value's bin.
    {"whole_double_range",
     {-std::numeric_limits<double>::max(), 0, std::numeric_limits<double>::max()},
     2,
     -std::numeric_limits<double>::max(),
     std::numeric_limits<double>::max()},
};

class Bins : public testing::TestWithParam<BinCase> {};

TEST_P(Bins, HoldEveryValueOnceInItsBin) {
    const BinCase& c = GetParam();
    const std::optional<Histogram> histogram = BinValues(c.values);
    ASSERT_TRUE(histogram);
    ASSERT_EQ(histogram->counts.size(), c.bins);
    EXPECT_EQ(histogram->low, c.low);
    EXPECT_DOUBLE_EQ(histogram->width, c.width);
    EXPECT_EQ(std::accumulate(histogram->counts.begin(), histogram->counts.end(), 0.0),
              static_cast<double>(c.values.size()));
    // Each value in the bin whose range holds it, the greatest in the last.
    std::vector<double> expected(c.bins, 0);
    for (const double v : c.values) {
        std::size_t bin = 0;
        while (bin + 1 < c.bins && v / 2 >= (histogram->low + (bin + 1) * histogram->width) / 2) {
            ++bin;
        }
        expected[bin] += 1;
    }
    EXPECT_EQ(histogram->counts, expected);
    for (std::size_t bin = 0; bin < c.bins; ++bin)
        EXPECT_TRUE(std::isfinite(histogram->Centre(bin)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Bins, testing::ValuesIn(kBinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bins, NoneForNoValues) {
    EXPECT_FALSE(BinValues({}));
}

TEST(Bins, TheHundredIntegersFallTenABin) {
    std::vector<double> values(100);
    std::iota(values.begin(), values.end(), 0.0);
    const std::optional<Histogram> histogram = BinValues(values);
    ASSERT_TRUE(histogram);
    EXPECT_EQ(histogram->counts, std::vector<double>(10, 10));
}

// The histogram's x axis for extreme bins: finite, holding every bin, within what the plot draws
// (QCustomPlot's ±1e249 and 1e-280 where the case says so), and the ends worked by hand.
struct AxisCase {
    const char* name;
    Histogram histogram;
    AxisBounds bounds;
    double lower;  // in units of 10^exponent
    double upper;
    int exponent;
};

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMaxIn308 = 1.7976931348623157;  // the largest double in units of 1e308
constexpr AxisBounds kPlot{.largest = 1e249, .narrowest = 1e-280};

Histogram Binned(std::vector<double> values) {
    return *BinValues(values);
}

const AxisCase kAxisCases[] = {
    // Ten bins of 9.9 from 0: a bin beyond either end, as the numbers are.
    {"ordinary", Binned([] {
         std::vector<double> v(100);
         std::iota(v.begin(), v.end(), 0.0);
         return v;
     }()),
     kPlot, -9.9, 108.9, 0},
    {"single_value", Binned({250}), kPlot, 247.5, 255, 0},
    {"all_zero", Binned({0, 0, 0, 0}), kPlot, -1e-9, 3e-9, 0},
    // Two bins, each as wide as the largest double, from its negative, and one more beyond
    // either end: -2 max to 2 max, in units of 1e308.
    {"whole_double_range", Binned({-kMax, kMax}), {}, -2 * kMaxIn308, 2 * kMaxIn308, 308},
    {"whole_double_range_in_the_plot", Binned({-kMax, kMax}), kPlot, -2 * kMaxIn308, 2 * kMaxIn308,
     308},
    // -1.7e308 to 1.7e308 over three bins of 3.4e308 / 3.
    {"plus_minus_1_7e308", Binned({-1.7e308, -1e308, 0, 1e308, 1.7e308}), kPlot, -1.7 - 3.4 / 3,
     1.7 + 3.4 / 3, 308},
    // Values all 1e308: three bins of 1e306 from it, one beyond either end; a double holds that
    // axis, the plot does not.
    {"all_at_1e308", Binned({1e308, 1e308, 1e308, 1e308, 1e308}), {}, 0.99e308, 1.04e308, 0},
    {"all_at_1e308_in_the_plot", Binned({1e308, 1e308, 1e308, 1e308, 1e308}), kPlot, 0.99, 1.04,
     308},
    // A single largest double: its bin's margin pushes past a double's range.
    {"largest_alone", Binned({kMax}), {}, 0.99 * kMaxIn308, 1.02 * kMaxIn308, 308},
    {"most_negative_pair", Binned({-kMax, -kMax}), {}, -1.01 * kMaxIn308, -0.97 * kMaxIn308, 308},
    // Two bins of 3.5e307 from 1e308: the top bin's margin reaches 2.05e308.
    {"margin_past_the_largest", Binned({1e308, 1.7e308}), {}, 0.65, 2.05, 308},
    // Bins of 1e-300: an axis of 4e-300 is too narrow for the plot, 0 to 4 in units of 1e-300
    // is not.
    {"too_narrow_for_the_plot", Binned({1e-300, 3e-300}), kPlot, 0, 4, -300},
    {"narrow_elsewhere", Binned({1e-300, 3e-300}), {}, 0, 4e-300, 0},
    // Bins made elsewhere: of no width, taken as a single value's (1 % of it); reaching beyond a
    // double's range, cut at the largest double.
    {"no_width", {.low = 5, .width = 0, .counts = {3}}, kPlot, 4.95, 5.1, 0},
    {"beyond_the_largest",
     {.low = kMax, .width = kMax, .counts = std::vector<double>(60, 1)},
     {},
     0,
     4 * kMaxIn308,
     308},
};

class Axis : public testing::TestWithParam<AxisCase> {};

TEST_P(Axis, HoldsEveryBinWithinWhatThePlotDraws) {
    const AxisCase& c = GetParam();
    const HistogramAxis axis = AxisOf(c.histogram, c.bounds);
    EXPECT_EQ(axis.exponent, c.exponent);
    const double tolerance = 1e-14 * std::max(std::abs(c.lower), std::abs(c.upper));
    EXPECT_NEAR(axis.lower, c.lower, tolerance);
    EXPECT_NEAR(axis.upper, c.upper, tolerance);
    ASSERT_TRUE(std::isfinite(axis.lower) && std::isfinite(axis.upper));
    EXPECT_LT(axis.lower, axis.upper);
    EXPECT_LE(std::max(std::abs(axis.lower), std::abs(axis.upper)), c.bounds.largest);
    EXPECT_GT(axis.upper - axis.lower, c.bounds.narrowest);
    // Bins made beyond a double's range have no centre to hold.
    for (std::size_t bin = 0; bin < c.histogram.counts.size(); ++bin) {
        if (!std::isfinite(c.histogram.Centre(bin))) continue;
        const double centre = axis.At(c.histogram.Centre(bin));
        EXPECT_TRUE(axis.lower < centre && centre < axis.upper) << bin << ": " << centre;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Axis, testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The envelope's value axis: the values' span with a twentieth of it beyond each end, finite and
// drawable however far the values reach.
struct ValueAxisCase {
    const char* name;
    double lowest;
    double highest;
    double lower;  // in units of 10^exponent
    double upper;
    int exponent;
};

const ValueAxisCase kValueAxisCases[] = {
    {"ordinary", 0, 400, -20, 420, 0},
    {"negative", -30, -10, -31, -9, 0},
    // One value: a single value's bin, 1 % of it, and a bin's room beyond either end.
    {"single_value", 250, 250, 247.5, 255, 0},
    {"whole_double_range", -kMax, kMax, -1.1 * kMaxIn308, 1.1 * kMaxIn308, 308},
    {"near_the_plots_limit", 0, 1e250, -0.05, 1.05, 250},
    {"too_narrow_for_the_plot", 1e-300, 3e-300, 0.9, 3.1, -300},
};

class ValueAxis : public testing::TestWithParam<ValueAxisCase> {};

TEST_P(ValueAxis, HoldsTheValuesWithinWhatThePlotDraws) {
    const ValueAxisCase& c = GetParam();
    const HistogramAxis axis = ValueAxisOf(c.lowest, c.highest, kPlot);
    EXPECT_EQ(axis.exponent, c.exponent);
    const double tolerance = 1e-12 * std::max(std::abs(c.lower), std::abs(c.upper));
    EXPECT_NEAR(axis.lower, c.lower, tolerance);
    EXPECT_NEAR(axis.upper, c.upper, tolerance);
    ASSERT_TRUE(std::isfinite(axis.lower) && std::isfinite(axis.upper));
    EXPECT_LE(std::max(std::abs(axis.lower), std::abs(axis.upper)), kPlot.largest);
    EXPECT_GT(axis.upper - axis.lower, kPlot.narrowest);
    EXPECT_LT(axis.lower, axis.At(c.lowest));
    EXPECT_GT(axis.upper, axis.At(c.highest));
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueAxis, testing::ValuesIn(kValueAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At exponent 0 a value is itself, to the last bit.
TEST(Axis, CountsInTheValuesOwnUnitsAtExponentZero) {
    const HistogramAxis axis;
    for (const double v : {0.1, -kMax, kMax, 4.9e-324, 1.0 / 3}) EXPECT_EQ(axis.At(v), v);
}

}  // namespace
}  // namespace korvella::spread
