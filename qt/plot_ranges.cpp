// The plot's whole-flight ranges: see plot_ranges.h.
#include "plot_ranges.h"

#include <algorithm>
#include <cmath>

namespace korvella {

QCPRange ValueRange(const Extent& extent) {
    if (!extent.any) return QCPRange(-1, 1);
    const double low = extent.low;
    const double high = extent.high;
    const double margin = (high - low) * 0.05;
    const QCPRange withMargin(low - margin, high + margin);
    // Values too close together for QCustomPlot's smallest range are treated as one.
    if (margin > 0 && QCPRange::validRange(withMargin)) return withMargin;
    const double middle = low / 2 + high / 2;
    const double pad = std::max(std::abs(middle) * 0.05, 1.0);
    return QCPRange(middle - pad, middle + pad);
}

PlotView WholeFlightView(PlotAxis axis, const Extent& keys, const Extent& values, int heightPx) {
    PlotView view;
    view.keys = axis == PlotAxis::kTime ? QCPRange(0, std::max(keys.high, 10.0)) : ValueRange(keys);
    view.values = ValueRange(values);
    // Room above the highest value for a marker's label standing over it.
    const double share = heightPx > 3 * kMarkHeadroomPx
                             ? double(kMarkHeadroomPx) / (heightPx - kMarkHeadroomPx)
                             : kMarkHeadroomShare;
    const QCPRange roomier(view.values.lower, view.values.upper + view.values.size() * share);
    if (QCPRange::validRange(roomier)) view.values = roomier;
    return view;
}

}  // namespace korvella
