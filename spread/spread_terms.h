// The spread window's texts and bins that need no window: a spread's DIST as --vary takes it, the
// `flightlog --sample` command that prints a request's lines, and the histogram's bins. Kept
// here, without Qt, so that the command the window shows and the bins it draws are tested alone.
#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flight_design.h"
#include "spread_run.h"

namespace korvella::spread {

// The shortest text that reads back as exactly `value` ("0.1", "1e+300").
std::string ExactNumber(double value);

// --vary's DIST for the spread: "normal:10%", "normal:0.002", "uniform:20%" or
// "uniform:0.02:0.06", each number in its shortest exact text.
std::string DistText(const design::Spread& spread);

// `flightlog --sample N --seed S --vary INPUT=DIST ... STEPS VOLUME ... VH0`: the command whose
// lines the request flies, the given inputs in their shortest exact text.
std::string SampleCommand(const SpreadRequest& request);

// A histogram of equal bins: bin b holds the values from low + b·width up to the next bin's low
// end; the greatest value falls in the last bin.
struct Histogram {
    double low = 0;
    double width = 0;
    std::vector<double> counts;
    // low + (bin + ½)·width, in halves so that it stays finite wherever the bins are.
    double Centre(std::size_t bin) const {
        return (low / 2 + (static_cast<double>(bin) + 0.5) * (width / 2)) * 2;
    }
};

// √n bins (rounded up, from 1 to `maxBins`) from the least value to the greatest. Values all
// equal get bins 1 % of the value wide (at least 1e-9); values across a double's whole range
// neither overflow the width nor a value's bin. None for no values.
std::optional<Histogram> BinValues(std::span<const double> values, int maxBins = 60);

// What a plot can draw on an axis: ends within ±largest, and a span wider than narrowest.
struct AxisBounds {
    double largest = std::numeric_limits<double>::max();
    double narrowest = 0;
};

// The histogram's x axis, a bin's width of room beyond the first bin and beyond the last, counted
// in units of 10^exponent: 1 (exponent 0) wherever such an axis is within the bounds; otherwise
// the power of ten that brings its greater end to between 1 and 10, so that bins near ±DBL_MAX,
// or bins too narrow for the plot near 0, still get an axis it draws. Worked out in quarters, so
// that no end overflows however far the bins reach; bins of no width (or of none that is a
// number) are taken as BinValues takes a single value's.
struct HistogramAxis {
    double lower = 0;
    double upper = 0;
    int exponent = 0;
    // A value, a bin's centre or width, in the axis's units: exactly itself at exponent 0.
    double At(double value) const;
};
HistogramAxis AxisOf(const Histogram& histogram, AxisBounds bounds = {});

// An axis for values from `lowest` to `highest` with a twentieth of their span as room beyond
// each end, in AxisOf's units and with its care at the ends of a double's range: the envelope's.
HistogramAxis ValueAxisOf(double lowest, double highest, AxisBounds bounds = {});

}  // namespace korvella::spread
