// Statistics that state their own uncertainty, without assuming any distribution of the flights:
// the confidence interval of a nearest-rank percentile from the binomial law of order
// statistics, and the Wilson interval of a fraction. Toolkit-free; the spread window and
// flightlog give the same ends for the same values.
#pragma once

#include <cstdint>
#include <optional>

namespace korvella::spread {

// A confidence level strictly between 0 and 1, e.g. 0.95.
struct Level {
    double value = 0.95;
};

// P(B <= k) for B ~ Binomial(n, p), 0 <= p <= 1. Computed through the regularized incomplete
// beta function, I_{1-p}(n-k, k+1), whose continued fraction stays accurate at any n where
// summing the terms would lose them below the smallest double.
double BinomialCdf(std::uint64_t k, std::uint64_t n, double p);

// The z with P(Z > z) = upper for a standard normal Z, 0 < upper < 1.
double NormalUpperQuantile(double upper);

// The 1-based ranks of the sorted values that bound the interval, each missing when n is too
// small for that end to exist at the level (the interval is then open on that side).
struct RankInterval {
    std::optional<std::uint64_t> lower;
    std::optional<std::uint64_t> upper;
    double coverage = 0;  // P(lower <= B < upper): what the chosen ranks give, at least the level
};

// The distribution-free interval for the p-th quantile (0 < p < 1) of n values. With B the
// number of the n values below the true quantile, B ~ Binomial(n, p), and the l-th smallest
// value lies at or below it exactly when B >= l; so [X(l), X(u)] holds the quantile with
// probability at least P(l <= B <= u - 1). The ends are chosen equal-tailed: l is the largest
// rank with P(B <= l - 1) <= (1 - level) / 2, u the smallest with P(B >= u) <= (1 - level) / 2.
// Each tail is then within half the miss, so the interval covers at least the level (more when
// the binomial's steps are coarse, as they are for small n).
RankInterval PercentileRanks(std::uint64_t n, double p, Level level);

struct Interval {
    double lower = 0;
    double upper = 0;
};

// The Wilson score interval of k successes in n trials (n > 0): within [0, 1] at any k, with
// exactly 0 as the lower end for k = 0 and exactly 1 as the upper end for k = n.
Interval WilsonInterval(std::uint64_t k, std::uint64_t n, Level level);

}  // namespace korvella::spread
