// Sweeps, the tornado, Saltelli's design and the Sobol indices, and the quasi-random draws: the
// estimators against a function whose indices are known exactly, and against the model where
// physics fixes them.
#include "sensitivity.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "flight_batch.h"
#include "flight_csv.h"
#include "quasi_random.h"

namespace korvella::design {
namespace {

// ---- The estimators on the Ishigami function --------------------------------------------------

// f = sin x1 + 7 sin^2 x2 + 0.1 x3^4 sin x1, each x uniform on [-pi, pi]: its indices are known
// in closed form (Ishigami and Homma 1990; Sobol' and Levitan 1999).
double Ishigami(const std::array<double, 3>& x) {
    // The x3 term enters only multiplied by sin x1, so x3 alone explains none of the variance yet
    // shares in the x1–x3 interaction. This is why its first-order index is 0 and its total index
    // is not.
    return std::sin(x[0]) + 7 * std::pow(std::sin(x[1]), 2) +
           0.1 * std::pow(x[2], 4) * std::sin(x[0]);
}
// First-order indices sum to 0.3139 + 0.4424 + 0 = 0.7563. The remaining 0.2437 of the variance is
// the x1–x3 interaction, which is exactly ST1 − S1 = 0.5576 − 0.3139 and all of ST3.
constexpr std::array<double, 3> kIshigamiS1{0.3139, 0.4424, 0};
// x2 enters additively, so its total index equals its first-order one, 0.4424.
constexpr std::array<double, 3> kIshigamiST{0.5576, 0.4424, 0.2437};

// Saltelli's design for the function, A's and B's rows drawn as the design's lines draw them.
DesignOutput IshigamiDesign(std::uint64_t seed, std::size_t samples, bool qmc) {
    // Each sample appends five values in a fixed order: A, B, then A with column 0, 1 and 2 taken
    // from B. So a block is the input count plus two, the layout EstimateIndices is handed with
    // three inputs.
    DesignOutput output;
    // Six dimensions: the first three coordinates make A's row and the last three make B's, so A
    // and B are drawn from one point.
    const ShiftedSobol sequence(6, seed);
    std::array<double, 6> u{};
    for (std::size_t s = 0; s < samples; ++s) {
        // Either way the point depends only on the seed and the sample number s, not on the points
        // drawn before it.
        if (qmc)
            sequence.Point(s, u);
        else
            PseudoRandomPoint(seed, s, u);
        std::array<double, 3> a{}, b{};
        for (std::size_t i = 0; i < 3; ++i) {
            // Maps a unit coordinate onto [-pi, pi]; for example u = 0.75 gives pi * 0.5 and u = 0
            // gives -pi.
            a[i] = std::numbers::pi * (2 * u[i] - 1);
            b[i] = std::numbers::pi * (2 * u[3 + i] - 1);
        }
        output.values.push_back(Ishigami(a));
        output.values.push_back(Ishigami(b));
        for (std::size_t i = 0; i < 3; ++i) {
            // Each ab row is A with the single column i swapped for B's, the row whose change from
            // A isolates input i.
            std::array<double, 3> ab = a;
            ab[i] = b[i];
            output.values.push_back(Ishigami(ab));
        }
    }
    // With 8192 samples this holds 5 * 8192 = 40960 values.
    return output;
}

// One draw method per instance; the name becomes the test's suffix.
struct IshigamiCase {
    const char* name;
    bool qmc;
};

class IshigamiTest : public testing::TestWithParam<IshigamiCase> {};

TEST_P(IshigamiTest, IndicesLieNearTheKnownOnesWithinTheirIntervals) {
    // Seed 7 and 8192 samples give estimates close enough for the 0.03 tolerance below. The
    // bootstrap uses 500 resamples on two workers.
    const std::vector<DesignOutput> outputs{IshigamiDesign(7, 8192, GetParam().qmc)};
    const IndicesResult result =
        EstimateIndices(outputs, 3, {.level = 0.95, .resamples = 500, .seed = 1, .workers = 2});
    // One output given, so one set of three per-input indices comes back.
    ASSERT_EQ(result.outputs.size(), 1u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The index fields are dereferenced without checks: a varying output is expected to yield
        // every figure.
        const InputIndices& each = result.outputs[0][i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(*each.s1, kIshigamiS1[i], 0.03);
        EXPECT_NEAR(*each.st, kIshigamiST[i], 0.03);
        // Besides the point estimates, each interval must bracket the known index.
        EXPECT_LE(*each.s1Low, kIshigamiS1[i]);
        EXPECT_GE(*each.s1High, kIshigamiS1[i]);
        EXPECT_LE(*each.stLow, kIshigamiST[i]);
        EXPECT_GE(*each.stHigh, kIshigamiST[i]);
    }
}

// Runs the same check once with pseudo-random draws and once with shifted Sobol draws.
INSTANTIATE_TEST_SUITE_P(Draws, IshigamiTest,
                         testing::Values(IshigamiCase{"pseudo_random", false},
                                         IshigamiCase{"quasi_random", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Over many seeds, a 95 % interval must hold the true index about 95 % of the time; the
// percentile bootstrap is known to fall a little short, so at least 88 % of all six indices'
// intervals are asked for. The share measured is printed.
TEST(IndicesTest, NinetyFivePercentIntervalsCoverTheTrueIndicesOverRepeatedSeeds) {
    constexpr int kRepeats = 100;
    int covered = 0;
    int intervals = 0;
    // Design seeds run 100 to 199 while bootstrap seeds run 0 to 99, so each repeat draws a
    // different design and a different resampling.
    for (int seed = 0; seed < kRepeats; ++seed) {
        const std::vector<DesignOutput> outputs{
            IshigamiDesign(static_cast<std::uint64_t>(seed) + 100, 1024, false)};
        const IndicesResult result = EstimateIndices(outputs, 3,
                                                     {.level = 0.95,
                                                      .resamples = 200,
                                                      .seed = static_cast<std::uint64_t>(seed),
                                                      .workers = 2});
        for (std::size_t i = 0; i < 3; ++i) {
            const InputIndices& each = result.outputs[0][i];
            // A bool adds 0 or 1, counting this interval if it holds the known value.
            covered += *each.s1Low <= kIshigamiS1[i] && kIshigamiS1[i] <= *each.s1High;
            covered += *each.stLow <= kIshigamiST[i] && kIshigamiST[i] <= *each.stHigh;
            // 100 repeats × 3 inputs × 2 indices give 600 intervals, so a share of 0.88 means at
            // least 528 covered.
            intervals += 2;
        }
    }
    const double share = static_cast<double>(covered) / intervals;
    std::printf("95 %% intervals holding the true Ishigami index: %d of %d (%.3f)\n", covered,
                intervals, share);
    EXPECT_GE(share, 0.88);
}

// The same seed with one worker and with four must give bit-equal bounds: EXPECT_EQ, not NEAR, so
// the resamples cannot depend on which thread draws them.
TEST(IndicesTest, FiguresDoNotDependOnTheThreads) {
    const std::vector<DesignOutput> outputs{IshigamiDesign(3, 512, false)};
    const IndicesOptions one{.level = 0.9, .resamples = 64, .seed = 5, .workers = 1};
    IndicesOptions four = one;
    four.workers = 4;
    const IndicesResult a = EstimateIndices(outputs, 3, one);
    const IndicesResult b = EstimateIndices(outputs, 3, four);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.outputs[0][i].s1Low, b.outputs[0][i].s1Low);
        EXPECT_EQ(a.outputs[0][i].stHigh, b.outputs[0][i].stHigh);
    }
}

TEST(IndicesTest, AnOutputThatDoesNotVaryHasNoIndices) {
    DesignOutput constant;
    // 64 blocks of five values, all equal, so the output's variance is zero and the indices would
    // divide by it. Each figure is expected to be absent instead.
    constant.values.assign(5 * 64, 1234.5);
    const IndicesResult result = EstimateIndices(std::vector{constant}, 3, {});
    for (const InputIndices& each : result.outputs[0]) {
        EXPECT_FALSE(each.s1);
        EXPECT_FALSE(each.st);
        EXPECT_FALSE(each.s1Low);
    }
}

TEST(IndicesTest, ACancelledEstimateKeepsNothing) {
    // Cancellation is set before the call starts, and the result keeps no partial outputs.
    std::atomic<bool> cancel{true};
    const IndicesResult result =
        EstimateIndices(std::vector{IshigamiDesign(1, 64, false)}, 3, {}, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.outputs.empty());
}

// ---- Saltelli's design on the model -----------------------------------------------------------

FlightRequest Launch() {
    // 3000 steps from the default inputs; the design tests change only the spread inputs from
    // this.
    return {.steps = 3000, .inputs = kDefaultInputs};
}

Spread SpreadOf(const char* text) {
    std::string problem;
    // The parse result is dereferenced and the problem text dropped, so only well-formed spread
    // texts may be passed.
    return *ParseSpread(text, problem);
}

// The design flown, its summary lines read back as --indices reads them.
DesignSummaries::Read FlownDesign(const SensitivityRequest& request, std::uint64_t samples,
                                  bool reversed = false) {
    std::vector<std::string> lines;
    // Flies samples × block lines, each from SensitivityFlight of its index, and numbers them from
    // 1 as the design's reader expects.
    for (std::uint64_t i = 0; i < samples * SensitivityBlock(request); ++i) {
        const FlightRequest flight = SensitivityFlight(request, i);
        std::string line = std::to_string(i + 1) + ",";
        AppendSummaryRow(line, flight.inputs, FlySummary(flight));
        // Drops the final character the summary row ends with, so Add is given a single line.
        line.pop_back();
        lines.push_back(line);
    }
    // Feeding the lines backwards checks that Add accepts them out of order and that Finish
    // rebuilds the same design.
    if (reversed) std::reverse(lines.begin(), lines.end());
    DesignSummaries summaries;
    std::string problem;
    for (const std::string& line : lines) EXPECT_TRUE(summaries.Add(line, problem)) << problem;
    std::optional<DesignSummaries::Read> read = summaries.Finish(problem);
    EXPECT_TRUE(read) << problem;
    // On failure the expectations above have already failed; an empty Read is returned so the
    // caller still gets a value.
    return read ? *read : DesignSummaries::Read{};
}

std::size_t Output(std::string_view column) {
    for (std::size_t o = 0; o < kOutputColumns; ++o) {
        // kNumericColumns lists the launch inputs first and then the outputs, so output o sits
        // kLaunchInputs.size() places in.
        if (kNumericColumns[kLaunchInputs.size() + o] == column) return o;
    }
    // An unknown column fails the test and falls back to output 0.
    ADD_FAILURE() << column;
    return 0;
}

TEST(DesignTest, HorizontalSpeedHasNoIndexOnThePeakAndAConstantColumnNone) {
    const SensitivityRequest request{
        .flight = Launch(),
        .seed = 4,
        .spreads = {SpreadOf("probe_mass_g=normal:5%"), SpreadOf("horizontal_speed_m_s=normal:1")},
        .qmc = false};
    const DesignSummaries::Read design = FlownDesign(request, 64);
    // The design reports its varied inputs as launch-input indices, in the order the spreads were
    // given.
    ASSERT_EQ(design.inputs,
              (std::vector<int>{*InputIndex("probe_mass_g"), *InputIndex("horizontal_speed_m_s")}));
    // Two inputs are passed here, matching the two spreads.
    const IndicesResult result = EstimateIndices(design.outputs, 2, {.resamples = 100});
    const InputIndices& speed = result.outputs[Output("peak_altitude_m")][1];
    // The peak is identical whether or not speed's column is swapped in, so every difference is
    // exactly zero. The figures are exactly 0, not merely near it.
    EXPECT_EQ(*speed.st, 0);
    EXPECT_EQ(*speed.s1, 0);
    EXPECT_EQ(*speed.stHigh, 0);
    // Every flight flies all 3000 seconds.
    EXPECT_FALSE(result.outputs[Output("seconds")][0].s1);
}

TEST(DesignTest, ASingleVariedInputExplainsAllTheVariance) {
    const SensitivityRequest request{
        .flight = Launch(), .seed = 9, .spreads = {SpreadOf("volume_m3=uniform:2%")}, .qmc = true};
    const DesignSummaries::Read design = FlownDesign(request, 256);
    const IndicesResult result = EstimateIndices(design.outputs, 1, {.resamples = 200});
    const InputIndices& volume = result.outputs[Output("peak_altitude_m")][0];
    // With only volume varied, all variance is first-order in volume, so both indices lie near 1.
    EXPECT_NEAR(*volume.s1, 1, 0.05);
    EXPECT_NEAR(*volume.st, 1, 0.05);
    EXPECT_LE(*volume.s1Low, 1);
    EXPECT_GE(*volume.s1High, 1);
}

TEST(DesignTest, LinesReadInAnyOrderGiveTheSameDesign) {
    const SensitivityRequest request{.flight = Launch(),
                                     .seed = 2,
                                     .spreads = {SpreadOf("envelope_mass_g=normal:0.5"),
                                                 SpreadOf("volume_m3=uniform:0.02:0.03")},
                                     .qmc = false};
    // Only 8 samples: this checks the order of reading, not the quality of the estimates.
    const DesignSummaries::Read inOrder = FlownDesign(request, 8);
    const DesignSummaries::Read reversed = FlownDesign(request, 8, true);
    EXPECT_EQ(inOrder.inputs, reversed.inputs);
    // The rebuilt values must agree element for element, so reading order cannot shift any block.
    EXPECT_EQ(inOrder.outputs[Output("peak_altitude_m")].values,
              reversed.outputs[Output("peak_altitude_m")].values);
}

// Each case damages a four-sample, two-input design in one way and names the refusal Finish must
// give.
struct BrokenDesignCase {
    const char* name;
    std::size_t drop;     // the line (from 0) left out, or none
    bool duplicate;       // the line given twice instead
    const char* problem;  // the start of the refusal
};

class BrokenDesignTest : public testing::TestWithParam<BrokenDesignCase> {};

TEST_P(BrokenDesignTest, IsRefusedWithItsReason) {
    const BrokenDesignCase& c = GetParam();
    const SensitivityRequest request{
        .flight = Launch(),
        .seed = 2,
        .spreads = {SpreadOf("probe_mass_g=normal:1"), SpreadOf("volume_m3=uniform:2%")},
        .qmc = false};
    DesignSummaries summaries;
    std::string problem;
    for (std::uint64_t i = 0; i < 4 * SensitivityBlock(request); ++i) {
        if (i == c.drop && !c.duplicate) continue;
        const FlightRequest flight = SensitivityFlight(request, i);
        // For line_twice, index 5 is numbered 5 instead of 6, so 5 appears twice (from indices 4
        // and 5) and 6 never does. The first fault reported is the duplicate.
        std::string line = std::to_string(i == c.drop ? i : i + 1) + ",";
        AppendSummaryRow(line, flight.inputs, FlySummary(flight));
        line.pop_back();
        // Every single line is accepted; the fault only shows once Finish sees the whole set.
        ASSERT_TRUE(summaries.Add(line, problem)) << problem;
    }
    EXPECT_FALSE(summaries.Finish(problem));
    EXPECT_TRUE(problem.starts_with(c.problem)) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDesignTest,
    testing::Values(BrokenDesignCase{"line_missing", 5, false, "line 6 is missing"},
                    BrokenDesignCase{"line_twice", 5, true, "line 5 comes twice"},
                    BrokenDesignCase{"last_block_cut", 15, false, "15 lines are no whole"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pool's summaries are the lines flown one by one, in order, whatever the threads.
TEST(DesignTest, FlownOnThePoolTheDesignIsItsLinesSummaries) {
    const SensitivityRequest request{
        .flight = {.steps = 300, .inputs = kDefaultInputs},
        .seed = 6,
        .spreads = {SpreadOf("probe_mass_g=normal:5%"), SpreadOf("volume_m3=uniform:2%")},
        .qmc = true};
    // The expected text is the header plus every line flown one at a time, rows kept joined with
    // their endings.
    std::string expected = "line,";
    expected += kSummaryHeader;
    for (std::uint64_t i = 0; i < 3 * SensitivityBlock(request); ++i) {
        const FlightRequest flight = SensitivityFlight(request, i);
        expected += std::to_string(i + 1) + ",";
        AppendSummaryRow(expected, flight.inputs, FlySummary(flight));
    }
    std::uint64_t done = 0;
    const std::string flown =
        FlySensitivityDesign(request, 3, 3, {}, nullptr, [&](std::uint64_t d, std::uint64_t total) {
            EXPECT_EQ(total, 3 * SensitivityBlock(request));
            done = d;
        });
    EXPECT_EQ(flown, expected);
    EXPECT_EQ(done, 3 * SensitivityBlock(request));
    const std::atomic<bool> cancel{true};
    // Cancelled before any flight, the design's output is only its header.
    EXPECT_EQ(FlySensitivityDesign(request, 3, 2, {}, &cancel),
              "line," + std::string(kSummaryHeader));
}

TEST(DesignTest, SpreadsWithoutWidthAreRefused) {
    const SensitivityRequest request{.flight = Launch(),
                                     .seed = 0,
                                     .spreads = {SpreadOf("probe_mass_g=normal:0")},
                                     .qmc = false};
    // A normal spread of width 0 yields a non-empty problem text.
    EXPECT_NE(SensitivitySpreadProblem(request), "");
}

// ---- Quasi-random draws -----------------------------------------------------------------------

TEST(QuasiRandomTest, NormalQuantileIsAccurate) {
    // Reference values of the standard normal quantile, with 1e-15 absolute tolerance near the
    // centre.
    EXPECT_NEAR(NormalQuantile(0.975), 1.959963984540054, 1e-15);
    EXPECT_NEAR(NormalQuantile(0.05), -1.6448536269514722, 1e-15);
    // Deep in the tail the quantile is about 6.36 in size, so the tolerance is relaxed to 1e-13.
    EXPECT_NEAR(NormalQuantile(1e-10), -6.361340902404056, 1e-13);
    EXPECT_EQ(NormalQuantile(0.5), 0);
}

// Line i's point does not depend on which lines came before, so parts made apart join.
TEST(QuasiRandomTest, ALineIsTheSameMadeAloneOrInItsRun) {
    for (const bool qmc : {false, true}) {
        SampleRequest request{
            .flight = Launch(),
            .seed = 11,
            .spreads = {SpreadOf("probe_mass_g=normal:5%"), SpreadOf("volume_m3=uniform:2%")},
            .qmc = qmc};
        std::string run;
        for (std::uint64_t i = 0; i < 40; ++i) AppendSampleLine(run, request, i);
        std::string alone;
        AppendSampleLine(alone, request, 37);
        EXPECT_NE(run.find(alone), std::string::npos);
        request.seed = 12;
        std::string other;
        AppendSampleLine(other, request, 37);
        EXPECT_NE(other, alone) << "the seed changes the line";
    }
}

// The first 2^m shifted points fill each coordinate's 2^m cells once each: their mean is off
// 0.5 by less than a cell, where independent draws' is off by about 0.3 / sqrt(n).
TEST(QuasiRandomTest, ShiftedSobolPointsFillTheCubeEvenly) {
    // Four coordinates with seed 5; 1024 is 2^10 points.
    const ShiftedSobol sequence(4, 5);
    std::array<double, 4> sums{};
    std::array<double, 4> point{};
    for (std::uint64_t i = 0; i < 1024; ++i) {
        sequence.Point(i, point);
        for (std::size_t d = 0; d < 4; ++d) {
            // Coordinates must lie strictly inside (0, 1), never on a bound.
            EXPECT_GT(point[d], 0);
            EXPECT_LT(point[d], 1);
            sums[d] += point[d];
        }
    }
    // The tolerance is one cell, 1/1024, about 0.001. Independent draws would miss by roughly
    // 0.3/32 ≈ 0.009, nine times wider.
    for (const double sum : sums) EXPECT_NEAR(sum / 1024, 0.5, 1.0 / 1024);
}

// ---- Sweeps and the tornado -------------------------------------------------------------------

struct SweepCase {
    // The sweep text, and the values it must give at its two ends.
    const char* text;
    double from, to;
};

class SweepTest : public testing::TestWithParam<SweepCase> {};

// FROM and TO themselves at the ends, never FROM plus the rounded sum of the steps; between
// them evenly spaced, never stepping back.
TEST_P(SweepTest, ValuesRunFromEndToEndExactly) {
    const SweepCase& c = GetParam();
    std::string problem;
    const std::optional<Sweep> sweep = ParseSweep(c.text, problem);
    ASSERT_TRUE(sweep) << problem;
    EXPECT_EQ(SweepValue(*sweep, 0), c.from);
    EXPECT_EQ(SweepValue(*sweep, sweep->count - 1), c.to);
    // Halving before subtracting keeps the step finite: for ±1e308, to − from would be 2e308 and
    // overflow to infinity, while each half gives a step of 1e308.
    const double step = c.to / 2 - c.from / 2;
    for (long long i = 1; i < sweep->count; ++i) {
        const double value = SweepValue(*sweep, i);
        // Each value must exceed the one before exactly when the sweep rises, so falling sweeps
        // never step up and rising ones never step down.
        EXPECT_EQ(value > SweepValue(*sweep, i - 1), c.to > c.from) << i;
        const double t = static_cast<double>(i) / static_cast<double>(sweep->count - 1);
        const double expected = 2 * (c.from / 2 + step * t);
        // The tolerance scales with the step; for the ±1e308 case it is 1e294.
        EXPECT_NEAR(value, expected, std::abs(step) * 1e-14) << i;
    }
}

// Cases cover a rising sweep, a falling one, 1001 points, and ends at the edge of the double
// range.
INSTANTIATE_TEST_SUITE_P(Cases, SweepTest,
                         testing::Values(
                             // 0.1 + 6 steps of 0.1 would end at 0.7000000000000001.
                             SweepCase{"probe_mass_g=0.1:0.7:7", 0.1, 0.7},
                             SweepCase{"volume_m3=1:0:3", 1, 0},
                             SweepCase{"speed_per_gram_m_s_g=0.3:0.1:1001", 0.3, 0.1},
                             SweepCase{"horizontal_speed_m_s=-1e308:1e308:5", -1e308, 1e308}));

// 3 × 2 values give 6 lines; line i takes the first sweep's value i / 2 and the second's i % 2.
// For example, i = 3 gives 20 g and volume 2.
TEST(SweepTest, TwoSweepsMakeTheGridTheFirstChangingSlowest) {
    std::string problem;
    const std::vector<std::string_view> texts{"probe_mass_g=10:30:3", "volume_m3=1:2:2"};
    const SweepRequest request{.flight = Launch(), .sweeps = *ParseSweeps(texts, problem)};
    ASSERT_EQ(SweepLineCount(request), 6);
    std::vector<std::pair<double, double>> grid;
    for (std::uint64_t i = 0; i < 6; ++i) {
        const FlightRequest flight = SweepFlight(request, i);
        grid.emplace_back(flight.inputs.probeMass, flight.inputs.volume);
    }
    EXPECT_EQ(grid, (std::vector<std::pair<double, double>>{
                        {10, 1}, {10, 2}, {20, 1}, {20, 2}, {30, 1}, {30, 2}}));
}

TEST(SweepTest, BadSweepsAreRefused) {
    std::string problem;
    // Rejected in turn: a count of 1, an unknown input name, no count, and a non-numeric end. Each
    // must leave a problem text.
    for (const char* text :
         {"probe_mass_g=1:2:1", "probe=1:2:3", "probe_mass_g=1:2", "probe_mass_g=a:2:3"}) {
        EXPECT_FALSE(ParseSweep(text, problem)) << text;
        EXPECT_FALSE(problem.empty());
    }
    const std::vector<std::string_view> twice{"probe_mass_g=1:2:3", "probe_mass_g=1:2:3"};
    // Each sweep is valid alone; naming one input twice is refused only across the list, with this
    // exact message.
    EXPECT_FALSE(ParseSweeps(twice, problem));
    EXPECT_EQ(problem, "--sweep names probe_mass_g twice");
}

TEST(TornadoTest, BarsAreTheQuantilesFlownWidestFirst) {
    const TornadoRequest request{
        .flight = Launch(),
        .spreads = {SpreadOf("horizontal_speed_m_s=normal:1"), SpreadOf("volume_m3=uniform:2%"),
                    SpreadOf("probe_mass_g=normal:5%")}};
    // The first spread, horizontal speed, is normal with width 1, so its ends are its value ±
    // 1.645.
    const TornadoFlights flights = FlyTornado(request, {});
    // A normal input's 5th percentile is 1.645 deviations below its value.
    const double speed = InputOf(request.flight.inputs, *InputIndex("horizontal_speed_m_s"));
    EXPECT_NEAR(flights.ends[0][0], speed - 1.6448536269514722, 1e-12);
    EXPECT_NEAR(flights.ends[0][1], speed + 1.6448536269514722, 1e-12);
    const std::vector<TornadoBar> bars =
        TornadoBars(flights, *TargetColumnIndex("peak_altitude_m"));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_GE(*bars[0].width, *bars[1].width);
    // The horizontal speed cannot move the peak: its bar is empty and last.
    EXPECT_EQ(bars[2].spread, 0u);
    EXPECT_EQ(*bars[2].width, 0);
}

// ---- A sweep's band ---------------------------------------------------------------------------

SweepBandRequest BandRequest(std::vector<Spread> spreads, std::vector<double> values) {
    // swept = 0 picks the first spread as the input set to each value in turn; every value gets 20
    // flights of 300 steps.
    return {.sample = {.flight = {.steps = 300, .inputs = kDefaultInputs},
                       .seed = 11,
                       .spreads = std::move(spreads),
                       .qmc = false},
            .swept = 0,
            .values = std::move(values),
            .flights = 20};
}

// Tables are compared as written text, so every figure printed must match.
std::string Written(const DispersionTable& table) {
    std::string out;
    WriteDispersionTable(out, table);
    return out;
}

// Each value's table is --dispersion's of that value's sample, flown line by line: the pool's
// flights go back to their own value, whatever the threads.
TEST(BandTest, EachValuesTableIsTheDispersionOfItsOwnSample) {
    const SweepBandRequest request =
        BandRequest({SpreadOf("volume_m3=uniform:2%"), SpreadOf("probe_mass_g=normal:5%"),
                     SpreadOf("gas_loss_g_m2_s=normal:10%")},
                    {0.02, 0.025, 0.03});
    std::uint64_t done = 0;
    // 3 values × 20 flights give 60 flights in all, the total every progress report must carry.
    const SweepBand band = FlySweepBand(request, 3, nullptr, [&](std::uint64_t d, std::uint64_t t) {
        EXPECT_EQ(t, 60u);
        done = d;
    });
    EXPECT_EQ(done, 60u);
    ASSERT_EQ(band.tables.size(), 3u);
    for (std::size_t at = 0; at < 3; ++at) {
        // Each value's sample is rebuilt here and flown line by line, the same way --dispersion
        // reads a batch.
        const SampleRequest sample = SweepBandSample(request, at);
        Dispersion dispersion;
        for (std::uint64_t j = 0; j < 20; ++j) {
            std::string line;
            AppendSampleLine(line, sample, j);
            // Drops the line's final character before the line is parsed as a batch line.
            line.pop_back();
            const FlightRequest flight = ParseBatchLine(line).request;
            std::string row = std::to_string(j + 1) + ",";
            AppendSummaryRow(row, flight.inputs, FlySummary(flight));
            row.pop_back();
            std::string problem;
            ASSERT_TRUE(dispersion.Add(row, problem)) << problem;
        }
        EXPECT_EQ(Written(band.tables[at]), Written(dispersion.Table())) << "value " << at;
        EXPECT_EQ(band.tables[at].flights, 20u);
    }
}

// The others are drawn alike at every value: only the swept input differs, so the band follows
// the input; where the others cannot move the column it is the sweep's curve itself.
TEST(BandTest, TheOthersAreDrawnAlikeAtEveryValue) {
    // Volume is swept ±2% around its default while horizontal speed is drawn.
    const double volume = InputOf(kDefaultInputs, *InputIndex("volume_m3"));
    const SweepBandRequest request =
        BandRequest({SpreadOf("volume_m3=uniform:2%"), SpreadOf("horizontal_speed_m_s=normal:1")},
                    {volume * 0.98, volume * 1.02});
    for (std::uint64_t j = 0; j < 5; ++j) {
        std::array<std::string, 2> lines;
        for (std::size_t at = 0; at < 2; ++at) {
            AppendSampleLine(lines[at], SweepBandSample(request, at), j);
            const LaunchInputs inputs = ParseBatchLine(lines[at]).request.inputs;
            // At each value the swept input is exactly that value, not a draw.
            EXPECT_EQ(InputOf(inputs, *InputIndex("volume_m3")), request.values[at]);
            EXPECT_NE(InputOf(inputs, *InputIndex("horizontal_speed_m_s")),
                      InputOf(kDefaultInputs, *InputIndex("horizontal_speed_m_s")));
        }
        const auto speed = [](const std::string& line) {
            return InputOf(ParseBatchLine(line).request.inputs,
                           *InputIndex("horizontal_speed_m_s"));
        };
        // Same line j, same draw of the other inputs, whichever value is swept.
        EXPECT_EQ(speed(lines[0]), speed(lines[1]));
    }
    const SweepBand band = FlySweepBand(request, 2);
    // Table columns hold the launch inputs first and then the outputs, so the output index is
    // offset by the input count.
    const std::size_t peak = kLaunchInputs.size() + Output("peak_altitude_m");
    for (std::size_t at = 0; at < 2; ++at) {
        FlightRequest flight = request.sample.flight;
        InputOf(flight.inputs, *InputIndex("volume_m3")) = request.values[at];
        // A single flight at this volume with the other inputs at their defaults; speed cannot
        // move the peak, so this is the peak for every flight at that value.
        const double curve =
            *kSummaryColumns[static_cast<std::size_t>(*TargetColumnIndex("peak_altitude_m"))].value(
                FlySummary(flight).summary);
        const ColumnStats& stats = band.tables[at].columns[peak];
        // All 20 flights share that peak, so the lowest and highest percentiles equal it exactly.
        EXPECT_EQ(stats.percentiles.front().value, curve);
        EXPECT_EQ(stats.percentiles.back().value, curve);
    }
}

TEST(BandTest, ACancelledBandKeepsNothing) {
    const std::atomic<bool> cancel{true};
    const SweepBand band = FlySweepBand(
        BandRequest({SpreadOf("volume_m3=uniform:2%"), SpreadOf("probe_mass_g=normal:5%")},
                    {0.02, 0.03}),
        2, &cancel);
    // Cancelled before flying, the band keeps no tables at all.
    EXPECT_TRUE(band.cancelled);
    EXPECT_TRUE(band.tables.empty());
}

}  // namespace
}  // namespace korvella::design
