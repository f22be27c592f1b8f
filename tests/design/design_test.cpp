// Solving for a launch input, sampling spread inputs and the dispersion of summaries, through
// the toolkit-free functions the tool calls.
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "flight_csv.h"
#include "flight_design.h"

namespace korvella::design {
namespace {

// The window's default launch, flown to the last second.
FlightRequest DefaultFlight() {
    return {.steps = kLastSecond, .inputs = kDefaultInputs};
}

// Sets the input at index input, flies the default flight with it, and returns the value of the
// target column from its summary.
double FlownValue(int input, int column, double value) {
    FlightRequest flight = DefaultFlight();
    InputOf(flight.inputs, input) = value;
    return TargetValue(FlySummary(flight), column);
}

// Names that InputIndex and TargetColumnIndex resolve, an optional search range that may be given
// in either order, and the kind of result expected.
struct SolveCase {
    const char* name;
    const char* input;
    const char* column;
    double target;
    std::optional<std::pair<double, double>> within;
    SolveResult::Kind kind;
};

class SolveTest : public testing::TestWithParam<SolveCase> {};

// Whatever the result, flying it again must agree with it: the exact input meets the target,
// the two ends of a jump are neighbouring doubles whose flights lie on either side of it, and a
// target out of reach lies outside everything the search saw.
TEST_P(SolveTest, FlyingTheAnswerAgainConfirmsIt) {
    const SolveCase& c = GetParam();
    // Dereferences the optionals, so every name in the table must resolve.
    const int input = *InputIndex(c.input);
    const int column = *TargetColumnIndex(c.column);
    const SolveResult result = Solve({.flight = DefaultFlight(),
                                      .input = input,
                                      .column = column,
                                      .target = c.target,
                                      .within = c.within});
    // Whatever the outcome, the search never flies more than kMaxSolveFlights flights.
    EXPECT_LE(result.flights, kMaxSolveFlights);
    ASSERT_EQ(result.kind, c.kind);
    switch (result.kind) {
        case SolveResult::Kind::kExact:
            ASSERT_EQ(result.points.size(), 1u);
            // Exact equality: refly the reported input and it must give the target itself, not a
            // near value.
            EXPECT_EQ(FlownValue(input, column, result.points[0].input), c.target);
            break;
        case SolveResult::Kind::kJump: {
            ASSERT_EQ(result.points.size(), 2u);
            const double low = result.points[0].input;
            const double high = result.points[1].input;
            // nextafter stepping from low toward high landing on high means no double lies between
            // them, so the jump cannot be narrowed further.
            EXPECT_EQ(std::nextafter(low, high), high);
            const double lowValue = FlownValue(input, column, low);
            const double highValue = FlownValue(input, column, high);
            // The values reported in the points must equal fresh flights, so flying must give the
            // same result for the same inputs.
            EXPECT_EQ(lowValue, result.points[0].value);
            EXPECT_EQ(highValue, result.points[1].value);
            // Exactly one of the two values lies below the target, so the target falls inside the
            // step.
            EXPECT_TRUE((lowValue < c.target) != (highValue < c.target))
                << lowValue << " and " << highValue << " around " << c.target;
            break;
        }
        case SolveResult::Kind::kNoBracket:
            EXPECT_TRUE(result.points.empty());
            EXPECT_TRUE(c.target < result.lowest || c.target > result.highest)
                << result.lowest << " to " << result.highest;
            if (c.within) {
                // A reversed range is reported as searched from its smaller end to its larger.
                EXPECT_EQ(result.searchedFrom, std::min(c.within->first, c.within->second));
                EXPECT_EQ(result.searchedTo, std::max(c.within->first, c.within->second));
            }
            break;
    }
}

using Kind = SolveResult::Kind;
// Each instance takes the case name, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    KnownFlights, SolveTest,
    testing::Values(
        SolveCase{
            "landing_second_reached", "probe_mass_g", "landing_time_s", 5000, {}, Kind::kExact},
        SolveCase{"seconds_until_the_pressure_limit", "probe_mass_g", "seconds", 20000,
                  std::pair{1.0, 10.0}, Kind::kExact},
        // The peak is sampled at whole seconds, so it steps between neighbouring probe masses.
        SolveCase{
            "peak_steps_over_the_target", "probe_mass_g", "peak_altitude_m", 1000, {}, Kind::kJump},
        SolveCase{"peak_within_reversed_range", "volume_m3", "peak_altitude_m", 2000,
                  std::pair{0.03, 0.02}, Kind::kJump},
        // Below 14 g the balloon never comes back: its landing jumps from 32767 to never.
        SolveCase{"landing_appears", "probe_mass_g", "landing_time_s", 1e6, std::pair{5.0, 20.0},
                  Kind::kJump},
        SolveCase{"target_above_every_peak",
                  "probe_mass_g",
                  "peak_altitude_m",
                  1e9,
                  {},
                  Kind::kNoBracket},
        SolveCase{"target_outside_the_range", "gas_loss_g_m2_s", "landing_time_s", 10,
                  std::pair{0.001, 0.002}, Kind::kNoBracket},
        SolveCase{"landing_distance_by_horizontal_speed",
                  "horizontal_speed_m_s",
                  "landing_distance_m",
                  3000,
                  {},
                  Kind::kExact}),
    [](const testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

// Index 2 is set to 20, the default probe mass, so the target is the default flight's own landing
// second. The first flight already meets it and the search stops after one.
TEST(SolveTest, StopsAtFirstFlightThatMeetsTheTarget) {
    const int landing = *TargetColumnIndex("landing_time_s");
    const double given = FlownValue(2, landing, 20);  // the default flight's landing second
    const SolveResult result = Solve(
        {.flight = DefaultFlight(), .input = 2, .column = landing, .target = given, .within = {}});
    EXPECT_EQ(result.kind, Kind::kExact);
    EXPECT_EQ(result.flights, 1);
    EXPECT_EQ(result.points[0].input, 20);
}

// The Python module's Ctrl+C: a cancelled solve flies nothing more and says so.
TEST(SolveTest, CancelledFliesNoFurtherFlight) {
    // Cancellation is raised before the call, so not even the first flight is flown.
    const std::atomic<bool> cancel{true};
    const SolveResult result = Solve({.flight = DefaultFlight(),
                                      .input = 1,
                                      .column = *TargetColumnIndex("peak_altitude_m"),
                                      .target = 1000,
                                      .within = {}},
                                     &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.flights, 0);
    EXPECT_TRUE(result.points.empty());
}

// ---- Sample -----------------------------------------------------------------------------------

SampleRequest Request(std::uint64_t seed, const std::vector<std::string>& spreads) {
    // A spread that fails to parse is reported and dropped, so the checks that follow still run on
    // the rest.
    SampleRequest request{.flight = DefaultFlight(), .seed = seed, .spreads = {}};
    for (const std::string& text : spreads) {
        std::string problem;
        const std::optional<Spread> spread = ParseSpread(text, problem);
        EXPECT_TRUE(spread) << text << ": " << problem;
        if (spread) request.spreads.push_back(*spread);
    }
    return request;
}

// Each line is made from the request and its index alone, so any run of indices can be produced
// independently.
std::string Lines(const SampleRequest& request, std::uint64_t from, std::uint64_t count) {
    std::string out;
    for (std::uint64_t i = from; i < from + count; ++i) AppendSampleLine(out, request, i);
    return out;
}

// Parses each line into doubles with from_chars, requiring every field to be consumed whole.
// Looping while start <= size also parses the field after a trailing comma, and an empty line
// yields one field. A line must hold seven fields: the steps and the six inputs.
std::vector<std::vector<double>> Values(const std::string& lines) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        for (std::size_t start = 0; start <= line.size();) {
            // find returns npos for the last field, and clamping it to the line's end closes that
            // field.
            const std::size_t comma = std::min(line.find(',', start), line.size());
            double value = 0;
            const auto [end, ec] = std::from_chars(line.data() + start, line.data() + comma, value);
            EXPECT_TRUE(ec == std::errc{} && end == line.data() + comma) << line;
            row.push_back(value);
            start = comma + 1;
        }
        EXPECT_EQ(row.size(), 7u) << line;
        rows.push_back(row);
    }
    return rows;
}

// Same seed, same lines. Pieces made separately at indices 0, 400 and 750 concatenate to the
// whole, and a different seed changes even the first line.
TEST(SampleTest, PartsMadeAloneEqualTheWhole) {
    const SampleRequest request =
        Request(20260101, {"gas_loss_g_m2_s=normal:10%", "probe_mass_g=uniform:18:22"});
    const std::string whole = Lines(request, 0, 1000);
    EXPECT_EQ(whole, Lines(request, 0, 1000));
    EXPECT_EQ(Lines(request, 0, 400) + Lines(request, 400, 350) + Lines(request, 750, 250), whole);
    EXPECT_NE(Lines(Request(20260102, {"gas_loss_g_m2_s=normal:10%"}), 0, 1), Lines(request, 0, 1));
}

// The uniform transform uses no library mathematics, so its lines are pinned to the digit: they
// must be the same on every machine and build.
TEST(SampleTest, UniformLinesArePinned) {
    EXPECT_EQ(Lines(Request(42, {"probe_mass_g=uniform:18:22", "volume_m3=uniform:1%"}), 0, 2),
              "32767,0.024999508420097388,0.00138,21.494364684707243,7,0.25,2\n"
              "32767,0.02503207215255222,0.00138,19.687022852441743,7,0.25,2\n");
}

// low and high bound every drawn value; mean and sd are the values asked for by the spread.
struct SpreadCase {
    const char* name;
    const char* spread;
    int column;  // in the line: 1 the volume ... 6 the horizontal speed
    double mean, sd;
    double low, high;  // every value inside
};

class SpreadTest : public testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadTest, StatisticsMatchWhatWasAsked) {
    const SpreadCase& c = GetParam();
    constexpr int kLines = 20000;
    const auto rows = Values(Lines(Request(7, {c.spread}), 0, kLines));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLines));
    double sum = 0, squares = 0;
    for (const auto& row : rows) {
        const double v = row[static_cast<std::size_t>(c.column)];
        EXPECT_GE(v, c.low);
        EXPECT_LE(v, c.high);
        sum += v;
    }
    const double mean = sum / kLines;
    for (const auto& row : rows) {
        squares += std::pow(row[static_cast<std::size_t>(c.column)] - mean, 2);
    }
    // The sample deviation divides by n - 1.
    const double sd = std::sqrt(squares / (kLines - 1));
    // Five standard errors: a correct generator fails this about once in two million seeds.
    EXPECT_NEAR(mean, c.mean, 5 * c.sd / std::sqrt(kLines));
    // For normal_sd this is 5 × 0.5 / √40000 × 1.5 = 0.01875 g.
    EXPECT_NEAR(sd, c.sd, 5 * c.sd / std::sqrt(2.0 * kLines) * 1.5);
    // Spreading an input never touches the steps, which stay at the default flight's 32767.
    for (const auto& row : rows) EXPECT_EQ(row[0], 32767);
}

