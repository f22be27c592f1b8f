// The plot's ranges for the whole of its flights, without a window: the margins around the values
// drawn, a single value or none, values too close together or too large for QCustomPlot's own
// ranges, the time axis from 0, and the room above the highest value for a marker's label.
#include "plot_ranges.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using korvella::Extent;
using korvella::PlotAxis;

Extent Over(double low, double high) {
    Extent extent;
    extent.Widen(low);
    extent.Widen(high);
    return extent;
}

struct RangeCase {
    const char* name;
    Extent extent;
    double lower;
    double upper;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ValueRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ValueRange, SpansTheValuesWithTheirMargins) {
    const RangeCase& c = GetParam();
    const QCPRange range = korvella::ValueRange(c.extent);
    EXPECT_DOUBLE_EQ(range.lower, c.lower);
    EXPECT_DOUBLE_EQ(range.upper, c.upper);
    EXPECT_TRUE(QCPRange::validRange(range));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueRange,
    ::testing::Values(RangeCase{"noValue", Extent{}, -1, 1},
                      RangeCase{"aSpan", Over(0, 100), -5, 105},
                      RangeCase{"negative", Over(-200, -100), -205, -95},
                      RangeCase{"aSingleValue", Over(1000, 1000), 950, 1050},
                      RangeCase{"aSingleSmallValueAtLeastOne", Over(0.5, 0.5), -0.5, 1.5},
                      RangeCase{"zero", Over(0, 0), -1, 1},
                      // Too close together for QCustomPlot's smallest range: taken as one value.
                      RangeCase{"tooCloseTogether", Over(1e-300, 2e-300), -1, 1},
                      RangeCase{"atTheShowableLimit", Over(-1e249, 1e249), -1.1e249, 1.1e249}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFlightView, TimeRunsFromLaunchToTheLastSecondAtLeastTen) {
    const Extent values = Over(0, 100);
    EXPECT_EQ(korvella::WholeFlightView(PlotAxis::kTime, Extent{}, values, 400).keys,
              QCPRange(0, 10));
    EXPECT_EQ(korvella::WholeFlightView(PlotAxis::kTime, Over(0, 4), values, 400).keys,
              QCPRange(0, 10));
    EXPECT_EQ(korvella::WholeFlightView(PlotAxis::kTime, Over(0, 4155), values, 400).keys,
              QCPRange(0, 4155));
}

TEST(WholeFlightView, DistanceHasTheValuesMargins) {
    const korvella::PlotView view =
        korvella::WholeFlightView(PlotAxis::kDistance, Over(-30, 170), Over(0, 100), 400);
    EXPECT_DOUBLE_EQ(view.keys.lower, -40);
    EXPECT_DOUBLE_EQ(view.keys.upper, 180);
}

TEST(WholeFlightView, LeavesRoomAboveTheHighestValueForALabel) {
    // On a plot 400 pixels high the room is 34 pixels of it: 34/366 of the values' span above.
    const korvella::PlotView view =
        korvella::WholeFlightView(PlotAxis::kTime, Over(0, 10), Over(0, 100), 400);
    EXPECT_DOUBLE_EQ(view.values.lower, -5);
    EXPECT_DOUBLE_EQ(view.values.upper, 105 + 110.0 * 34 / 366);
    const double below = view.values.upper - 105;
    EXPECT_NEAR(below / view.values.size() * 400, 34, 1e-9);
    // Before the plot has a height: a tenth of the span.
    const korvella::PlotView unsized =
        korvella::WholeFlightView(PlotAxis::kTime, Over(0, 10), Over(0, 100), 0);
    EXPECT_DOUBLE_EQ(unsized.values.upper, 105 + 11);
}

}  // namespace
