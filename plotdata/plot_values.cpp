// What the plot reads of the session's flights: see plot_values.h.
#include "plot_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvella {

EarlierRuns ShownEarlier(const FlightHistory& history, std::size_t most) {
    const auto& earlier = history.earlier();
    // With fewer earlier flights than `most`, all of them are shown; the subrange is always the
    // deque's last `shown` entries.
    const std::size_t shown = std::min(earlier.size(), most);
    return {earlier.end() - static_cast<std::ptrdiff_t>(shown), earlier.end()};
}

// The sample count is also the last second, because second 0 is the launch point rather than a
// sample.
int LengthOf(const FlightRun& run) {
    return static_cast<int>(run.record.seconds().size());
}

double KeyAt(const FlightRun& run, int second, PlotAxis axis) {
    if (axis == PlotAxis::kTime) return second;
    return SampleAt(run, second).distance_m;
}

int LongestDrawn(const FlightHistory& history, const std::deque<PlotOverlay>& overlays) {
    int longest = LengthOf(history.current());
    for (const FlightRun& run : ShownEarlier(history)) longest = std::max(longest, LengthOf(run));
    for (const PlotOverlay& overlay : overlays) longest = std::max(longest, LengthOf(overlay.run));
    return longest;
}

bool Showable(double value) {
    return std::abs(value) <= kShowableLimit;
}

double ShowableOrGap(double value) {
    return Showable(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

void Extent::Widen(double value) {
    if (std::isnan(value)) return;
    // The first value sets both ends, so low and high never keep their starting 0 unless a value
    // is 0.
    if (!any) {
        low = high = value;
        any = true;
    }
    low = std::min(low, value);
    high = std::max(high, value);
}

// For centre 50000 and absolute 1, the span is max(1, 50000 × 1e-4) = 5.
double SmallestSpan(double absolute, double centre) {
    return std::max(absolute, std::abs(centre) * 1e-4);
}

}  // namespace korvella