// The normal bounds lie six deviations either side: 17 to 23 for 20 ± 0.5. A uniform deviation is
// the width over √12, for example 2 / √12 for 6 to 8, and 10% of 2 gives 1.8 to 2.2, a width of
// 0.4.
INSTANTIATE_TEST_SUITE_P(
    Spreads, SpreadTest,
    testing::Values(SpreadCase{"normal_sd", "probe_mass_g=normal:0.5", 3, 20, 0.5, 17, 23},
                    SpreadCase{"normal_percent", "gas_loss_g_m2_s=normal:10%", 2, 0.00138, 0.000138,
                               0.00138 - 6 * 0.000138, 0.00138 + 6 * 0.000138},
                    SpreadCase{"uniform_range", "envelope_mass_g=uniform:6:8", 4, 7,
                               2 / std::sqrt(12.0), 6, 8},
                    SpreadCase{"uniform_percent", "horizontal_speed_m_s=uniform:10%", 6, 2,
                               0.4 / std::sqrt(12.0), 1.8, 2.2}),
    [](const testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// A range whose width is beyond a double: every line still draws within it, evenly, never
// at the largest double by overflow.
struct WideCase {
    const char* name;
    const char* spread;
    double given;  // the horizontal speed given
    double low, high;
};

class WideUniformTest : public testing::TestWithParam<WideCase> {};

// The given horizontal speed replaces the default before drawing, so a percentage spread is taken
// of that value.
TEST_P(WideUniformTest, DrawsWithinTheRangeWithoutOverflow) {
    const WideCase& c = GetParam();
    SampleRequest request = Request(5, {c.spread});
    request.flight.inputs.horizontalSpeed = c.given;
    constexpr int kLines = 4000;
    const auto rows = Values(Lines(request, 0, kLines));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLines));
    int below = 0;
    int atLargest = 0;
    for (const auto& row : rows) {
        const double v = row[6];
        EXPECT_GE(v, c.low);
        EXPECT_LE(v, c.high);
        // Halving each end before adding keeps the midpoint within a double for any pair of ends.
        if (v < c.low / 2 + c.high / 2) ++below;
        if (v == std::numeric_limits<double>::max()) ++atLargest;
    }
    EXPECT_EQ(atLargest, 0);
    // Half the draws below the middle, give or take five standard errors.
    EXPECT_NEAR(below, kLines / 2, 5 * std::sqrt(kLines / 4.0));
}

