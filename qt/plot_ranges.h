// The plot's axis ranges when it shows the whole of its flights: the value axis with its margins,
// and room above the highest value for a marker's label. Pure, in QCustomPlot's own ranges
// (whose validity is QCustomPlot's to say), so that they are tested without a window.
#pragma once

#include <qcustomplot.h>

#include "plot_values.h"

namespace korvella {

// A marker's label stands this far from its marker, and the value axis leaves this much room
// above the highest value for it (a share of the axis before the plot has a size).
inline constexpr int kMarkLabelGapPx = 10;
inline constexpr int kMarkHeadroomPx = 34;
inline constexpr double kMarkHeadroomShare = 0.1;

// An axis over the showable values `extent` holds: 5 % of room beyond either end, or ±5 % (at
// least ±1) around a single value, and [-1, 1] while there is none.
QCPRange ValueRange(const Extent& extent);

struct PlotView {
    QCPRange keys;
    QCPRange values;
};

// The view of the whole of the drawn flights: over time from 0 to the last second drawn (at
// least 10), over distance the distances drawn with ValueRange's margins; the values with room
// above the highest for a marker's label, on a plot `heightPx` pixels high.
PlotView WholeFlightView(PlotAxis axis, const Extent& keys, const Extent& values, int heightPx);

}  // namespace korvella
