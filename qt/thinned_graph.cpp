#include "thinned_graph.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace korvella {

namespace {

// A point is dropped when the line between the points kept on either side passes within this many
// pixels of it, measured upright. Half a pixel keeps the drawn line where the whole series would
// put it.
constexpr double kStraightWithin = 0.5;
// How wide a straight stretch may be, in pixels. A gentle curve stays within half a pixel of
// chords a hundred pixels long, but the eye sees their corners; chords this short read as a curve.
constexpr double kWidestStretch = 6;

// The points of `points` (keys rising) that draw the same line to within kStraightWithin pixels:
// a straight stretch keeps only its ends. From each kept point the slopes that pass close enough
// to every point since narrow to a range; the stretch ends at the last point whose own slope was
// still in range, so the work is one step per point. A NaN and the points on either side of it
// stay.
QVector<QCPGraphData> Straightened(std::span<const QCPGraphData> points, const PixelScale& scale) {
    QVector<QCPGraphData> out;
    out.reserve(static_cast<qsizetype>(points.size()));
    std::size_t i = 0;
    while (i < points.size()) {
        out.append(points[i]);
        if (std::isnan(points[i].value)) {
            ++i;
            continue;
        }
        const double ax = points[i].key * scale.keyPixels;
        const double ay = points[i].value * scale.valuePixels;
        double lowest = -std::numeric_limits<double>::infinity();
        double highest = std::numeric_limits<double>::infinity();
        std::size_t end = i + 1;
        for (std::size_t j = i + 1; j < points.size() && !std::isnan(points[j].value); ++j) {
            const double dx = std::abs(points[j].key * scale.keyPixels - ax);
            if (!(dx > 0) || dx > kWidestStretch) break;
            const double dy = points[j].value * scale.valuePixels - ay;
            const double slope = dy / dx;
            if (slope < lowest || slope > highest) break;
            end = j;
            lowest = std::max(lowest, (dy - kStraightWithin) / dx);
            highest = std::min(highest, (dy + kStraightWithin) / dx);
            if (lowest > highest) break;
        }
        i = end;
    }
    return out;
}

}  // namespace

QVector<QCPGraphData> ThinToPixels(std::span<const QCPGraphData> points, const PixelScale& scale) {
    QVector<QCPGraphData> columns;
    columns.reserve(static_cast<qsizetype>(std::min<std::size_t>(points.size(), 8192)));
    const std::size_t n = points.size();
    std::size_t i = 0;
    while (i < n) {
        if (std::isnan(points[i].value)) {
            if (columns.isEmpty() || !std::isnan(columns.back().value)) columns.append(points[i]);
            ++i;
            continue;
        }
        // A key is in column c while c <= (key - origin) * keyPixels < c + 1. Keys rise, so the
        // column's end is found by galloping ahead and halving back, and only the values in it
        // are read one by one: a whole flight has tens of seconds in each column.
        const auto at = [&scale](const QCPGraphData& p) {
            return (p.key - scale.keyOrigin) * scale.keyPixels;
        };
        const double column = std::floor(at(points[i]));
        const auto inColumn = [&](std::size_t k) {
            const double a = at(points[k]);
            return a >= column && a < column + 1;
        };
        std::size_t inside = i;  // known to be in the column
        std::size_t step = 1;
        while (inside + step < n && inColumn(inside + step)) {
            inside += step;
            step *= 2;
        }
        std::size_t beyond = std::min(n, inside + step);  // not in it, or the end
        while (beyond - inside > 1) {
            const std::size_t middle = inside + (beyond - inside) / 2;
            (inColumn(middle) ? inside : beyond) = middle;
        }
        std::array<std::size_t, 4> chosen{i, i, i, i};  // first, lowest, highest, last
        double lowest = points[i].value;
        double highest = lowest;
        for (++i; i < beyond; ++i) {
            const double value = points[i].value;
            if (std::isnan(value)) break;
            if (value < lowest) {
                lowest = value;
                chosen[1] = i;
            }
            if (value > highest) {
                highest = value;
                chosen[2] = i;
            }
        }
        chosen[3] = i - 1;
        if (chosen[2] < chosen[1]) std::swap(chosen[1], chosen[2]);
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            if (k == 0 || chosen[k] != chosen[k - 1]) columns.append(points[chosen[k]]);
        }
    }
    return Straightened(columns, scale);
}

void ThinnedGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                        const QCPGraphDataContainer::const_iterator& begin,
                                        const QCPGraphDataContainer::const_iterator& end) const {
    if (lineData != nullptr && begin == end) {
        lineData->clear();
        return;
    }
    const QCPAxis* const keyAxis = mKeyAxis.data();
    const QCPAxis* const valueAxis = mValueAxis.data();
    if (lineData == nullptr || keyAxis == nullptr || valueAxis == nullptr || !mAdaptiveSampling ||
        keyAxis->scaleType() != QCPAxis::stLinear || valueAxis->scaleType() != QCPAxis::stLinear) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    const QCPRange keys = keyAxis->range();
    const QCPRange values = valueAxis->range();
    const PixelScale scale{
        keys.lower,
        (keyAxis->coordToPixel(keys.upper) - keyAxis->coordToPixel(keys.lower)) / keys.size(),
        (valueAxis->coordToPixel(values.upper) - valueAxis->coordToPixel(values.lower)) /
            values.size()};
    if (!std::isfinite(scale.keyPixels) || scale.keyPixels == 0 ||
        !std::isfinite(scale.valuePixels)) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    // The container keeps its points contiguous.
    *lineData = ThinToPixels(
        std::span<const QCPGraphData>(&*begin, static_cast<std::size_t>(end - begin)), scale);
}

void ThinnedGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    const QPen pen = painter->pen();
    if (pen.widthF() > 1 || pen.style() != Qt::SolidLine ||
        painter->modes().testFlag(QCPPainter::pmVectorized)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (pen.color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    // A NaN breaks the line: each run between NaNs is a polyline of its own.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= lines.size(); ++i) {
        if (i < lines.size() && !std::isnan(lines[i].x()) && !std::isnan(lines[i].y())) continue;
        if (i - start > 1)
            painter->drawPolyline(lines.constData() + start, static_cast<int>(i - start));
        start = i + 1;
    }
}

}  // namespace korvella
