#include "thinned_graph.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace korvella {

namespace {

// The points of one pixel column seen so far.
struct Column {
    double index = 0;
    QCPGraphData first, lowest, highest, last;
};

// A point is dropped when the line between the points kept on either side passes within this many
// pixels of it, measured upright. Half a pixel keeps the drawn line where the whole series would
// put it.
constexpr double kStraightWithin = 0.5;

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
            if (!(dx > 0)) break;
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
    std::optional<Column> open;
    const auto close = [&] {
        if (!open) return;
        const Column& c = *open;
        std::array<const QCPGraphData*, 4> chosen{&c.first, &c.lowest, &c.highest, &c.last};
        if (chosen[2]->key < chosen[1]->key) std::swap(chosen[1], chosen[2]);
        const QCPGraphData* previous = nullptr;
        for (const QCPGraphData* p : chosen) {
            if (previous == nullptr || p->key != previous->key) columns.append(*p);
            previous = p;
        }
        open.reset();
    };
    for (const QCPGraphData& p : points) {
        if (std::isnan(p.value)) {
            close();
            if (columns.isEmpty() || !std::isnan(columns.back().value)) columns.append(p);
            continue;
        }
        const double index = std::floor((p.key - scale.keyOrigin) * scale.keyPixels);
        if (open && open->index == index) {
            Column& c = *open;
            if (p.value < c.lowest.value) c.lowest = p;
            if (p.value > c.highest.value) c.highest = p;
            c.last = p;
            continue;
        }
        close();
        open = Column{index, p, p, p, p};
    }
    close();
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

}  // namespace korvella
