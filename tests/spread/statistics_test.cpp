// The intervals against figures worked by hand from the binomial law, and against how often they
// cover the truth over seeded repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "order_statistics.h"

namespace korvella::spread {
namespace {

struct RankCase {
    const char* name;
    std::uint64_t n;
    double p;
    std::optional<std::uint64_t> lower, upper;
    double coverage;
};

// Each row from P(B <= k) = sum C(n, i) p^i (1-p)^(n-i), tails of 0.025 at the 95 % level; e.g.
// n = 10, p = 1/2: P(B <= 1) = 11/1024 <= 0.025 < P(B <= 2) = 56/1024, so l = 2;
// P(B <= 7) = 968/1024 < 0.975 <= P(B <= 8) = 1013/1024, so u = 9; coverage 1002/1024.
const RankCase kRankCases[] = {
    {"median_of_10", 10, 0.5, 2, 9, 1002.0 / 1024},
    {"median_of_20", 20, 0.5, 6, 15, 0.9586105346679688},
    {"median_of_5_has_no_ends", 5, 0.5, std::nullopt, std::nullopt, 1.0},
    {"p5_of_100", 100, 0.05, 1, 11, 0.9826070607121813},
    {"p95_of_100", 100, 0.95, 90, 100, 0.9826070607121813},
    {"p25_of_100", 100, 0.25, 17, 35, 0.962462637701025},
    {"median_of_1000", 1000, 0.5, 469, 532, 0.9537088026395019},
};

void PrintTo(const RankCase& c, std::ostream* os) {
    *os << c.name;
}

class PercentileRanksTest : public testing::TestWithParam<RankCase> {};

TEST_P(PercentileRanksTest, MatchesTheHandWorkedRanks) {
    const RankCase& c = GetParam();
    const RankInterval ranks = PercentileRanks(c.n, c.p, Level{0.95});
    EXPECT_EQ(ranks.lower, c.lower);
    EXPECT_EQ(ranks.upper, c.upper);
    EXPECT_NEAR(ranks.coverage, c.coverage, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, PercentileRanksTest, testing::ValuesIn(kRankCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TieCase {
    const char* name;
    std::uint64_t n;
    double p;
    double level;
};

// Levels whose tail equals a binomial tail exactly: (1 - level) / 2 = P(B <= 0) = (1 - p)^n for
// the high percentile and its mirror P(B >= n) = p^n for the low one. An end whose tail is
// exactly the allowed miss belongs to the interval on both sides.
const TieCase kTieCases[] = {
    {"n1_level_0_9", 1, 0.95, 0.9},
    {"n1_level_0_8", 1, 0.9, 0.8},
    {"n2_level_0_98", 2, 0.9, 0.98},
    {"n1_level_0_5", 1, 0.75, 0.5},
};

void PrintTo(const TieCase& c, std::ostream* os) {
    *os << c.name;
}

class PercentileTieTest : public testing::TestWithParam<TieCase> {};

TEST_P(PercentileTieTest, AnExactTieGivesTheEndOnBothSides) {
    const TieCase& c = GetParam();
    // High percentile: P(B <= 0) equals the tail, so the lowest value is its lower end.
    const RankInterval high = PercentileRanks(c.n, c.p, Level{c.level});
    EXPECT_EQ(high.lower, std::optional<std::uint64_t>{1});
    // Its mirror: P(B >= n) equals the tail, so the highest value is the upper end.
    const RankInterval low = PercentileRanks(c.n, 1 - c.p, Level{c.level});
    EXPECT_EQ(low.upper, std::optional<std::uint64_t>{c.n});
    EXPECT_EQ(high.lower.has_value(), low.upper.has_value());
    EXPECT_EQ(high.upper.has_value(), low.lower.has_value());
    EXPECT_NEAR(high.coverage, low.coverage, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, PercentileTieTest, testing::ValuesIn(kTieCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BinomialCdf, StaysExactAtLargeN) {
    // Symmetry of the median: P(B <= n/2 - 1) + P(B <= n/2 - 1) + P(B = n/2) = 1 at p = 1/2,
    // and the centre term by Stirling, 1 / sqrt(pi n / 2), for n = 10^8.
    const std::uint64_t n = 100'000'000;
    const double below = BinomialCdf(n / 2 - 1, n, 0.5);
    const double atOrBelow = BinomialCdf(n / 2, n, 0.5);
    const double centre = atOrBelow - below;
    EXPECT_NEAR(centre, 1 / std::sqrt(std::acos(-1.0) * n / 2), 1e-9);
    EXPECT_NEAR(below + atOrBelow, 1, 1e-9);
    // Far tails stay tiny and positive instead of underflowing to a wrong 0 or going negative.
    const double tail = BinomialCdf(n / 2 - 100'000, n, 0.5);
    EXPECT_GE(tail, 0);
    EXPECT_LT(tail, 1e-30);
}

TEST(PercentileRanks, CoverAsOftenAsTheyPromise) {
    // Uniform values on (0, 1): the true p-quantile is p. 4000 seeded repeats of n values; the
    // share of intervals holding p must sit within 4 standard errors of the ranks' coverage.
    constexpr int kRepeats = 4000;
    for (const auto& [n, p] : std::vector<std::pair<std::uint64_t, double>>{
             {50, 0.5}, {200, 0.05}, {200, 0.95}, {1000, 0.25}}) {
        const RankInterval ranks = PercentileRanks(n, p, Level{0.95});
        ASSERT_TRUE(ranks.lower && ranks.upper);
        ASSERT_GE(ranks.coverage, 0.95);
        std::mt19937_64 engine(n * 1000 + static_cast<std::uint64_t>(p * 100));
        std::vector<double> values(n);
        int covered = 0;
        for (int r = 0; r < kRepeats; ++r) {
            for (double& v : values) v = static_cast<double>(engine() >> 11) * 0x1p-53;
            std::sort(values.begin(), values.end());
            if (values[*ranks.lower - 1] <= p && p <= values[*ranks.upper - 1]) ++covered;
        }
        const double share = static_cast<double>(covered) / kRepeats;
        const double error = std::sqrt(ranks.coverage * (1 - ranks.coverage) / kRepeats);
        EXPECT_NEAR(share, ranks.coverage, 4 * error) << "n " << n << " p " << p;
    }
}

struct WilsonCase {
    const char* name;
    std::uint64_t k, n;
    double lower, upper;
};

// (k + z^2/2) / (n + z^2) -+ z / (n + z^2) sqrt(k (n - k) / n + z^2 / 4), z = 1.959963984540054.
const WilsonCase kWilsonCases[] = {
    {"none_of_10", 0, 10, 0, 0.27753279986288926},
    {"all_of_10", 10, 10, 0.7224672001371109, 1},
    {"half_of_10", 5, 10, 0.236593090512564, 0.7634069094874361},
    {"none_of_1", 0, 1, 0, 0.7934506856227626},
    {"one_of_1", 1, 1, 0.20654931437723745, 1},
    {"3_of_1000", 3, 1000, 0.0010207838811386186, 0.008783014053503173},
};

void PrintTo(const WilsonCase& c, std::ostream* os) {
    *os << c.name;
}

class WilsonTest : public testing::TestWithParam<WilsonCase> {};

TEST_P(WilsonTest, MatchesTheWorkedValues) {
    const WilsonCase& c = GetParam();
    const Interval interval = WilsonInterval(c.k, c.n, Level{0.95});
    EXPECT_NEAR(interval.lower, c.lower, 1e-12);
    EXPECT_NEAR(interval.upper, c.upper, 1e-12);
    if (c.k == 0) {
        EXPECT_EQ(interval.lower, 0.0);
    }
    if (c.k == c.n) {
        EXPECT_EQ(interval.upper, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WilsonTest, testing::ValuesIn(kWilsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NormalUpperQuantile, GivesTheKnownPoints) {
    EXPECT_NEAR(NormalUpperQuantile(0.025), 1.959963984540054, 1e-13);
    EXPECT_NEAR(NormalUpperQuantile(0.005), 2.5758293035489004, 1e-13);
    EXPECT_NEAR(NormalUpperQuantile(0.5), 0, 1e-15);
}

}  // namespace
}  // namespace korvella::spread
