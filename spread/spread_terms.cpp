#include "spread_terms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace korvella::spread {

std::string ExactNumber(double value) {
    std::array<char, 32> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), end);
}

std::string DistText(const flightlog::Spread& spread) {
    if (spread.kind == flightlog::Spread::Kind::kNormal) {
        return "normal:" + ExactNumber(spread.a) + (spread.percent ? "%" : "");
    }
    if (spread.percent) return "uniform:" + ExactNumber(spread.a) + "%";
    return "uniform:" + ExactNumber(spread.a) + ":" + ExactNumber(spread.b);
}

std::string SampleCommand(const SpreadRequest& request) {
    std::string text = "flightlog --sample " + std::to_string(request.flights) + " --seed " +
                       std::to_string(request.sample.seed);
    for (const flightlog::Spread& s : request.sample.spreads) {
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
    if (!(histogram.width > 0) || !std::isfinite(histogram.width)) {
        histogram.width = std::max(std::abs(low) * 0.01, 1e-9);
    }
    histogram.counts.assign(static_cast<std::size_t>(bins), 0);
    for (const double v : values) {
        const double at = (v / 2 - low / 2) / histogram.width * 2;
        const int bin = at >= bins ? bins - 1 : at > 0 ? static_cast<int>(at) : 0;
        histogram.counts[static_cast<std::size_t>(bin)] += 1;
    }
    return histogram;
}

}  // namespace korvella::spread
