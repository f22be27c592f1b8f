// flightlog --dispersion --ci reads the flights back from their summary lines; the spread window
// keeps them as it flies them. Both must give the same table, to the byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "flight_batch.h"
#include "flight_csv.h"
#include "flight_design.h"
#include "spread_table.h"

namespace korvella::spread {
namespace {

TEST(SpreadTableFromLines, EqualsTheTableOfTheFlightsFlown) {
    SpreadTable flown;
    SpreadTable read;
    std::string lines;
    // Landing and never landing, stopped by the steps and by a limit of the model, and a
    // volume beyond a double's reach, which the summary line leaves empty.
    const double masses[] = {5, 12, 18, 19.5, 20, 20.5, 21, 22, 25, 40, 7, 16};
    int i = 0;
    for (const double mass : masses) {
        design::FlightRequest request{.steps = i % 3 == 0 ? 32767 : 3000, .inputs = {}};
        request.inputs.volume = i == 10 ? 1e306 : 0.025;
        request.inputs.gasLoss = 0.00138;
        request.inputs.probeMass = mass;
        request.inputs.envelopeMass = 7;
        request.inputs.speedPerGram = 0.25;
        request.inputs.horizontalSpeed = 2;
        const design::SummarizedFlight flight = design::FlySummary(request);
        flown.Add(request.inputs, flight);
        design::AppendSummaryRow(lines, request.inputs, flight);
        ++i;
    }
    std::string problem;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        const auto values =
            design::ReadSummaryLine(std::string_view(lines).substr(at, end - at), problem);
        ASSERT_TRUE(values) << problem;
        read.Add(*values);
        at = end + 1;
    }
    for (const double level : {0.95, 0.5, 0.999}) {
        std::string fromFlights;
        std::string fromLines;
        flown.WriteCsv(fromFlights, Level{level});
        read.WriteCsv(fromLines, Level{level});
        EXPECT_EQ(fromFlights, fromLines) << "at level " << level;
    }
}

// Columns near the ends of a double. The table's CSV is `--dispersion --ci`'s text for the same
// lines, and cut after max it is `--dispersion`'s, which works the mean and SD out on values
// scaled by a power of two so that no sum overflows; the mean and SD are those worked by hand.
struct ExtremeCase {
    const char* name;
    std::size_t column;  // into kNumericColumns; every other field as in kFields
    std::vector<double> values;
    double mean;
    std::optional<double> sd;  // none beyond a double
};

constexpr double kMax = std::numeric_limits<double>::max();

// A summary line's fields after its line number: the six inputs, seconds, stop, peak altitude and
// second, no landing, the final altitude, distance and volume.
const std::vector<std::string> kFields{"0.025", "0.00138", "20",    "7",    "0.25",
                                       "2",     "100",     "steps", "7",    "3",
                                       "",      "",        "-5",    "40.5", "1"};
constexpr std::size_t kStopField = 7;

// The CSV without the intervals' ten columns: --dispersion's text.
std::string WithoutIntervals(const std::string& csv) {
    const std::size_t tableEnd = csv.find("\n\n");
    std::string out;
    for (std::size_t at = 0; at <= tableEnd;) {
        const std::size_t end = csv.find('\n', at);
        std::string_view line(csv.data() + at, end - at);
        for (std::size_t i = 0; i < 2 * design::kPercents.size(); ++i) {
            line = line.substr(0, line.rfind(','));
        }
        out += line;
        out += '\n';
        at = end + 1;
    }
    return out + csv.substr(tableEnd + 1);
}

class ExtremeColumn : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeColumn, TableIsDispersionsToTheByte) {
    const ExtremeCase& c = GetParam();
    SpreadTable table;
    DispersionReport withCi(DispersionRequest{.ci = Level{0.95}, .queries = {}});
    design::Dispersion plain;
    int number = 0;
    for (const double value : c.values) {
        std::vector<std::string> fields = kFields;
        std::string& field = fields[c.column < kStopField ? c.column : c.column + 1];
        field.clear();
        AppendExactNumber(field, value);
        std::string line = std::to_string(++number);
        for (const std::string& each : fields) line += ',' + each;
        std::string problem;
        const auto read = design::ReadSummaryLine(line, problem);
        ASSERT_TRUE(read) << line << ": " << problem;
        table.Add(*read);
        withCi.Add(*read);
        plain.Add(*read);
    }
    std::string csv;
    table.WriteCsv(csv, Level{0.95});
    std::string ciText;
    withCi.Write(ciText);
    std::string plainText;
    plain.Write(plainText);
    EXPECT_EQ(csv, ciText);
    EXPECT_EQ(WithoutIntervals(csv), plainText);

