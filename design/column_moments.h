// The mean and standard deviation of a column of values, as --dispersion reports them. The
// spread's table (and so --dispersion --ci) takes them from here too, so that both give the same
// figures to the last bit wherever the values lie.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace korvella::design {

struct ColumnMoments {
    double mean = 0;
    std::optional<double> sd;  // from two values on, where it is a double
};

// Of the n > 0 values value(0) ... value(n - 1).
//
// Summed as distances from the first value, so that an input nobody varied comes out as itself
// with a deviation of 0, not off in its last digits; the second pass, about the mean, keeps the
// deviation accurate where values are large and close together.
//
// The values are first scaled by a power of two that brings the largest magnitude below 1, so
// that no difference, square or sum can overflow: a spread from -1e308 to 1e308 still has its
// mean and deviation wherever the results are doubles. Scaling by a power of two is exact, so
// values of ordinary size come out to the same last bit.
template <typename ValueAt>
ColumnMoments MomentsOf(std::size_t n, ValueAt value) {
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, std::abs(value(i)));
    int exponent = 0;
    std::frexp(largest, &exponent);
    const auto scaled = [&](std::size_t i) { return std::ldexp(value(i), -exponent); };
    const double first = scaled(0);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += scaled(i) - first;
    const double mean = first + sum / static_cast<double>(n);
    double squares = 0;
    for (std::size_t i = 0; i < n; ++i) squares += (scaled(i) - mean) * (scaled(i) - mean);
    ColumnMoments moments{.mean = std::ldexp(mean, exponent), .sd = std::nullopt};
    if (n > 1) {
        const double sd = std::ldexp(std::sqrt(squares / static_cast<double>(n - 1)), exponent);
        if (std::isfinite(sd)) moments.sd = sd;
    }
    return moments;
}

}  // namespace korvella::design
