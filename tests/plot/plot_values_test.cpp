// What the plot reads of the session's flights, without a toolkit: which earlier flights it draws
// and in what order, a second's place on either axis, the longest drawn flight, which values an
// axis can place, and the extent of what was drawn.
#include "plot_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <ostream>
#include <ranges>
#include <string>
#include <vector>

namespace {

using korvella::Extent;
using korvella::FlightHistory;
using korvella::FlightRun;
using korvella::PlotAxis;

// The infinities and NaN sit beyond the showable limit; NaN also stands for a gap that
// Extent::Widen passes over.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A history of `flights` flights, the n-th (from 1) flown for n seconds, its distance 10 m a
// second.
FlightHistory HistoryOf(int flights) {
    // Each StartFlight makes the flight before it an earlier one, so only the last flight built
    // stays current.
    FlightHistory history;
    // The flight numbers count from 1 in the order they are started. With three flights, flights 1
    // and 2 are earlier and flight 3 is current.
    for (int n = 1; n <= flights; ++n) {
        history.StartFlight(korvella::kDefaultInputs, korvella::FlightState{});
        // Only seconds from 1 up are added here. Index 0 of a run is its launch sample, so
        // LengthOf counts the added seconds: 3 for the third flight.
        for (int s = 1; s <= n; ++s) {
            korvella::FlightSample second;
            second.time_s = s;
            second.distance_m = 10.0 * s;
            history.AddSecond(second);
        }
    }
    return history;
}

// Takes any range of runs, so the reversed view of ShownEarlier's result can be checked the same
// way as the result itself.
std::vector<int> NumbersOf(const auto& runs) {
    std::vector<int> numbers;
    for (const FlightRun& run : runs) numbers.push_back(run.number);
    return numbers;
}

// Each case gives the flights built, the most flights asked for, and the flight numbers expected,
// oldest first.
struct ShownCase {
    const char* name;
    int flights;
    std::size_t most;
    std::vector<int> oldestFirst;
};

// Gives the case's name in gtest's failure output instead of a dump of the struct's bytes.
void PrintTo(const ShownCase& c, std::ostream* out) {
    *out << c.name;
}

class ShownEarlier : public ::testing::TestWithParam<ShownCase> {};

// Both orders are checked. With three flights the result is {1, 2} forwards and {2, 1} reversed,
// and the current flight 3 is never among them.
TEST_P(ShownEarlier, AreTheNewestOldestFirst) {
    const ShownCase& c = GetParam();
    const FlightHistory history = HistoryOf(c.flights);
    const auto shown = korvella::ShownEarlier(history, c.most);
    EXPECT_EQ(NumbersOf(shown), c.oldestFirst);
    std::vector<int> newestFirst(c.oldestFirst.rbegin(), c.oldestFirst.rend());
    EXPECT_EQ(NumbersOf(shown | std::views::reverse), newestFirst);
}

// With eight flights the oldest two are dropped, giving 3 to 7. Asking for 2 of five flights keeps
// the newest earlier ones, 3 and 4, and asking for 0 gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownEarlier,
    ::testing::Values(ShownCase{"noFlight", 0, korvella::kEarlierShown, {}},
                      ShownCase{"firstFlight", 1, korvella::kEarlierShown, {}},
                      ShownCase{"twoEarlier", 3, korvella::kEarlierShown, {1, 2}},
                      ShownCase{"allTheHistoryKeeps", 8, korvella::kEarlierShown, {3, 4, 5, 6, 7}},
                      ShownCase{"fewerAskedFor", 5, 2, {3, 4}},
                      ShownCase{"noneAskedFor", 5, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotValues, TheHistoryKeepsWhatThePlotDraws) {
    // Drawing is bounded by the history itself: asking for more shows no more.
    const FlightHistory history = HistoryOf(9);
    // With nine flights, eight are earlier, yet both the default and an ask for 100 stop at
    // kEarlierShown.
    EXPECT_EQ(korvella::ShownEarlier(history).size(), korvella::kEarlierShown);
    EXPECT_EQ(korvella::ShownEarlier(history, 100).size(), korvella::kEarlierShown);
}

TEST(PlotValues, ASecondsPlaceOnEitherAxis) {
    const FlightHistory history = HistoryOf(3);
    const FlightRun& run = history.current();
    EXPECT_EQ(korvella::LengthOf(run), 3);
    // Index 0 is the launch sample itself, the same object and not a copy, so the test compares
    // addresses.
    EXPECT_EQ(&korvella::SampleAt(run, 0), &run.record.launch());
    EXPECT_EQ(korvella::SampleAt(run, 2).time_s, 2);
    EXPECT_EQ(korvella::KeyAt(run, 2, PlotAxis::kTime), 2);
    // On the distance axis the key is distance_m. Second 2 was flown at 10 m a second, so its key
    // is 20.
    EXPECT_EQ(korvella::KeyAt(run, 2, PlotAxis::kDistance), 20);
    EXPECT_EQ(korvella::KeyAt(run, 0, PlotAxis::kDistance), run.record.launch().distance_m);
}

TEST(PlotValues, TheLongestDrawnCountsEveryDrawnFlight) {
    FlightHistory history = HistoryOf(4);  // earlier 1, 2, 3 seconds; the current 4
    std::deque<korvella::PlotOverlay> overlays;
    EXPECT_EQ(korvella::LongestDrawn(history, overlays), 4);
    // A shorter current flight: an earlier one is the longest.
    history.StartFlight(korvella::kDefaultInputs, korvella::FlightState{});
    EXPECT_EQ(korvella::LongestDrawn(history, overlays), 4);
    korvella::PlotOverlay overlay;
    overlay.run.record.Start(korvella::FlightState{});
    // Nine added samples make this overlay the longest at 9, so overlays count as well as the
    // history.
    for (int s = 1; s <= 9; ++s) overlay.run.record.Add(korvella::FlightSample{});
    overlays.push_back(overlay);
    EXPECT_EQ(korvella::LongestDrawn(history, overlays), 9);
}

struct ShowableCase {
    const char* name;
    double value;
    bool showable;
};

void PrintTo(const ShowableCase& c, std::ostream* out) {
    *out << c.name;
}

class Showable : public ::testing::TestWithParam<ShowableCase> {};

// Unshowable values come back from ShowableOrGap as NaN, which the plot draws as a gap. Showable
// values come back unchanged.
TEST_P(Showable, WithinTheLimitOrAGap) {
    const ShowableCase& c = GetParam();
    EXPECT_EQ(korvella::Showable(c.value), c.showable);
    const double drawn = korvella::ShowableOrGap(c.value);
    if (c.showable) {
        EXPECT_EQ(drawn, c.value);
    } else {
        EXPECT_TRUE(std::isnan(drawn));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Showable,
                         ::testing::Values(ShowableCase{"zero", 0, true},
                                           ShowableCase{"ordinary", -362.1, true},
                                           ShowableCase{"atTheLimit", 1e249, true},
                                           ShowableCase{"negativeAtTheLimit", -1e249, true},
                                           ShowableCase{"beyondTheLimit", 1.0000001e249, false},
                                           ShowableCase{"huge", 1e300, false},
                                           ShowableCase{"infinite", kInf, false},
                                           ShowableCase{"minusInfinite", -kInf, false},
                                           ShowableCase{"notANumber", kNaN, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Extent::any stays false until the first non-NaN value. That value sets both low and high, and
// later values only widen them.
TEST(PlotValues, AnExtentPassesOverGaps) {
    Extent extent;
    extent.Widen(kNaN);
    EXPECT_FALSE(extent.any);
    extent.Widen(5);
    EXPECT_TRUE(extent.any);
    EXPECT_EQ(extent.low, 5);
    EXPECT_EQ(extent.high, 5);
    extent.Widen(-3);
    extent.Widen(kNaN);
    extent.Widen(8);
    EXPECT_EQ(extent.low, -3);
    EXPECT_EQ(extent.high, 8);
}

// The first argument is a floor, kept when the magnitude is small or zero. Against a magnitude of
// 1e6 the span becomes 100, whatever its sign.
TEST(PlotValues, TheSmallestSpanKeepsSixDigitsApart) {
    EXPECT_EQ(korvella::SmallestSpan(1, 100), 1);
    EXPECT_EQ(korvella::SmallestSpan(1, 1e6), 100);
    EXPECT_EQ(korvella::SmallestSpan(1, -1e6), 100);
    EXPECT_EQ(korvella::SmallestSpan(korvella::kSmallestValueSpan, 0),
              korvella::kSmallestValueSpan);
}

}  // namespace
