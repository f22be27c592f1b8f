#include "order_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvella::spread {

namespace {

// The continued fraction of the incomplete beta function (modified Lentz), valid and quick for
// x < (a + 1) / (a + b + 2); the caller swaps the arguments for the other side.
double BetaFraction(double a, double b, double x) {
    constexpr double kTiny = 1e-300;
    constexpr double kEpsilon = 1e-16;
    constexpr int kMaxTerms = 100000;
    const double qab = a + b;
    const double qap = a + 1;
    const double qam = a - 1;
    double c = 1;
    double d = 1 - qab * x / qap;
    if (std::abs(d) < kTiny) d = kTiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= kMaxTerms; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::abs(d) < kTiny) d = kTiny;
        c = 1 + aa / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::abs(d) < kTiny) d = kTiny;
        c = 1 + aa / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < kEpsilon) break;
    }
    return h;
}

// ln(n!) - ln(sqrt(2 pi n) (n/e)^n), the error of Stirling's formula, without the cancellation
// of two logarithms of factorials near 10^9 each that lgamma alone would leave at large n.
double StirlingError(double n) {
    if (n > 15) {
        const double nn = n * n;
        return (1.0 / 12 -
                (1.0 / 360 - (1.0 / 1260 - (1.0 / 1680 - 1.0 / 1188 / nn) / nn) / nn) / nn) /
               n;
    }
    return std::lgamma(n + 1) - (n + 0.5) * std::log(n) + n - 0.5 * std::log(2 * std::acos(-1.0));
}

// x ln(x / m) + m - x, by its series where x and m are close and the terms would cancel.
double Deviance(double x, double m) {
    if (std::abs(x - m) < 0.1 * (x + m)) {
        double v = (x - m) / (x + m);
        double s = (x - m) * v;
        double ej = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            const double next = s + ej / (2 * j + 1);
            if (next == s) return next;
            s = next;
        }
        return s;
    }
    return x * std::log(x / m) + m - x;
}

// P(B = k) for B ~ Binomial(n, p), 0 < p < 1, to a few ulps at any n (Loader's saddle point
// form).
double BinomialTerm(double k, double n, double p) {
    const double q = 1 - p;
    if (k == 0) return std::exp(p < 0.1 ? -Deviance(n, n * q) - n * p : n * std::log(q));
    if (k == n) return std::exp(q < 0.1 ? -Deviance(n, n * p) - n * q : n * std::log(p));
    const double lc = StirlingError(n) - StirlingError(k) - StirlingError(n - k) -
                      Deviance(k, n * p) - Deviance(n - k, n * q);
    const double lf = std::log(2 * std::acos(-1.0)) + std::log(k) + std::log1p(-k / n);
    return std::exp(lc - 0.5 * lf);
}

}  // namespace

double BinomialCdf(std::uint64_t k, std::uint64_t n, double p) {
    if (k >= n) return 1;
    if (p <= 0) return 1;
    if (p >= 1) return 0;
    // P(B <= k) = I_{1-p}(a, b) with a = n - k, b = k + 1, whose front factor
    // x^a (1-x)^b / (a B(a, b)) is p P(B = k).
    const double a = static_cast<double>(n - k);
    const double b = static_cast<double>(k) + 1;
    const double x = 1 - p;
    const double front = a * p * BinomialTerm(static_cast<double>(k), static_cast<double>(n), p);
    if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, p) / b;
}

double NormalUpperQuantile(double upper) {
    // Bisection on erfc, which the C++ library gives to full precision: 200 halvings take any
    // bracket in [-40, 40] down to neighbouring doubles, and the same z comes out everywhere.
    double low = -40;
    double high = 40;
    for (int i = 0; i < 200; ++i) {
        const double mid = low + (high - low) / 2;
        if (mid == low || mid == high) break;
        if (0.5 * std::erfc(mid / std::sqrt(2.0)) > upper) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return low + (high - low) / 2;
}

RankInterval PercentileRanks(std::uint64_t n, double p, Level level) {
    RankInterval ranks;
    if (n == 0) return ranks;
    const double tail = (1 - level.value) / 2;
    // A tail that equals the allowed miss counts as within it, on both sides alike. Neither the
    // level's arithmetic ((1 - 0.9) / 2 is not 0.05) nor the binomial's evaluation is exact, so
    // an exact tie, such as P(B <= 0) = 0.05 for n = 1, p = 0.95, can land an ulp on either side;
    // a relative slack far above their error and far below any real step settles it.
    constexpr double kTieSlack = 1e-9;
    const double allowed = tail * (1 + kTieSlack);
    // P(B <= r) rises with r; find the first r in [0, n] where it exceeds a bound.
    const auto firstAbove = [&](double bound, bool orEqual) {
        std::uint64_t low = 0;
        std::uint64_t high = n;  // P(B <= n) = 1, above every bound below 1
        while (low < high) {
            const std::uint64_t mid = low + (high - low) / 2;
            const double cdf = BinomialCdf(mid, n, p);
            if (orEqual ? cdf >= bound : cdf > bound) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return low;
    };
    // Lower: the largest l >= 1 with P(B <= l - 1) <= tail, i.e. l - 1 the last r at or below.
    const std::uint64_t firstOver = firstAbove(allowed, false);
    if (firstOver >= 1) ranks.lower = firstOver;  // l - 1 = firstOver - 1
    // Upper: the smallest u <= n with P(B >= u) <= tail, i.e. P(B <= u - 1) >= 1 - tail.
    if (1 - allowed < 1) {
        const std::uint64_t r = firstAbove(1 - allowed, true);
        if (r + 1 <= n) ranks.upper = r + 1;
    }
    const double below = ranks.lower ? BinomialCdf(*ranks.lower - 1, n, p) : 0;
    const double upTo = ranks.upper ? BinomialCdf(*ranks.upper - 1, n, p) : 1;
    ranks.coverage = upTo - below;
    return ranks;
}

Interval WilsonInterval(std::uint64_t k, std::uint64_t n, Level level) {
    const double z = NormalUpperQuantile((1 - level.value) / 2);
    const double nd = static_cast<double>(n);
    const double kd = static_cast<double>(k);
    const double z2 = z * z;
    const double centre = (kd + z2 / 2) / (nd + z2);
    const double half = z / (nd + z2) * std::sqrt(kd * (nd - kd) / nd + z2 / 4);
    Interval interval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
    // At the edges the score interval's end is exactly the edge; the subtraction above may miss
    // it by an ulp.
    if (k == 0) interval.lower = 0;
    if (k == n) interval.upper = 1;
    return interval;
}

}  // namespace korvella::spread