INSTANTIATE_TEST_SUITE_P(
    Wide, WideUniformTest,
    testing::Values(WideCase{"whole_range", "horizontal_speed_m_s=uniform:-1e308:1e308", 2, -1e308,
                             1e308},
                    // 0 to 2e308, of which a double holds 0 to its largest.
                    WideCase{"percent_of_a_large_value", "horizontal_speed_m_s=uniform:100%", 1e308,
                             0, std::numeric_limits<double>::max()}),
    [](const testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

TEST(SampleTest, RefusesMalformedSpreads) {
    // Refused in turn: an unknown input name, a negative deviation, a missing value, a reversed
    // range, a range with one bound, an unknown distribution, no "=" at all, and an infinite
    // deviation.
    for (const char* text :
         {"probe_mass=normal:1", "probe_mass_g=normal:-1",
          "probe_mass_g=normal:", "probe_mass_g=uniform:3:2", "probe_mass_g=uniform:5",
          "probe_mass_g=poisson:1", "probe_mass_g", "probe_mass_g=normal:inf"}) {
        std::string problem;
        EXPECT_FALSE(ParseSpread(text, problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
}

// ---- Dispersion -------------------------------------------------------------------------------

TEST(DispersionTest, NearestRank) {
    // The expected ranks equal ceil(p × n / 100) but never less than 1. For example, 25% of 10
    // gives 2.5, rounded up to 3; 5% of 21 gives 1.05, rounded up to 2; 0% gives 1.
    EXPECT_EQ(NearestRank(10, 0), 1u);
    EXPECT_EQ(NearestRank(10, 5), 1u);
    EXPECT_EQ(NearestRank(10, 25), 3u);
    EXPECT_EQ(NearestRank(10, 50), 5u);
    EXPECT_EQ(NearestRank(10, 75), 8u);
    EXPECT_EQ(NearestRank(10, 95), 10u);
    EXPECT_EQ(NearestRank(10, 100), 10u);
    EXPECT_EQ(NearestRank(20, 5), 1u);
    EXPECT_EQ(NearestRank(21, 5), 2u);
    EXPECT_EQ(NearestRank(1, 50), 1u);
}

// A summary line with line number, the default inputs except the probe, 100 seconds, the given
// stop and peak, peak second 3, landing second and distance both set to the landing text, final
// altitude -5 and final distance 40.5. It ends at a comma so the caller appends the final volume.
// Probe and peak are truncated to whole numbers.
std::string SummaryLine(int line, double probe, const char* stop, double peak,
                        const char* landing) {
    std::string text = std::to_string(line) + ",0.025,0.00138,";
    text += std::to_string(static_cast<int>(probe)) + ",7,0.25,2,100," + stop + ",";
    text += std::to_string(static_cast<int>(peak)) + ",3," + landing + "," + landing + ",-5,40.5,";
    return text;
}

// Ten flights with peaks 1 to 10 in shuffled order, worked by hand: nearest ranks 1, 1, 3, 5, 8,
// 10 and 10; mean 5.5; standard deviation sqrt(82.5 / 9). Three never landed, two stopped at a
// limit, and one line has no final volume, which counts in no column's statistics.
TEST(DispersionTest, HandWorkedTable) {
    // The last character is dropped because the header ends with the newline that the other lines
    // lack.
    const std::string header = "line," + std::string(kSummaryHeader);
    const std::vector<std::string> lines{
        header.substr(0, header.size() - 1),
        SummaryLine(1, 20, "steps", 7, "400") + "1",
        SummaryLine(2, 20, "steps", 3, "") + "1",
        SummaryLine(3, 20, "pressure", 10, "") + "1",
        "",
        header.substr(0, header.size() - 1) + "\r",
        SummaryLine(4, 20, "steps", 1, "401") + "1\r",
        SummaryLine(5, 20, "steps", 5, "402") + "1",
        SummaryLine(6, 20, "volume", 9, "") + "1",
        SummaryLine(7, 20, "steps", 2, "403") + "",
        SummaryLine(8, 20, "steps", 8, "404") + "1",
        // The single flight's form, without a line number.
        SummaryLine(9, 20, "steps", 4, "405").substr(2) + "1",
        SummaryLine(10, 20, "steps", 6, "406") + "1",
    };
    Dispersion dispersion;
    for (const std::string& line : lines) {
        std::string problem;
        EXPECT_TRUE(dispersion.Add(line, problem)) << line << ": " << problem;
    }
    // Headers and the blank line count as no flight.
    EXPECT_EQ(dispersion.flights(), 10);
    std::string out;
    dispersion.Write(out);
    const std::string peak = "peak_altitude_m,10,5.5,3.0276503540974917,1,1,3,5,8,10,10\n";
    EXPECT_NE(out.find(peak), std::string::npos) << out;
    // Every probe is 20, so the deviation is 0 and every percentile is 20.
    EXPECT_NE(out.find("\nprobe_mass_g,10,20,0,20,20,20,20,20,20,20\n"), std::string::npos) << out;
    // Landing seconds 400 to 406, seven of them: ranks 1, 1, 2, 4, 6, 7 and 7.
    EXPECT_NE(out.find("\nlanding_time_s,7,403,2.160246899469287,400,400,401,403,405,406,406\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nfinal_volume_l,9,1,0,1,1,1,1,1,1,1\n"), std::string::npos) << out;
    // Every stop name is listed even at zero: eight flights ended by steps, one by pressure, one
    // by volume. An empty landing counts as never landed, which makes three.
    EXPECT_NE(out.find("\n\nstop,flights\nsteps,8\ncounter,0\npressure,1\ntemperature,0\n"
                       "volume,1\nrange,0\n\nlanding,flights\nlanded,7\nnever_landed,3\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(out.starts_with("column,count,mean,sd,min,p5,p25,p50,p75,p95,max\nvolume_m3,10,"))
        << out;
}

// Columns spread to the edges of a double: the mean and deviation are still there wherever
// they are doubles, worked by hand; only a deviation beyond the largest double is empty.
struct EdgeCase {
    // The values become the horizontal speed of one summary line each, numbered from 1.
    const char* name;
    std::vector<double> values;  // of the horizontal speed
    const char* row;             // its row of the table, from the mean to the max
};

class DispersionEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(DispersionEdgeTest, MeanAndDeviationWithoutOverflow) {
    Dispersion dispersion;
    int line = 0;
    for (const double value : GetParam().values) {
        std::string text = std::to_string(++line) + ",0.025,0.00138,20,7,0.25,";
        AppendExactNumber(text, value);
        text += ",100,steps,7,3,,,-5,40.5,1";
        std::string problem;
        ASSERT_TRUE(dispersion.Add(text, problem)) << text << ": " << problem;
    }
    std::string out;
    dispersion.Write(out);
    // The count column is the number of values given.
    const std::string row = "\nhorizontal_speed_m_s," + std::to_string(GetParam().values.size()) +
                            "," + GetParam().row + "\n";
    EXPECT_NE(out.find(row), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DispersionEdgeTest,
    testing::Values(
        // Mean 0; deviation sqrt(2) * 1e308.
        EdgeCase{"pair_at_plus_minus_1e308",
                 {1e308, -1e308},
                 "0,1.4142135623730951e+308,-1e+308,-1e+308,-1e+308,-1e+308,1e+308,1e+308,1e+308"},
        // Mean 2e300; deviation 1e300.
        EdgeCase{"three_near_1e300",
                 {1e300, 2e300, 3e300},
                 "2e+300,1e+300,1e+300,1e+300,1e+300,2e+300,3e+300,3e+300,3e+300"},
        // The deviation, 1.7e308 * sqrt(2), is beyond a double: empty. The mean, 0, is not.
        EdgeCase{"deviation_beyond_a_double",
                 {-1.7e308, 1.7e308},
                 "0,,-1.7e+308,-1.7e+308,-1.7e+308,-1.7e+308,1.7e+308,1.7e+308,1.7e+308"},
        EdgeCase{"largest_alone",
                 {1.7976931348623157e308, 1.7976931348623157e308},
                 "1.7976931348623157e+308,0,1.7976931348623157e+308,1.7976931348623157e+308,"
                 "1.7976931348623157e+308,1.7976931348623157e+308,1.7976931348623157e+308,"
                 "1.7976931348623157e+308,1.7976931348623157e+308"}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// A line Add must refuse, and a fragment its problem text must contain.
struct BadLine {
    const char* name;
    std::string line;
    const char* problem;  // a part of the message
};

class DispersionBadLineTest : public testing::TestWithParam<BadLine> {};

// A valid line goes in first, so refusing the bad one must leave one flight, a volume count of 1
// and one "steps" stop.
TEST_P(DispersionBadLineTest, NamesTheProblemAndCountsNothingOfTheLine) {
    Dispersion dispersion;
    std::string problem;
    ASSERT_TRUE(dispersion.Add(SummaryLine(1, 20, "steps", 7, "400") + "1", problem));
    EXPECT_FALSE(dispersion.Add(GetParam().line, problem));
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
    EXPECT_EQ(dispersion.flights(), 1);
    std::string out;
    dispersion.Write(out);
    EXPECT_NE(out.find("\nvolume_m3,1,"), std::string::npos) << out;
    EXPECT_NE(out.find("\nsteps,1\n"), std::string::npos) << out;
}

// "found N" reports the field count: three for the short line and ten for a CSV row. The
// empty-values case names "seconds" as the empty column.
INSTANTIATE_TEST_SUITE_P(
    BadLines, DispersionBadLineTest,
    testing::Values(
        BadLine{"too_few_fields", "1,2,3", "found 3"},
        BadLine{"line_number_not_whole", "x" + SummaryLine(1, 20, "steps", 7, "400") + "1",
                "line, is not a whole number"},
        BadLine{"unknown_stop", SummaryLine(1, 20, "landed", 7, "400") + "1", "stop column"},
        BadLine{"number_with_junk", SummaryLine(1, 20, "steps", 7, "400x") + "1",
                "landing_time_s is not a number"},
        BadLine{"infinite_number", SummaryLine(1, 20, "steps", 7, "400") + "inf",
                "final_volume_l is not a number"},
        BadLine{"csv_rows_instead", "1,0,0,101325,15,25,1.5,0,2,0", "found 10"},
        BadLine{"no_values_at_all", "9,,,,,,,,steps,,,,,,,", "seconds is empty"},
        BadLine{"no_peak_second", "1,0.025,0.00138,20,7,0.25,2,100,steps,7,,,,-5,40.5,1",
                "peak_time_s is empty"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvella::design
