#include "spread_terms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace korvella::spread {

std::string ExactNumber(double value) {
    std::array<char, 32> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), end);
}

std::string DistText(const design::Spread& spread) {
    if (spread.kind == design::Spread::Kind::kNormal) {
        return "normal:" + ExactNumber(spread.a) + (spread.percent ? "%" : "");
    }
    if (spread.percent) return "uniform:" + ExactNumber(spread.a) + "%";
    return "uniform:" + ExactNumber(spread.a) + ":" + ExactNumber(spread.b);
}

std::string SampleCommand(const SpreadRequest& request) {
    std::string text = "flightlog --sample " + std::to_string(request.flights) + " --seed " +
                       std::to_string(request.sample.seed);
    for (const design::Spread& s : request.sample.spreads) {
        text += " --vary ";
        text += kLaunchInputs[static_cast<std::size_t>(s.input)].column;
        text += '=';
        text += DistText(s);
    }
    text += ' ' + std::to_string(request.sample.flight.steps);
    for (const LaunchInput& input : kLaunchInputs) {
        text += ' ' + ExactNumber(request.sample.flight.inputs.*input.member);
    }
    return text;
}

namespace {

bool UsableWidth(double width) {
    return width > 0 && std::isfinite(width);
}

// A bin's width around values all equal: 1 % of the value, at least 1e-9.
double SingleValueWidth(double value) {
    return std::max(std::abs(value) * 0.01, 1e-9);
}

}  // namespace

std::optional<Histogram> BinValues(std::span<const double> values, int maxBins) {
    if (values.empty()) return std::nullopt;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double low = *lowest;
    const double high = *highest;
    const double root = std::ceil(std::sqrt(static_cast<double>(values.size())));
    const int bins =
        static_cast<int>(std::clamp(root, 1.0, static_cast<double>(std::max(maxBins, 1))));
    Histogram histogram;
    histogram.low = low;
    // Halved before subtracting, so that values across the whole range of a double do not
    // make the width, or a value's distance from the least, infinite. Halving and doubling are
    // exact, so elsewhere this is (high - low) / bins and (v - low) / width to the last bit.
    histogram.width = (high / 2 - low / 2) / bins * 2;
    if (!UsableWidth(histogram.width)) histogram.width = SingleValueWidth(low);
    histogram.counts.assign(static_cast<std::size_t>(bins), 0);
    for (const double v : values) {
        const double at = (v / 2 - low / 2) / histogram.width * 2;
        const int bin = at >= bins ? bins - 1 : at > 0 ? static_cast<int>(at) : 0;
        histogram.counts[static_cast<std::size_t>(bin)] += 1;
    }
    return histogram;
}

double HistogramAxis::At(double value) const {
    // In two steps, so that neither factor overflows or vanishes: 10^±308 is a double,
    // 10^±320 is not.
    const int first = -exponent / 2;
    return value * std::pow(10.0, first) * std::pow(10.0, -exponent - first);
}

HistogramAxis AxisOf(const Histogram& histogram, AxisBounds bounds) {
    // A width whose quarter is 0 would leave the axis no span.
    const double width = UsableWidth(histogram.width) && histogram.width / 4 > 0
                             ? histogram.width
                             : SingleValueWidth(histogram.low);
    const auto bins = static_cast<double>(std::max<std::size_t>(histogram.counts.size(), 1));
    // A quarter of each end: a quarter of the least value less a quarter bin, and a quarter of
    // the bins' top plus a quarter bin. BinValues's bins reach at most a double's range beyond
    // the least value, so neither sum of quarters can overflow where halves could; bins made
    // elsewhere that reach further are cut at the largest double.
    constexpr double kMax = std::numeric_limits<double>::max();
    const double quarter = width / 4;
    const double lower = std::max(histogram.low / 4 - quarter, -kMax);
    const double upper = std::min((histogram.low / 4 + bins * quarter) + quarter, kMax);
    const double largest = bounds.largest / 4;
    HistogramAxis axis;
    if (std::abs(lower) <= largest && std::abs(upper) <= largest &&
        upper - lower > bounds.narrowest / 4) {
        axis.lower = lower * 4;
        axis.upper = upper * 4;
        return axis;
    }
    // The greater end, 4·greatest, is 10^(log10(greatest) + log10(4)).
    const double greatest = std::max(std::abs(lower), std::abs(upper));
    axis.exponent = static_cast<int>(std::floor(std::log10(greatest) + std::log10(4.0)));
    axis.lower = axis.At(lower) * 4;
    axis.upper = axis.At(upper) * 4;
    return axis;
}

HistogramAxis ValueAxisOf(double lowest, double highest, AxisBounds bounds) {
    // Twenty bins across the span: AxisOf leaves one bin's room beyond each end.
    constexpr int kBins = 20;
    Histogram span;
    span.low = lowest;
    span.width = (highest / 2 - lowest / 2) / kBins * 2;
    // Values all equal get a single value's bin, as a histogram's do.
    span.counts.assign(highest > lowest ? kBins : 1, 0);
    return AxisOf(span, bounds);
}

}  // namespace korvella::spread
