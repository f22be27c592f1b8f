// What the plot reads of the session's flights, without a toolkit: which earlier flights it
// draws, a flight's second and its place on the x axis, which values an axis can place, and the
// extent of what was drawn. The plot window, its read-out, its CSV and its comparison table all
// ask here, so that each of these is decided once.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <ranges>
#include <string_view>

#include "flight_history.h"
#include "flight_record.h"
#include "plot_overlay.h"
#include "translatable.h"

namespace korvella {

// The quantities the plot offers, in the selector's order: the core's table of them.
using PlotQuantity = FlightQuantity;
inline constexpr const auto& kPlotQuantities = kFlightQuantities;

// What the x axis shows.
enum class PlotAxis { kTime, kDistance };
inline constexpr std::array<std::string_view, 2> kPlotAxisTitles{
    KORVELLA_TRANSLATE_NOOP("PlotWindow", "Время, с"),
    KORVELLA_TRANSLATE_NOOP("PlotWindow", "Расстояние, м")};

// How many earlier flights the plot draws beside the current one: all the history keeps.
inline constexpr std::size_t kEarlierShown = FlightHistory::kEarlierKept;

// The earlier flights drawn: the newest `most` of them, oldest first (`| std::views::reverse`
// gives them newest first).
using EarlierRuns = std::ranges::subrange<std::deque<FlightRun>::const_iterator>;
EarlierRuns ShownEarlier(const FlightHistory& history, std::size_t most = kEarlierShown);

// A second of a flight: the launch point at 0, then one sample a second.
inline const FlightSample& SampleAt(const FlightRun& run, int second) {
    return second == 0 ? run.record.launch()
                       : run.record.seconds()[static_cast<std::size_t>(second) - 1];
}
// The flight's last second.
int LengthOf(const FlightRun& run);
// The x coordinate of a second of a flight: the second itself, or the distance flown by then.
double KeyAt(const FlightRun& run, int second, PlotAxis axis);
// The longest of the drawn flights, in seconds: the current one, the earlier ones shown and the
// flights from files.
int LongestDrawn(const FlightHistory& history, const std::deque<PlotOverlay>& overlays);

// QCustomPlot ignores an axis range reaching past ±1e250, or as wide, and keeps the one it had;
// values within a tenth of that leave room for the margins. A value beyond it, or infinite, is
// drawn as a gap (NaN), so that the rest of the flight keeps a readable axis.
inline constexpr double kShowableLimit = 1e249;
bool Showable(double value);  // false for NaN too
double ShowableOrGap(double value);

// The lowest and highest of the values drawn on an axis; a gap (NaN) widens nothing.
struct Extent {
    bool any = false;
    double low = 0;
    double high = 0;
    void Widen(double value);
};

// The smallest span of an axis: at least `absolute` (a second on the time axis, where the record
// has one point a second, a metre on the distance axis, kSmallestValueSpan on the value axis),
// and wide enough against its place that labels of six significant digits, as the axes write
// them, still differ from tick to tick.
inline constexpr double kSmallestValueSpan = 1e-6;
double SmallestSpan(double absolute, double centre);

}  // namespace korvella