    const ColumnStats stats = table.Describe(Level{0.95})[c.column];
    EXPECT_NEAR(stats.mean, c.mean, std::abs(c.mean) * 1e-15);
    ASSERT_EQ(stats.sd.has_value(), c.sd.has_value());
    if (c.sd) {
        EXPECT_NEAR(*stats.sd, *c.sd, *c.sd * 1e-15);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeColumn,
    testing::Values(
        // The first distance, 3e308, is beyond a double unscaled; the SD, 1.5e308 * sqrt(2), is.
        ExtremeCase{"plus_minus_1_5e308", 5, {1.5e308, -1.5e308}, 0, std::nullopt},
        // Mean (1e308 + 6) / 4; SD sqrt(((7.5e307)² + 3 (2.5e307)²) / 3) = 5e307, whose squares
        // are beyond a double unscaled.
        ExtremeCase{"near_1e308_among_small", 7, {1e308, 1, 2, 3}, 2.5e307, 5e307},
        // Mean -4e308 / 3, SD 1e308 / sqrt(12): the squares about the mean, unscaled, overflow.
        ExtremeCase{"negative_near_the_end",
                    11,
                    {-1.5e308, -1.5e308, -1e308},
                    -1e308 / 3 * 4,
                    1e308 / std::sqrt(12.0)},
        ExtremeCase{"all_at_1e308", 12, {1e308, 1e308, 1e308}, 1e308, 0.0},
        // Mean max / 3; SD max * sqrt(4 / 3), beyond a double.
        ExtremeCase{"largest_either_side", 7, {kMax, -kMax, kMax}, kMax / 3, std::nullopt},
        ExtremeCase{"largest_alone", 5, {kMax}, kMax, std::nullopt}),
    [](const testing::TestParamInfo<ExtremeCase>& info) { return std::string(info.param.name); });

// The ranks are selected, not sorted: on shuffled 1..n with ties, each percentile and each end of
// its interval must still be the value of its rank in sorted order.
TEST(Describe, GivesEachRanksValueAsSortingWould) {
    for (const std::size_t n : {1U, 7U, 100U, 1001U, 20000U}) {
        std::vector<double> values;
        for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<double>(i / 3));
        std::vector<double> sorted = values;
        std::shuffle(values.begin(), values.end(), std::mt19937_64(n));
        const ColumnStats stats = Describe(values, Level{0.95});
        EXPECT_EQ(stats.min, sorted.front());
        EXPECT_EQ(stats.max, sorted.back());
        for (std::size_t i = 0; i < design::kPercents.size(); ++i) {
            const Percentile& p = stats.percentiles[i];
            EXPECT_EQ(p.value, sorted[design::NearestRank(n, design::kPercents[i]) - 1]) << n;
            const RankInterval ranks =
                PercentileRanks(n, design::kPercents[i] / 100.0, Level{0.95});
            ASSERT_EQ(p.lower.has_value(), ranks.lower.has_value());
            ASSERT_EQ(p.upper.has_value(), ranks.upper.has_value());
            if (ranks.lower) {
                EXPECT_EQ(*p.lower, sorted[*ranks.lower - 1]) << n;
            }
            if (ranks.upper) {
                EXPECT_EQ(*p.upper, sorted[*ranks.upper - 1]) << n;
            }
        }
    }
}

}  // namespace
}  // namespace korvella::spread
