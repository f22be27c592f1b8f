// flightlog --dispersion --ci reads the flights back from their summary lines; the spread window
// keeps them as it flies them. Both must give the same table, to the byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "flight_batch.h"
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
        flightlog::FlightRequest request{.steps = i % 3 == 0 ? 32767 : 3000, .inputs = {}};
        request.inputs.volume = i == 10 ? 1e306 : 0.025;
        request.inputs.gasLoss = 0.00138;
        request.inputs.probeMass = mass;
        request.inputs.envelopeMass = 7;
        request.inputs.speedPerGram = 0.25;
        request.inputs.horizontalSpeed = 2;
        const flightlog::SummarizedFlight flight = flightlog::FlySummary(request);
        flown.Add(request.inputs, flight);
        flightlog::AppendSummaryRow(lines, request.inputs, flight);
        ++i;
    }
    std::string problem;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        const auto values =
            flightlog::ReadSummaryLine(std::string_view(lines).substr(at, end - at), problem);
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
        for (std::size_t i = 0; i < kTablePercents.size(); ++i) {
            const Percentile& p = stats.percentiles[i];
            EXPECT_EQ(p.value, sorted[flightlog::NearestRank(n, kTablePercents[i]) - 1]) << n;
            const RankInterval ranks = PercentileRanks(n, kTablePercents[i] / 100.0, Level{0.95});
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
